// The ten exported functions of the program, seen from outside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// Both tests loop over this list. A name added here also needs a call in the probe, or the second
// test finds no line for it.
const char* const kExports[] = {
    "UCSInitialize",
    "UCSTerminate",
    "UCSCreateColorMatchingXform",
    "UCSCreateXform",
    "UCSMatchPixmap",
    "UCSDisposeXform",
    "UCSGetSysProfilePath",
    "UCSGetProfileEnumerator",
    "UCSGetProfileSpecificDescriptor",
    "UCSDisposeProfileEnumerator",
};

// Returns what the shell command writes to standard output. A failed popen gives an empty string
// and the exit status is dropped, so failures surface in the callers' checks on the text.
std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    return output;
}

TEST(Exports, AreDefinedFunctionsInTheDynamicSymbolTable) {
    const std::string table =
        Output(std::string("nm -D --defined-only '") + SHOTLINKER_PROGRAM + "' 2>&1");
    std::set<std::string> functions;
    std::istringstream lines(table);
    // A line such as "0000000000001234 T UCSInitialize" splits into three words. Undefined symbols
    // have no address and would shift the split, which is why nm is told to leave them out.
    for (std::string address, type, name; lines >> address >> type >> name;) {
        // T marks a global symbol in the code section, so a data object of the same name does not
        // count.
        if (type == "T") functions.insert(name);
    }
    for (const char* name : kExports) {
        EXPECT_EQ(functions.count(name), 1u) << name << " not exported:\n" << table.substr(0, 500);
    }
}

TEST(Exports, EachReturnsZeroWhenCalledThroughTheSymbolTable) {
    // The probe library stops the program before its window would open.
    const std::string output =
        Output(std::string("LD_PRELOAD='") + UCS_PROBE +
               "' ASAN_OPTIONS=verify_asan_link_order=0 '" + SHOTLINKER_PROGRAM + "' 2>/dev/null");
    for (const char* name : kExports) {
        // The newline ends the match after the whole number, and a symbol reported as "=missing"
        // fails too.
        EXPECT_NE(output.find(std::string(name) + "=0\n"), std::string::npos) << name << " in:\n"
                                                                              << output;
    }
}

}  // namespace
