// Registering ShotLinker with the still-image service, so the desktop offers
// it when a camera is attached, and removing that registration; every
// outcome is told to the user in a box captioned "ShotLinker".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/MessageBox.h"
#include "platform/StillImage.h"

class CStillImageRegistration {
public:
    using ServiceFactory = std::function<long(std::unique_ptr<platform::IStillImage>*)>;

    static constexpr const char* kRegistrationName = "Orvalent Systems ShotLinker";

    // `commandLine` is what the service starts: the full path of the
    // running executable by default.
    explicit CStillImageRegistration(platform::IMessageBox& messageBox,
                                     ServiceFactory factory = platform::StiCreateInstance,
                                     std::string commandLine = {});

    void Register();
    void Unregister();

private:
    std::unique_ptr<platform::IStillImage> Service();
    void Tell(const std::string& text);

    platform::IMessageBox& m_messageBox;
    ServiceFactory m_factory;
    std::string m_strCommandLine;
};
