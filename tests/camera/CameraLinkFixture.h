// A camera link connected to the simulated camera in a private world, and a
// way to take one shot and pump it to its end. The owner is a
// CRecordingOwner or a test's own kind of one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "camera/CCameraLink.h"
#include "platform/FileSystem.h"
#include "psdkinc/psControl.h"
#include "psdkinc/psErrorCodes.h"
#include "storage/CNamingSettings.h"
#include "storage/GetNextImageName.h"
#include "support/CRecordingOwner.h"
#include "support/CTestEnvironment.h"

template <class Owner>
class CameraLinkFixtureOf : public ::testing::Test {
protected:
    void Connect() { link = std::make_unique<CCameraLink>(&owner, psPortKind::kUsb); }

    // Sends the block for `sizeQuality` (an index of the Size/Quality list)
    // and releases, as the main window's Release flow does.
    std::string Release(int sizeQuality, bool preview = false) {
        psReleaseParams block{};
        link->GetReleaseParams(&block);
        const psSizeQuality& choice =
            preview ? kPreviewSizeQuality : kSizeQualityTable[static_cast<size_t>(sizeQuality)];
        block.nImageSize = choice.nSize;
        block.nJpegQuality = choice.nQuality;
        block.nImageFormat = choice.nFormat;
        link->SetPreview(preview);
        link->SetReleaseParams(&block);
        const std::string stem = GetNextImageName(naming, "");
        link->TakePicture(stem, true);
        return stem;
    }

    // Releases and pumps until the shot has finished; returns the stem.
    std::string Shoot(int sizeQuality, bool preview = false) {
        const size_t before = owner.finished.size();
        const std::string stem = Release(sizeQuality, preview);
        EXPECT_TRUE(owner.PumpUntilFinished(before + 1)) << "the shot never finished";
        return stem;
    }

    static std::string Host(const std::string& path) { return platform::ToHostPath(path); }

    static constexpr int kRaw = 0;
    static constexpr int kLargeFine = 2;

    CTestEnvironment env;
    Owner owner;
    CNamingSettings naming;
    std::unique_ptr<CCameraLink> link;
};

using CameraLinkFixture = CameraLinkFixtureOf<CRecordingOwner>;
