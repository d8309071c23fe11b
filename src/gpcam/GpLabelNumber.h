// Numbers in the choice labels of libgphoto2's camera libraries. Libraries
// label the same setting differently ("2.8", "f/2.8", "F2.8"; "+1 2/3",
// "1.7"; "1/125", "0.008s"), so besides an exact label the settings mapping
// matches by value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gpcam {

// The value of a label: an optional f-number prefix ("f/", "F"), an
// optional sign, a decimal number, a fraction ("1/125") or a whole number
// with a fraction ("1 2/3"), and an optional seconds suffix ("s", '"').
// nullopt for anything else ("Auto", "Bulb", "").
std::optional<double> ParseLabelNumber(std::string_view label);

// The index of the label whose value lies nearest `value`, if that is
// within `tolerance` (absolute, or relative to `value` when `relative`).
// -1 when no label qualifies.
int NearestLabel(const std::vector<std::string>& labels, double value, double tolerance,
                 bool relative);

}  // namespace gpcam
