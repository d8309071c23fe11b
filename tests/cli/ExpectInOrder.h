// Checks on what a child process wrote.
#pragma once

#include <string>
#include <vector>

// Each text appears in `output`, each after the one before.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& texts);
