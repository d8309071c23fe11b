// What the window tests share: one QApplication on the offscreen platform,
// a message box that records instead of blocking, and a private HOME and
// XDG folders for each test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/DriveTable.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

// The one QApplication of the test program, on the offscreen platform; it
// lives from the first test to the last.
QApplication& TestApp();

struct CRecordedBox {
    std::string strText, strCaption;
    platform::MbIcon icon;
    platform::MbButtons buttons;
};

class CRecordingMessageBox : public platform::IMessageBox {
public:
    platform::MbAnswer Show(const std::string& text, const std::string& caption,
                            platform::MbIcon icon, platform::MbButtons buttons) override {
        boxes.push_back({text, caption, icon, buttons});
        return buttons == platform::MbButtons::YesNo ? answer : platform::MbAnswer::Ok;
    }
    std::vector<CRecordedBox> boxes;
    platform::MbAnswer answer = platform::MbAnswer::Yes;
};

// A temporary folder that is HOME, XDG_CONFIG_HOME and XDG_DATA_HOME while
// it lives, so no test touches the real home folder.
class CTempHome {
public:
    CTempHome() {
        char pattern[] = "/tmp/appextras-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        m_root = pattern;
        std::filesystem::create_directories(m_root / "home");
        Set("HOME", m_root / "home");
        Set("XDG_CONFIG_HOME", m_root / "config");
        Set("XDG_DATA_HOME", m_root / "data");
    }
    ~CTempHome() {
        for (auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& Root() const { return m_root; }

private:
    void Set(const std::string& name, const std::filesystem::path& value) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::filesystem::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A private home and registry, a clock that stands on 15 July 2001 and the
// simulated camera (a PowerShot G2 with no delays) selected for connecting.
class CSimulatedCameraTest : public ::testing::Test {
protected:
    static constexpr std::time_t kNow = 995198400;  // 15 July 2001, 12:00 UTC

    CSimulatedCameraTest();
    ~CSimulatedCameraTest() override;

    // The simulated camera that the next connection finds.
    void UseCamera(const std::string& model);
    // Runs the event loop until `done` holds; false after 10 s.
    static bool PumpUntil(const std::function<bool()>& done);
    // Runs `action` on the next modal dialog once the loop that shows it runs.
    static void OnNextModal(std::function<void(QWidget*)> action);
    std::filesystem::path HomePath(const std::string& relative) const {
        return m_home.Root() / "home" / relative;
    }

    CTempHome m_home;
    platform::CManualClock m_clock{kNow};
    CRecordingMessageBox m_messageBox;

private:
    std::unique_ptr<platform::CScopedRegistry> m_pRegistry;
};
