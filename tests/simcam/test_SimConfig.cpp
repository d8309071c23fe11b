// The simulator's stored configuration and the installed-models tree it
// lists, both in a temporary user hive; the model table against the
// machine hive the program installs.
#include <cstring>
#include <fstream>
#include <sstream>

#include "SimTestSupport.h"
#include "simcam/SimModels.h"

using namespace simtest;
using psErr::Llsdk;

namespace {

// GoogleTest builds a new fixture object for each test, with its own test environment. The first
// test depends on that to find no stored configuration.
class SimConfigTest : public CSimCameraTest {};

TEST_F(SimConfigTest, NothingStoredGivesAG2OnUsbAttached) {
    simcam::SimConfig config = simcam::LoadConfig();
    // The whole configuration is compared with the model's defaults, then single fields with fixed
    // values, so a wrong default cannot pass just because both sides share it.
    EXPECT_EQ(config, simcam::DefaultConfigFor("PowerShot G2"));
    EXPECT_EQ(config.strModel, "PowerShot G2");
    EXPECT_EQ(config.nPortKind, psPortKind::kUsb);
    EXPECT_TRUE(config.bAttached);
    EXPECT_EQ(config.dwCapabilities, simcam::FindModel("PowerShot G2")->dwCapabilities);
    EXPECT_EQ(config.nAutoPowerOffMs, 180000u);
}

TEST_F(SimConfigTest, SavedConfigurationLoadsBackWhole) {
    simcam::SimConfig config = simcam::DefaultConfigFor("PowerShot Pro90 IS");
    config.nPortKind = psPortKind::kSerial;
    config.dwCapabilities = psCapability::kCommand15;
    config.bAttached = false;
    // The three numbers differ, so values swapped between two names on saving or loading would
    // show.
    config.nShutterLagMs = 11;
    config.nProcessingMs = 22;
    config.nTransferKBps = 33;
    // Zero has to come back as a stored value; taken as missing, it would turn into the default.
    config.nAutoPowerOffMs = 0;
    config.strOwner = "Grace Hopper";
    ASSERT_TRUE(simcam::SaveConfig(config));
    EXPECT_EQ(simcam::LoadConfig(), config);
}

// One bad value must not spoil the load: each falls back to its own default. The three kinds are a
// text that names no known model, a number that is no accepted port kind, and a text where a
// number belongs.
TEST_F(SimConfigTest, BadStoredValuesKeepTheirDefaults) {
    using namespace platform;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, simcam::kConfigKeyPath, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    const char unknownModel[] = "PowerShot X99";
    // The array's size includes the terminating zero, which belongs to the data of a REG_SZ value.
    RegSetValueEx(key, "Model", REG_SZ, unknownModel, sizeof unknownModel);
    uint32_t port = 7;
    RegSetValueEx(key, "PortKind", REG_DWORD, &port, sizeof port);
    const char text[] = "soon";
    RegSetValueEx(key, "ShutterLagMs", REG_SZ, text, sizeof text);
    RegCloseKey(key);
    simcam::SimConfig config = simcam::LoadConfig();
    EXPECT_EQ(config.strModel, "PowerShot G2");
    EXPECT_EQ(config.nPortKind, psPortKind::kUsb);
    EXPECT_EQ(config.nShutterLagMs, simcam::SimConfig{}.nShutterLagMs);
}

// The model stream of the test: collects every record written.
struct ModelSink {
    // The record must stay the first member: Write casts the stream pointer straight back to
    // ModelSink, which works only while both share one address.
    pslStream record{};
    std::vector<psModelDescripEx2> models;
    // Given back after the record is stored, so a refused record still appears in models.
    psResult answer = 0;
    static void Write(pslStream* self, const void* data, uint32_t* size, psResult* result) {
        auto* sink = reinterpret_cast<ModelSink*>(self);
        EXPECT_EQ(*size, sizeof(psModelDescripEx2));
        psModelDescripEx2 model;
        // The bytes are copied out, so the list does not depend on the caller's buffer after the
        // call, nor on its alignment.
        std::memcpy(&model, data, sizeof model);
        sink->models.push_back(model);
        *result = sink->answer;
    }
    ModelSink() {
        record.pContext = &record;
        record.nProgressMode = psProgressMode::kNone;
        record.Write = Write;
    }
};

TEST_F(SimConfigTest, InstalledModelsComeFromTheUserHiveTree) {
    // A tree that does not exist yet is not an error: the call succeeds and writes nothing.
    ModelSink empty;
    EXPECT_EQ(m_setup->GetInstalledCameraModelsEx2(&empty.record), 0u);
    EXPECT_TRUE(empty.models.empty()) << "no tree, no models";

    ASSERT_TRUE(simcam::WriteInstalledModels(platform::HKEY_CURRENT_USER));
    ModelSink sink;
    EXPECT_EQ(m_setup->GetInstalledCameraModelsEx2(&sink.record), 0u);
    // The sizes must agree before the loop, which uses one index for both lists. The listing
    // therefore also has to keep the order of the model table.
    ASSERT_EQ(sink.models.size(), simcam::Models().size());
    for (size_t i = 0; i < sink.models.size(); ++i) {
        const simcam::SimModel& model = simcam::Models()[i];
        EXPECT_EQ(sink.models[i].dwModelId, model.dwModelId);
        EXPECT_STREQ(sink.models[i].szModelName, model.strName.c_str());
        EXPECT_EQ(sink.models[i].dwCapabilities, model.dwCapabilities);
        // The first entry of a model's sizes is taken as its largest picture.
        EXPECT_EQ(sink.models[i].nMaxWidth, model.sizes[0].nWidth);
        EXPECT_EQ(sink.models[i].nMaxHeight, model.sizes[0].nHeight);
    }

    ModelSink refusing;
    refusing.answer = Llsdk(psErr::MEM_ALLOC_FAILED);
    EXPECT_EQ(m_setup->GetInstalledCameraModelsEx2(&refusing.record), refusing.answer);
    // The count is one, not zero, because the sink stores a record before it answers; a second
    // record would mean the listing went on after the refusal.
    EXPECT_EQ(refusing.models.size(), 1u) << "a refusing stream stops the listing";

    EXPECT_EQ(m_setup->GetInstalledCameraModelsEx2(nullptr), Llsdk(psErr::INVALID_POINTER));
}

TEST_F(SimConfigTest, LastModelIsRecorded) {
    EXPECT_EQ(m_setup->SetLastModel(0x01120000), 0u);
    EXPECT_EQ(simcam::LastModel(), 0x01120000u);
    // Zero is stored like any other id and replaces the one before it.
    EXPECT_EQ(m_setup->SetLastModel(0), 0u);
    EXPECT_EQ(simcam::LastModel(), 0u);
}

TEST_F(SimConfigTest, ModelTableMatchesTheInstalledMachineHive) {
    std::ifstream file(SIMCAM_MACHINE_HIVE_TEXT);
    ASSERT_TRUE(file) << SIMCAM_MACHINE_HIVE_TEXT;
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    // The import writes to the machine hive, which is why the fixture asks for a private one. A
    // failed import ends the test here, with the importer's message.
    ASSERT_TRUE(platform::ImportHiveText(platform::HKEY_LOCAL_MACHINE, text.str(), &error))
        << error;
    // Read the machine tree the way the setup library reads the user's.
    using namespace platform;
    for (const simcam::SimModel& model : simcam::Models()) {
        HKEY key = nullptr;
        std::string path = std::string(simcam::kInstalledModelsPath) + "\\" + model.strName;
        // The key name is the model's name, so a model spelled differently in the table and in the
        // hive fails here. The assertion also keeps the reads below from using a key that was not
        // opened.
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS)
            << model.strName << " is not installed";
        // The result of the query is not checked: a missing value leaves the 0 set here, which
        // then shows as a mismatch against a nonzero table entry.
        auto dword = [key](const char* name) {
            uint32_t type = 0, value = 0, size = sizeof value;
            RegQueryValueEx(key, name, &type, &value, &size);
            return value;
        };
        EXPECT_EQ(dword("ModelId"), model.dwModelId) << model.strName;
        EXPECT_EQ(dword("Capabilities"), model.dwCapabilities) << model.strName;
        EXPECT_EQ(dword("Width"), uint32_t(model.sizes[0].nWidth)) << model.strName;
        EXPECT_EQ(dword("Height"), uint32_t(model.sizes[0].nHeight)) << model.strName;
        RegCloseKey(key);
    }
}

TEST_F(SimConfigTest, ConnectionUsesTheModelPortAndCapabilitiesConfiguredAtOpen) {
    simcam::SimConfig config = simcam::DefaultConfigFor("PowerShot S40");
    config.nPortKind = psPortKind::kSerial;
    simcam::SetConfig(config);
    // The new configuration carries its own timing values, so the test timing is set after it, not
    // before.
    simcam::SetTimingForTests();
    // The simulator is configured for serial, so a USB connection finds no camera. The refused
    // attempt leaves no driver open, and the same fixture can connect again on the right port.
    EXPECT_EQ(Connect(psPortKind::kUsb), Llsdk(psErr::DEVICE_NOT_FOUND));
    ASSERT_EQ(Connect(psPortKind::kSerial), 0u);
    psIdentity identity{};
    ASSERT_EQ(m_driver->pOps->Identify(m_driver, m_hCamera, &identity), 0u);
    EXPECT_STREQ(identity.szModelName, "PowerShot S40");
    // A change of model while connected waits for the next connection.
    simcam::SetConfig(simcam::DefaultConfigFor("PowerShot G1"));
    ASSERT_EQ(m_driver->pOps->Identify(m_driver, m_hCamera, &identity), 0u);
    EXPECT_STREQ(identity.szModelName, "PowerShot S40");
}

}  // namespace
