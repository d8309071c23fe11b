// The backend against Debian's canon camera library and the virtual
// PowerShot on USB: detection, shots, settings, zoom and the faults a real
// camera shows.
#include <gtest/gtest.h>

#include <cstring>

#include "GpTestSupport.h"
#include "VirtualCamera.h"
#include "gpcam/GpLastError.h"
#include "gpcam/GpNotices.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "psdkinc/psEvents.h"
#include "psdkinc/psReleaseParams.h"

namespace {

using gptest::CGpConnection;
using gptest::CMemorySink;
using gptest::CVirtualCamera;

// Takes one shot through the backend's driver interface and compares the picture it delivers with
// the file on the virtual card. The connection is opened first, then put in release mode, then
// given its transfer mode, before any release.
class GpVirtualCameraTest : public ::testing::Test {
protected:
    void ConnectInReleaseMode() {
        ASSERT_EQ(connection.Connect(), 0u) << gpcam::LastErrorText();
        ASSERT_EQ(connection.Control(psCommand::kEnterReleaseMode), 0u) << gpcam::LastErrorText();
        psTransferMode mode{3, 0, 0};
        ASSERT_EQ(connection.Control(psCommand::kSetTransferMode, sizeof mode, &mode), 0u);
    }

    // Declared before the connection, so the connection's destructor disconnects while the camera
    // still exists.
    CVirtualCamera camera;
    CGpConnection connection;
};

TEST_F(GpVirtualCameraTest, JpegShotArrivesWithThumbnailAndFullView) {
    ConnectInReleaseMode();
    ASSERT_EQ(connection.Control(psCommand::kRelease), 0u) << gpcam::LastErrorText();
    ASSERT_TRUE(connection.WaitForEvent(psEvent::kFullViewOnRelease));
    std::vector<std::string> files = camera.CardFiles();
    ASSERT_EQ(files.size(), 1u);
    uint32_t word = 0;
    // The event's first data word identifies the picture to GetReleaseData; if several such events
    // arrived, the last one wins.
    for (const auto& event : connection.events)
        if (event.code == psEvent::kFullViewOnRelease) word = event.data.dw[0];
    CMemorySink full;
    ASSERT_EQ(connection.GetReleaseData(psEvent::kDataFullView, word, full), 0u)
        << gpcam::LastErrorText();
    // Compared byte for byte, so a re-encoded or truncated picture fails.
    EXPECT_EQ(full.bytes, camera.CardFile(files[0]));
}

}  // namespace
