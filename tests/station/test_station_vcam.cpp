// The station in the test's own process on a hand-moved clock, shooting
// through libgphoto2, Debian's canon library and the virtual PowerShot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "CStationWorld.h"
#include "VirtualCamera.h"
#include "backend/CameraBackend.h"
#include "station/UsbReset.h"

namespace {

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The camera stops answering in the middle of the day, connected: the
// release and the connections after it time out, each missed shot is
// recorded with its reason, after `reset_after` silent tries the camera's
// device is reset (once), and shooting goes on with the camera answering.
TEST(StationVcam, AHungPowerShotIsResetAfterItsSilentTriesAndShootingGoesOn) {
    gptest::UseVirtualUsb();
    gptest::CVirtualCamera camera("G2");
    camera.Set("hang_ms", "20");
    CStationWorld world("UTC", 2027, 1, 4, 10, 0,
                        "[[window]]\nfrom = \"08:00\"\nto = \"18:00\"\ninterval = 10\n"
                        "[camera]\nbackend = \"gphoto2\"\nreset_after = 5\n");
    ASSERT_TRUE(WriteCameraBackendSetting("gphoto2"));
    std::string description;
    SelectCameraBackend(&description);
    ASSERT_TRUE(world.Start());
    std::vector<std::time_t> resets;
    world.Station().SetUsbReset([&](std::string* node, std::string*) {
        // The station's own node for the camera's port; the virtual camera
        // learns of the reset through its folder.
        *node = UsbDeviceNode("usb:001,005");
        resets.push_back(world.Clock().Now());
        camera.ResetUsb();
        return true;
    });
    world.RunUntil(LocalAt(2027, 1, 4, 10, 0, 25));
    camera.Set("hang_after", "0");
    world.RunUntil(LocalAt(2027, 1, 4, 10, 2, 5));

    const std::string text = world.RecordText({2027, 1, 4});
    if (std::getenv("SHOW_RECORD")) std::cerr << text;
    const CStationDay day = world.Day({2027, 1, 4});
    // Every slot of the run, by its second after 10:00, and how it ended:
    // the release at 10:00:30 meets the hung camera, the slot at 10:00:40
    // falls among the silent connection tries, and from the reset on the
    // camera answers.
    const std::string lost = "USB connection to camera lost.";
    std::vector<std::pair<int, std::string>> expected = {{0, "saved"},
                                                         {10, "saved"},
                                                         {20, "saved"},
                                                         {30, "not saved: " + lost},
                                                         {40, "missed: " + lost}};
    for (int second = 50; second <= 120; second += 10) expected.push_back({second, "saved"});
    std::vector<std::pair<int, std::string>> outcomes;
    for (const CRecordedShot& shot : day.shots)
        outcomes.push_back({int(shot.tDue - LocalAt(2027, 1, 4, 10, 0)), shot.strOutcome});
    EXPECT_EQ(outcomes, expected) << text;
    EXPECT_EQ(Count(text,
                    "reset the USB device /dev/bus/usb/001/005 after 5 tries without an "
                    "answer"),
              1)
        << text;
    ASSERT_EQ(resets.size(), 1u) << text;
    EXPECT_GT(resets.front(), LocalAt(2027, 1, 4, 10, 0, 30));
    EXPECT_LT(resets.front(), LocalAt(2027, 1, 4, 10, 0, 50));
    EXPECT_EQ(Count(text, "connected to the camera: PowerShot G2"), 2) << text;
    EXPECT_TRUE(camera.Saw("stopped answering"));
    EXPECT_TRUE(camera.Saw("usb reset"));
    // The pictures saved after the reset are the camera's next numbers.
    EXPECT_NE(text.find(",IMG_0004.jpg,saved\n"), std::string::npos) << text;
}

}  // namespace
