// Texts made safe for a terminal. What the command line prints can hold
// texts of outside origin (a camera's owner and model, Exif fields, names
// of files on a disk or a card); a terminal takes some characters as
// commands: C0 and C1 controls (ESC starts a sequence that can move the
// cursor, retitle the window or answer back; 0x9B is CSI on its own, also
// written as UTF-8 U+009B) and the bidirectional overrides and isolates
// that show a text in another order than it is.
#pragma once

#include <string>
#include <string_view>

// `text` as valid UTF-8 (Utf8Text: a byte that is no UTF-8 is read as
// Latin-1, which these cameras write) with every C0 control but line feed
// and tab, DEL, every C1 control (U+0080 to U+009F) and every bidirectional
// override or isolate (U+202A to U+202E, U+2066 to U+2069) as '?'. CR LF
// becomes LF.
std::string TerminalText(std::string_view text);
