/*
 * Registers a test environment during static initialization, so the test framework creates the
 * QApplication before the first test and destroys it after the last.
 */
#include "support/qt/CQtTestApplication.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class CQtTestApplication : public ::testing::Environment {
public:
    void SetUp() override {
        // The final 0 keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_pApp = std::make_unique<QApplication>(m_argc, m_argv);
        // Otherwise closing a test's last window would ask the event loop to quit.
        m_pApp->setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { m_pApp.reset(); }

private:
    // The program's own name, which Qt takes for the application's name.
    std::string m_strName = program_invocation_short_name;
    // QApplication keeps references to argc and argv, so they are members declared before it and
    // outlive it.
    int m_argc = 1;
    char* m_argv[2] = {m_strName.data(), nullptr};
    std::unique_ptr<QApplication> m_pApp;
};

// The framework takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const kQtTestApplication =
    ::testing::AddGlobalTestEnvironment(new CQtTestApplication);

}  // namespace

QApplication& TestApp() {
    // Valid only between SetUp and TearDown; outside them qApp is null.
    return *qApp;
}
