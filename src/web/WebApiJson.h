// The API's answers as JSON text: numbers as JSON numbers, times in ISO 8601
// with the offset, absent values as null.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/CHistogram.h"
#include "web/CWebPlan.h"
#include "web/CWebShot.h"
#include "web/CWebStatus.h"

std::string StatusJson(const CWebStatus& status, int nRefreshSeconds);

// A shot's brightness by its picture's path below the station's folder, when known.
using BrightnessOf = std::function<std::optional<double>(const std::string& relative)>;
// `movieUrl`: where the day's movie is served; empty: it has none (null).
std::string ShotsJson(const std::string& day, const std::vector<CWebShot>& shots,
                      const BrightnessOf& brightness, const std::string& movieUrl = "");

std::string PlanJson(const CWebPlan& plan);

std::string HistogramJson(const CHistogram& histogram);

// {"error": message}
std::string ErrorJson(const std::string& message);

// The file of a shot that the page shows: its first JPEG (a raw shot's
// .thm is a JPEG too); empty when it saved none.
std::string ShownPicture(const CWebShot& shot);
