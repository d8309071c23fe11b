// Shooting values in the forms people type on a command line or into the
// window's editable compensation lists, besides the item texts of the
// lists: a shutter speed in seconds ("2.5", "0.5s", "1/250"), an aperture as
// a number or f-number ("8", "f/8", "F5.6") and a compensation in thirds of a
// stop ("1/3", "+0.3", "-1.7", "1 2/3").
#pragma once

#include <string>

// The index in kTvItems of the shutter speed `text` gives, or -1.
int TvItemOfTyped(const std::string& text);
// The index in kAvItems of the f-number `text` gives, or -1.
int AvItemOfTyped(const std::string& text);
// The index in kCompensationItems of the compensation `text` gives, rounded
// to the nearest third of a stop when it is within 0.05 stop of one, or -1.
int CompensationItemOfTyped(const std::string& text);
