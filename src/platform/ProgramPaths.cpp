#include "platform/ProgramPaths.h"

#include <errno.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace platform {

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    // readlink() adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string DataFolder() {
    // "/opt/x/bin/prog" leads to "/opt/x/share/shotlinker".
    std::filesystem::path folder =
        (std::filesystem::path(ExecutableFolder()) / ".." / "share" / "shotlinker")
            .lexically_normal();
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

const char* ProgramName() {
    return program_invocation_short_name;
}

}  // namespace platform
