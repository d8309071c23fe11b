// Byte strings into the windows' texts: UTF-8 where the bytes are UTF-8,
// Latin-1 (the camera's single-byte texts) otherwise.
#include <gtest/gtest.h>

#include "app/TextFromBytes.h"

namespace {

TEST(TextFromBytes, Utf8WhereValidLatin1Otherwise) {
    struct Case {
        const char* bytes;
        const char16_t* text;
    };
    const Case cases[] = {
        {"Canon PowerShot G2", u"Canon PowerShot G2"},
        {"M\xc3\xbcller", u"M\u00fcller"},  // UTF-8
        {"M\xfcller", u"M\u00fcller"},      // Latin-1
        {"Jos\xe9 \xc0 la plage", u"Jos\u00e9 \u00c0 la plage"},
        {"caf\xc3", u"caf\u00c3"},                  // a UTF-8 sequence cut short
        {"\xc3\xa9t\xe9", u"\u00c3\u00a9t\u00e9"},  // UTF-8 and Latin-1 mixed
        {"\xed\xa0\x80", u"\u00ed\u00a0\u0080"},    // an encoded surrogate is no UTF-8
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFromBytes(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
}

}  // namespace
