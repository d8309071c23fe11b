// Any bytes as the text form of a hive (data/machine-hive.txt), imported
// into a fresh machine hive in memory: the import either succeeds, and then
// again on the same text, or refuses with a message that names the line
// ("line N: ...") or says the hive refused a write; it never crashes, hangs
// or reads outside the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::CScopedRegistry registry({"", "", true});  // both hives in memory
    std::string error;
    const bool imported = platform::ImportHiveText(platform::HKEY_LOCAL_MACHINE, text, &error);
    if (!imported) {
        if (error.rfind("line ", 0) != 0 && error.rfind("cannot write the hive", 0) != 0)
            __builtin_trap();
        return 0;
    }
    std::string again;
    if (!platform::ImportHiveText(platform::HKEY_LOCAL_MACHINE, text, &again)) __builtin_trap();
    return 0;
}
