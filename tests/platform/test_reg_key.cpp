// The registry key object: opening and creating, moving a key, and the typed
// reads that give nothing for a value that is missing, of another type or
// too large.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/CRegKey.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

// Three levels deep, and none of them exist at the start of a test, so creating this path has to
// make both parents as well.
constexpr const char* kPath = "SOFTWARE\\Test\\Key";

class RegKeyTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's keys. A CRegKey
    // local to the test body is destroyed before this member, while the environment is still
    // there.
    CIsolatedEnvironment env;
};

TEST_F(RegKeyTest, OpensOnlyWhatExistsAndCreatesTheWholePath) {
    CRegKey key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, kPath, KEY_READ), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen());
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
    EXPECT_TRUE(key.IsOpen());
    EXPECT_TRUE(key.WriteText("Name", "first"));

    // Opening again closes the key held before.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kPath, KEY_QUERY_VALUE), ERROR_SUCCESS);
    EXPECT_EQ(key.ReadText("Name"), "first");
    EXPECT_FALSE(key.WriteText("Name", "second")) << "opened for reading only";
    key.Close();
    EXPECT_FALSE(key.IsOpen());
    key.Close();  // twice is harmless
}

TEST_F(RegKeyTest, AMovedKeyIsHeldByOneObjectOnly) {
    CRegKey first;
    ASSERT_EQ(first.Create(HKEY_CURRENT_USER, kPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
    CRegKey second(std::move(first));
    // Asking the moved-from object is intended: being empty after a move is part of what the class
    // promises.
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    EXPECT_TRUE(second.WriteDword("Number", 7));

    CRegKey third;
    ASSERT_EQ(third.Create(HKEY_CURRENT_USER, "SOFTWARE\\Test\\Other", KEY_ALL_ACCESS),
              ERROR_SUCCESS);
    // "Number" was written under kPath and not under "Other", so reading 7 through `third` proves
    // that it now holds the moved key.
    third = std::move(second);  // the other key is closed, this one taken over
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(third.ReadDword("Number"), 7u);
}

TEST_F(RegKeyTest, TypedReadsGiveNothingForTheWrongTypeOrSize) {
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
    const uint16_t shortNumber = 5;
    const uint64_t longNumber = 5;
    // A REG_DWORD must be four bytes, and these two are refused on writing. Data of other sizes is
    // therefore stored as REG_BINARY below.
    ASSERT_EQ(RegSetValueEx(key.Get(), "Short", REG_DWORD, &shortNumber, sizeof shortNumber),
              ERROR_INVALID_PARAMETER);
    ASSERT_EQ(RegSetValueEx(key.Get(), "Binary2", REG_BINARY, &shortNumber, sizeof shortNumber),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key.Get(), "Binary8", REG_BINARY, &longNumber, sizeof longNumber),
              ERROR_SUCCESS);
    // Six bytes: a, b, zero, c, d and the literal's own zero. All are stored, but ReadText stops
    // after "ab".
    ASSERT_EQ(RegSetValueEx(key.Get(), "Embedded", REG_SZ, "ab\0cd", 6), ERROR_SUCCESS);
    // The size of 3 leaves out the literal's zero. The type is REG_BINARY because a REG_SZ would
    // have a zero added to it.
    ASSERT_EQ(RegSetValueEx(key.Get(), "Unended", REG_BINARY, "abc", 3), ERROR_SUCCESS);
    ASSERT_TRUE(key.WriteDword("Number", 0x12345678));
    ASSERT_TRUE(key.WriteText("Text", "hello"));

    EXPECT_EQ(key.ReadDword("Number"), 0x12345678u);
    EXPECT_EQ(key.ReadDword("Missing"), std::nullopt);
    EXPECT_EQ(key.ReadDword("Text"), std::nullopt) << "a text is not a number";
    EXPECT_EQ(key.ReadDword("Binary2"), std::nullopt) << "binary data is not a number";

    EXPECT_EQ(key.ReadText("Text"), "hello");
    // The limit counts stored bytes and is inclusive: "hello" takes 5 + 1 = 6, so 6 passes and 5
    // gives nothing instead of a shortened text.
    EXPECT_EQ(key.ReadText("Text", 6), "hello") << "six bytes with the zero";
    EXPECT_EQ(key.ReadText("Text", 5), std::nullopt) << "one byte too large";
    EXPECT_EQ(key.ReadText("Number"), std::nullopt) << "a number is not a text";
    EXPECT_EQ(key.ReadText("Embedded"), "ab") << "the text ends at its first zero";
    EXPECT_EQ(key.ReadText("Missing"), std::nullopt);

    // Untyped reads keep the type and every byte.
    const std::optional<CRegValue> unended = key.Read("Unended");
    // A fatal check, because the lines below dereference the optional, which is undefined when it
    // is empty.
    ASSERT_TRUE(unended);
    EXPECT_EQ(unended->nType, REG_BINARY);
    EXPECT_EQ(CRegKey::TextOf(unended->data), "abc") << "data without a zero is all text";
    // Untyped reads obey the limit too: eight bytes against a limit of 4 give nothing, not the
    // first four.
    EXPECT_EQ(key.Read("Binary8", 4), std::nullopt);
    ASSERT_TRUE(key.Read("Binary8", 8));
    EXPECT_EQ(key.Read("Binary8", 8)->data.size(), 8u);
}

TEST_F(RegKeyTest, ReadsOfAClosedKeyGiveNothingAndWritesFail) {
    CRegKey key;
    // This key was never opened, so the calls must report failure through their usual results,
    // without an exception or a crash.
    EXPECT_EQ(key.ReadDword("Number"), std::nullopt);
    EXPECT_EQ(key.ReadText("Text"), std::nullopt);
    EXPECT_FALSE(key.WriteDword("Number", 1));
    EXPECT_FALSE(key.WriteText("Text", "x"));
}

}  // namespace
