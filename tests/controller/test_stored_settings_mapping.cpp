// The one mapping between the settings store's record and the controller's
// records: every field both ways, the zoom held within the slider's range,
// the lists that are not stored left alone, and a store that lacks values.
#include <gtest/gtest.h>

#include <cstdint>

#include "CRecordingView.h"
#include "controller/CShootingController.h"
#include "controller/StoredSettingsMapping.h"
#include "platform/Registry.h"
#include "psdk/psCQueuedWindowHandle.h"
#include "support/CRecordingMessageBox.h"
#include "support/CTestEnvironment.h"
#include "support/ChangedStoredSettings.h"

namespace {

// Runs the settings mapping against a real controller wired to a recording view, a recording
// message box and a queued window. Each test applies or loads a record into the controller, then
// reads it back with StoredSettingsOf and compares whole records. Members are built in declaration
// order, so env exists before the controller and outlives it.
class StoredSettingsMappingTest : public ::testing::Test {
protected:
    CTestEnvironment env;
    psCQueuedWindowHandle window;
    CRecordingMessageBox messageBox;
    CRecordingView view;
    CShootingController controller{view, messageBox, &window};
};

TEST_F(StoredSettingsMappingTest, EveryFieldGoesBothWays) {
    EXPECT_EQ(StoredSettingsOf(controller), CStoredSettings{})
        << "the defaults map onto each other";

    ApplyStoredSettings(EveryValueChanged(), controller);
    EXPECT_EQ(StoredSettingsOf(controller), EveryValueChanged());
    // A round trip alone would still pass if two fields were swapped the same way in both
    // directions, so a few controller fields are checked directly.
    EXPECT_EQ(controller.Controls().nMode, 4);
    EXPECT_TRUE(controller.Controls().bFlash);
    EXPECT_EQ(controller.Saved().nSavedAv, 9);
    EXPECT_EQ(controller.Tones().strSharpness, "Low");
    EXPECT_EQ(controller.Naming().m_strBaseDirectory, "D:\\Shots");
    EXPECT_EQ(controller.MouseActions().strMouseWheelAction, "Zoom");
}

TEST_F(StoredSettingsMappingTest, TheZoomIsHeldWithinTheSliderAndTheListsAreLeftAlone) {
    struct Case {
        int sliderMax;
        int32_t stored;
        int position;
    };
    // Each row is slider maximum, stored zoom, expected position: -5 rises to 0, 200 drops to 128,
    // and 64 drops to 10 when the slider ends there.
    const Case cases[] = {
        {128, -5, 0}, {128, 200, 128}, {128, 64, 64}, {10, 64, 10}, {10, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sliderMax << " " << c.stored);
        // All rows share one controller, so its starting state is set again for each.
        controller.Controls().nSliderMax = c.sliderMax;
        controller.Controls().nTv = 12;
        controller.Controls().nAv = 5;
        CStoredSettings settings;
        settings.nZoom = c.stored;
        ApplyStoredSettings(settings, controller);
        EXPECT_EQ(controller.Controls().nSliderPos, c.position);
        EXPECT_EQ(controller.Controls().nSliderMax, c.sliderMax);
        EXPECT_EQ(controller.Controls().nTv, 12);
        EXPECT_EQ(controller.Controls().nAv, 5);
    }
}

TEST_F(StoredSettingsMappingTest, MissingValuesKeepTheControllersAndSavedOnesLoad) {
    // A store that holds only the contrast.
    CSettingsStore store;
    ASSERT_TRUE(store.Open());
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, CSettingsStore::kKeyPath, 0,
                                     platform::KEY_ALL_ACCESS, &key),
              platform::ERROR_SUCCESS);
    // The size counts the terminating null: three letters plus one.
    ASSERT_EQ(platform::RegSetValueEx(key, "Contrast", platform::REG_SZ, "Low", 4),
              platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
    // Every field is moved off its default first, so a load that reset missing values to defaults
    // would show up in the comparison.
    ApplyStoredSettings(EveryValueChanged(), controller);
    LoadStoredSettings(store, controller);
    CStoredSettings expected = EveryValueChanged();
    expected.strContrast = "Low";
    EXPECT_EQ(StoredSettingsOf(controller), expected);

    // Everything saved comes back into a controller that starts from the defaults.
    ApplyStoredSettings(EveryValueChanged(), controller);
    // The values were applied again just before, replacing the "Low" that the load brought in, so
    // the full changed set is saved.
    SaveStoredSettings(controller, store);
    // Starts from the defaults, so a match can only come from the store.
    CShootingController fresh{view, messageBox, &window};
    LoadStoredSettings(store, fresh);
    EXPECT_EQ(StoredSettingsOf(fresh), EveryValueChanged());
}

}  // namespace
