// One line of a CSV file (RFC 4180): fields separated by commas, a field
// that holds a comma, a quote or a line break quoted with its quotes
// doubled.
#pragma once

#include <string>
#include <vector>

std::string JoinCsvLine(const std::vector<std::string>& fields);
// False for a line whose quotes do not close.
bool SplitCsvLine(const std::string& line, std::vector<std::string>* fields);
