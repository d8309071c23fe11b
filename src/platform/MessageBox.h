// Message boxes as one small interface, so logic can ask the user without a
// window system and tests can record and answer them.
#pragma once

#include <string>

namespace platform {

enum class MbIcon { None, Stop, Exclamation, Information, Question };
enum class MbButtons { Ok, YesNo };
enum class MbAnswer { Ok, Yes, No };

class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual MbAnswer Show(const std::string& text, const std::string& caption, MbIcon icon,
                          MbButtons buttons) = 0;
};

}  // namespace platform
