// A size as a station file writes it: "500KB", "20 MB", "2GB", "1.5GB"
// (1 KB = 1024 bytes), or a bare number of bytes.
#pragma once

#include <string>

bool ParseByteSize(const std::string& text, long long* bytes);
