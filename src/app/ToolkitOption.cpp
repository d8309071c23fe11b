#include "app/ToolkitOption.h"

#include <cstring>
#include <string>

namespace {

// Qt's QGuiApplication and QApplication options, and the X11 platform's,
// as the toolkit documents them; each also as --name, and each value
// option also as -name=value.
constexpr const char* kValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "name",
    "title",
    "icon",
    "visual",
    "style",
    "stylesheet",
    "qmljsdebugger",
};
constexpr const char* kFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool InList(const std::string& name, const char* const* first, const char* const* last) {
    for (const char* const* option = first; option != last; ++option)
        if (name == *option) return true;
    return false;
}

}  // namespace

int ToolkitOptionLength(int argc, char** argv, int i) {
    const char* argument = argv[i];
    if (argument[0] != '-') return 0;
    std::string name = argument + (argument[1] == '-' ? 2 : 1);
    const bool valueGiven = name.find('=') != std::string::npos;
    if (valueGiven) name.erase(name.find('='));
    if (InList(name, std::begin(kValueOptions), std::end(kValueOptions)))
        return valueGiven || i + 1 >= argc ? 1 : 2;
    if (!valueGiven && InList(name, std::begin(kFlagOptions), std::end(kFlagOptions))) return 1;
    return 0;
}
