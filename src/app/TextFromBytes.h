// The texts the windows show are byte strings: the program's own (plain
// ASCII), host paths (UTF-8) and the camera's (owner name, model), which are
// single-byte Latin-1 on these cameras. Valid UTF-8 is read as UTF-8, any
// other bytes as Latin-1, so no byte of a camera text becomes a replacement
// character.
#pragma once

#include <QString>
#include <string>

QString TextFromBytes(const std::string& bytes);
