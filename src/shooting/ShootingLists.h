// The items of the main window's shooting lists, by list index, and lookup of
// an index by its text (the command-line front end accepts these texts).
#pragma once

#include <array>
#include <span>
#include <string_view>

inline constexpr std::array<std::string_view, 5> kModeItems = {"Auto", "Program", "Tv", "Av",
                                                               "Manual"};

// A double-quote mark stands for seconds: 3"2 is 3.2 seconds.
inline constexpr std::array<std::string_view, 41> kTvItems = {
    "Auto",  "8\"",   "6\"",   "5\"",   "4\"",   "3\"2",  "2\"5",  "2\"",   "1\"6",
    "1\"3",  "1\"",   "0\"8",  "0\"6",  "0\"5",  "0\"4",  "0\"3",  "1/4",   "1/5",
    "1/6",   "1/8",   "1/10",  "1/13",  "1/15",  "1/20",  "1/25",  "1/30",  "1/40",
    "1/50",  "1/60",  "1/80",  "1/100", "1/125", "1/160", "1/200", "1/250", "1/320",
    "1/400", "1/500", "1/640", "1/800", "1/1000"};

inline constexpr std::array<std::string_view, 14> kAvItems = {"Auto", "2.0", "2.2", "2.5", "2.8",
                                                              "3.2",  "3.5", "4.0", "4.5", "5.0",
                                                              "5.6",  "6.3", "7.1", "8.0"};

inline constexpr std::array<std::string_view, 10> kSizeQualityItems = {
    "CCD Raw",     "Large/Superfine", "Large/Fine",      "Large/Normal", "Medium/Superfine",
    "Medium/Fine", "Medium/Normal",   "Small/Superfine", "Small/Fine",   "Small/Normal"};

inline constexpr std::array<std::string_view, 6> kWhiteBalanceItems = {
    "Auto", "Daylight", "Cloudy", "Tungsten", "Fluorescent", "Flash"};

inline constexpr std::array<std::string_view, 4> kIsoItems = {"50", "100", "200", "400"};

// Exposure Comp and Flash Comp share one list of items.
inline constexpr std::array<std::string_view, 13> kCompensationItems = {
    "-2",   "-1 2/3", "-1 1/3", "-1",     "-2/3",   "-1/3", "0",
    "+1/3", "+2/3",   "+1",     "+1 1/3", "+1 2/3", "+2"};

// Index of `text` among `items` (exact match, case included), or -1.
int IndexOfItem(std::span<const std::string_view> items, std::string_view text);
