// The register/unregister message flow over a scripted service and over the
// real desktop-entry service in a private data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CStillImageRegistration.h"
#include "platform/ProgramPaths.h"
#include "support/CIsolatedEnvironment.h"
#include "support/CRecordingMessageBox.h"

namespace {

// Checks what the user is told when the program registers or unregisters as a camera launch
// application. CStillImageRegistration gets its service from a factory that returns a status code
// and fills an out pointer; these tests pass factories that fail, or that hand over this scripted
// service, which logs each call and answers with a preset result. The last test uses the default
// factory, so a real desktop entry is written and removed inside an isolated home.
struct ScriptedService : platform::IStillImage {
    long RegisterLaunchApplication(const std::string& name,
                                   const std::string& commandLine) override {
        calls.push_back("register|" + name + "|" + commandLine);
        return result;
    }
    long UnregisterLaunchApplication(const std::string& name) override {
        calls.push_back("unregister|" + name);
        return result;
    }
    long result = 0;
    std::vector<std::string> calls;
};

TEST(StillImageRegistration, TellsEveryOutcome) {
    struct Case {
        bool serviceAvailable;
        bool registering;
        long result;
        std::string text;
    };
    // With no service the text is the same in both directions and carries no error code, so the
    // result column is not used in the first two rows. The row with 5 shows that a positive code
    // is a failure too, so success has to be tested as zero and not by sign.
    const Case cases[] = {
        {false, true, 0, "Error accessing the Still Camera Interface"},
        {false, false, 0, "Error accessing the Still Camera Interface"},
        {true, true, 0, "Vavodaruzo registered with Still Camera Interface"},
        {true, false, 0, "Unregistered Vavodaruzo with Still Camera Interface"},
        {true, true, -2147024891,
         "Error registering Vavodaruzo with Still Camera Interface\n"
         "If you are running Windows 2000 try registering when running as Administrator.\n"
         "Error code: -2147024891"},
        {true, false, -2147024894,
         "Error unregistering Vavodaruzo with Still Camera Interface\n"
         "If you are running Windows 2000 try unregistering when running as Administrator.\n"
         "Error code: -2147024894"},
        {true, true, 5,
         "Error registering Vavodaruzo with Still Camera Interface\n"
         "If you are running Windows 2000 try registering when running as Administrator.\n"
         "Error code: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRecordingMessageBox box;
        // Only observes: ownership goes to the registration through out, and the object may be
        // gone once the call returns. Below, the pointer is therefore compared with null and never
        // followed.
        ScriptedService* service = nullptr;
        CStillImageRegistration registration(
            box,
            [&](std::unique_ptr<platform::IStillImage>* out) -> long {
                if (!c.serviceAvailable) return -2147467259;  // E_FAIL
                auto made = std::make_unique<ScriptedService>();
                made->result = c.result;
                // Has to come before the move, which leaves made empty.
                service = made.get();
                *out = std::move(made);
                return 0;
            },
            "/opt/shotlinker/bin/shotlinker");
        if (c.registering) {
            registration.Register();
        } else {
            registration.Unregister();
        }
        ASSERT_EQ(box.boxes.size(), 1u);
        EXPECT_EQ(box.boxes[0].strText, c.text);
        EXPECT_EQ(box.boxes[0].strCaption, "ShotLinker");
        EXPECT_EQ(box.boxes[0].icon, platform::MbIcon::None);
        EXPECT_EQ(box.boxes[0].buttons, platform::MbButtons::Ok);
        EXPECT_EQ(service != nullptr, c.serviceAvailable);
    }
}

TEST(StillImageRegistration, RegistersTheRunningExecutableUnderItsName) {
    CRecordingMessageBox box;
    std::vector<std::string> calls;
    // No executable path is passed here, unlike in the test above, so the default applies and must
    // equal platform::ExecutablePath().
    CStillImageRegistration registration(box, [&](std::unique_ptr<platform::IStillImage>* out) {
        struct Spy : ScriptedService {
            std::vector<std::string>* log;
            // The registration owns the service, so its log is copied out as it dies. Here calls
            // is the inherited member, not the test's vector of the same name, which is reached
            // through log.
            ~Spy() override { *log = calls; }
        };
        auto spy = std::make_unique<Spy>();
        spy->log = &calls;
        *out = std::move(spy);
        return 0L;
    });
    registration.Register();
    // The test's vector is filled only by the spy's destructor, so this also requires Register to
    // have released the service by the time it returns.
    EXPECT_EQ(calls, std::vector<std::string>{"register|Orvalent Systems ShotLinker|" +
                                              platform::ExecutablePath()});
}

TEST(StillImageRegistration, RoundTripThroughTheDesktopEntryService) {
    // Comes first so that the data folder is already redirected when the entry is written, and
    // stays so until the registration is gone.
    CIsolatedEnvironment home;
    CRecordingMessageBox box;
    CStillImageRegistration registration(box);
    registration.Register();
    // The file name is the registered name in lower case with hyphens for blanks: "Orvalent
    // Systems ShotLinker" gives orvalent-systems-shotlinker.
    const std::string entry =
        home.Root() + "/data/applications/orvalent-systems-shotlinker.desktop";
    EXPECT_TRUE(std::filesystem::exists(entry));
    registration.Unregister();
    EXPECT_FALSE(std::filesystem::exists(entry));
    // The entry is already gone, so this call fails: unregistering twice is reported as an error
    // and not passed over as done.
    registration.Unregister();
    ASSERT_EQ(box.boxes.size(), 3u);
    EXPECT_EQ(box.boxes[0].strText, "Vavodaruzo registered with Still Camera Interface");
    EXPECT_EQ(box.boxes[1].strText, "Unregistered Vavodaruzo with Still Camera Interface");
    EXPECT_NE(box.boxes[2].strText.find("\nError code: -2147024894"), std::string::npos);
}

}  // namespace
