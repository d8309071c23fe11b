/*
 * Adds or removes the program as a launch application of the still image service and tells the
 * user the outcome in a message box. Register and Unregister each obtain a service for that one
 * call and release it on return, both under the same kRegistrationName, so that what one adds the
 * other can find.
 */
#include "app/CStillImageRegistration.h"

#include <cstdint>
#include <cstdio>

#include "platform/ProgramPaths.h"

namespace {

// The service's result as a signed 32-bit number, as the user would look it up.
std::string ErrorCodeLine(long result) {
    // Narrowing to 32 bits brings out the sign where long is wider: 0x80070005 prints as
    // -2147024891. The longest text needs 24 bytes with its terminator.
    char text[40];
    std::snprintf(text, sizeof text, "Error code: %d",
                  static_cast<int>(static_cast<int32_t>(result)));
    return text;
}

}  // namespace

// An empty command line means this program's own path.
CStillImageRegistration::CStillImageRegistration(platform::IMessageBox& messageBox,
                                                 ServiceFactory factory, std::string commandLine)
    : m_messageBox(messageBox),
      m_factory(std::move(factory)),
      m_strCommandLine(commandLine.empty() ? platform::ExecutablePath() : std::move(commandLine)) {}

std::unique_ptr<platform::IStillImage> CStillImageRegistration::Service() {
    std::unique_ptr<platform::IStillImage> service;
    // A zero result without an object also counts as failure. The user is told here, so callers
    // return without a message of their own.
    if (m_factory(&service) != 0 || !service) {
        Tell("Error accessing the Still Camera Interface");
        return nullptr;
    }
    return service;
}

void CStillImageRegistration::Register() {
    const auto service = Service();
    if (!service) return;
    const long result = service->RegisterLaunchApplication(kRegistrationName, m_strCommandLine);
    if (result == 0) {
        Tell("Vavodaruzo registered with Still Camera Interface");
    } else {
        Tell(
            "Error registering Vavodaruzo with Still Camera Interface\n"
            "If you are running Windows 2000 try registering when running as Administrator.\n" +
            ErrorCodeLine(result));
    }
}

void CStillImageRegistration::Unregister() {
    const auto service = Service();
    if (!service) return;
    const long result = service->UnregisterLaunchApplication(kRegistrationName);
    if (result == 0) {
        Tell("Unregistered Vavodaruzo with Still Camera Interface");
    } else {
        Tell(
            "Error unregistering Vavodaruzo with Still Camera Interface\n"
            "If you are running Windows 2000 try unregistering when running as "
            "Administrator.\n" +
            ErrorCodeLine(result));
    }
}

void CStillImageRegistration::Tell(const std::string& text) {
    m_messageBox.Show(text, "ShotLinker", platform::MbIcon::None, platform::MbButtons::Ok);
}
