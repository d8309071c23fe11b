/*
 * Checks the import of registry text into a hive: what the parser accepts, how it reports errors
 * and what it leaves behind when it fails. Each import runs in a fresh CIsolatedEnvironment, so
 * the keys go to a temporary machine hive. Results are read back through the registry calls rather
 * than from the importer, with Query turning a value into its type and raw bytes for comparison.
 */
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "support/CIsolatedEnvironment.h"

using namespace platform;

namespace {

// Starts as REG_NONE without bytes, which is what Query hands back when the key cannot be opened.
struct CValue {
    uint32_t nType = REG_NONE;
    std::vector<uint8_t> data;
};

// The size goes in as the room in the buffer and comes out as the length of the value, so test
// values must fit into 256 bytes. A failed query leaves the data empty and still closes the key.
CValue Query(HKEY root, const char* path, const char* name) {
    CValue value;
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
    uint8_t buffer[256];
    uint32_t size = sizeof buffer;
    if (RegQueryValueEx(key, name, &value.nType, buffer, &size) == ERROR_SUCCESS)
        value.data.assign(buffer, buffer + size);
    RegCloseKey(key);
    return value;
}

// Lets a braced list stand inside EXPECT_EQ, where the preprocessor would split bare braces at
// their commas.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> bytes) {
    return bytes;
}
std::vector<uint8_t> TextBytes(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

TEST(HiveText, ImportsKeysAndTypedValues) {
    CIsolatedEnvironment env;
    // The text mixes line ends, indents a value, puts spaces around '=' and after a comma, and
    // writes the root key in lower case; none of this may change the result.
    const std::string text =
        "; a comment\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Canon\\PowerShot\\PSL2STI\\USB]\r\n"
        "\"version\"=\"2.1.0.0\"\n"
        "  \"Quote\"=\"say \\\"hi\\\" \\\\ bye\"   ; trailing comment\n"
        "\"Port\" = dword:0000000a\n"
        "\"Blob\"=hex:01,ff, 2a\n"
        "\"Empty\"=hex:\n"
        "@=\"default\"\n"
        "\n"
        "[hkey_local_machine\\Software\\Empty Key]\n";
    std::string error;
    ASSERT_TRUE(ImportHiveText(HKEY_LOCAL_MACHINE, text, &error)) << error;

    // Written in another case than in the imported text, so the lookup must ignore case.
    const char* usb = "software\\canon\\powershot\\psl2sti\\usb";
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, usb, "version").data, TextBytes("2.1.0.0"));
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, usb, "Quote").data, TextBytes("say \"hi\" \\ bye"));
    const CValue port = Query(HKEY_LOCAL_MACHINE, usb, "Port");
    EXPECT_EQ(port.nType, REG_DWORD);
    // A dword is kept with its low byte first: 0000000a becomes 10, 0, 0, 0.
    EXPECT_EQ(port.data, Bytes({10, 0, 0, 0}));
    const CValue blob = Query(HKEY_LOCAL_MACHINE, usb, "Blob");
    EXPECT_EQ(blob.nType, REG_BINARY);
    EXPECT_EQ(blob.data, Bytes({1, 0xff, 0x2a}));
    // The type is compared because the data would be empty for a missing value too; only
    // REG_BINARY proves that the value was written.
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, usb, "Empty").nType, REG_BINARY);
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, usb, "").data, TextBytes("default"));
    HKEY empty = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Empty Key", 0, KEY_READ, &empty),
              ERROR_SUCCESS);
    RegCloseKey(empty);
}

TEST(HiveText, ASyntaxErrorNamesItsLineAndWritesNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"\"a\"=\"b\"", "line 1: value before the first [key] line"},
        {"[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:123456789", "line 2:"},
        {"[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:xyz", "line 2:"},
        {"[HKEY_LOCAL_MACHINE\\K]\n\n\"a\"=hex:1,02", "line 3:"},
        {"[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"unterminated", "line 2:"},
        {"[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"b\" junk", "line 2:"},
        {"[HKEY_LOCAL_MACHINE\\K]\n\"a\" \"b\"", "line 2: '=' expected"},
        {"[HKEY_LOCAL_MACHINE\\K]\nname=\"b\"", "line 2:"},
        {"[HKEY_CURRENT_USER\\K]", "line 1: key outside HKEY_LOCAL_MACHINE"},
        {"[HKEY_LOCAL_MACHINE\\K", "line 1:"},
    };
    for (const Case& c : cases) {
        CIsolatedEnvironment env;
        std::string error;
        EXPECT_FALSE(ImportHiveText(HKEY_LOCAL_MACHINE, c.text, &error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so the case gives the
        // beginning of the message and the rest may vary.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        HKEY key = nullptr;
        // Most cases open with a valid line for key K, so its absence shows that the text is
        // parsed to the end before anything is written.
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "K", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
            << "nothing of " << c.text << " was written";
    }
}

TEST(HiveText, ARefusedWriteFailsTheImport) {
    CIsolatedEnvironment env;
    CRegistryLocation location = env.Location();
    location.bMachineWritable = false;
    // Takes over from the registry of env, with the same files but a read-only machine hive. It is
    // declared later and so goes first, giving way to env's registry again. The text itself is
    // valid, so the failure can come only from the write; 5 is the Windows code for access denied.
    CScopedRegistry readOnly(location);
    std::string error;
    EXPECT_FALSE(
        ImportHiveText(HKEY_LOCAL_MACHINE, "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"b\"", &error));
    EXPECT_NE(error.find("error 5"), std::string::npos) << error;
}

}  // namespace
