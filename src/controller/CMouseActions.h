// What the middle and right mouse buttons and the wheel do over the main
// window: "Release", "Preview", "Zoom" or "None", compared exactly. The More
// Settings dialog edits them; the settings store keeps them as
// "MiddleButtonAction", "RightButtonAction" and "MouseWheelAction".
#pragma once

#include <string>

struct CMouseActions {
    std::string strMiddleButtonAction = "None";
    std::string strRightButtonAction = "None";
    std::string strMouseWheelAction = "None";
};
