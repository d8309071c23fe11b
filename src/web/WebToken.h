// The station's control token: made once, kept in a file only its user can
// read, compared without leaking where a guess went wrong.
#pragma once

#include <string>

// Reads the token from `path`, or, when there is no such file, makes one
// (32 random bytes from the kernel, as 64 hex digits) and writes it there
// with mode 0600, never replacing a file that appeared meanwhile. A file
// that others may read or write, that is not a regular file of ours, or
// that holds no token of at least 32 hex digits is refused: false, with
// `error` saying why.
bool LoadOrCreateWebToken(const std::string& path, std::string* token, std::string* error);

// True when `given` equals `expected`; the time taken depends only on the
// lengths, never on the first differing byte.
bool TokensEqual(const std::string& given, const std::string& expected);

// The token of an "Authorization: Bearer TOKEN" value; empty when the value
// is not of that form.
std::string BearerToken(const std::string& authorization);
