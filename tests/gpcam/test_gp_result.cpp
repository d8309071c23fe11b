/*
 * Checks the translation of libgphoto2 errors into the program's result codes and into text for
 * the user. Sample codes are compared with their expected results, a sweep over negative codes
 * looks for numbers the program would misread, and the texts are searched for the advice or detail
 * they must carry.
 */
#include <gphoto2/gphoto2-port-result.h>
#include <gphoto2/gphoto2-result.h>
#include <gtest/gtest.h>

#include "gpcam/GpResult.h"

namespace {

TEST(GpResult, CodesKeepTheirMeaningAcrossTheBoundary) {
    struct Case {
        int gp;
        psResult expected;
    };
    const Case cases[] = {
        {GP_OK, 0},
        {GP_ERROR_IO_USB_CLAIM, gpcam::kCameraInUse},
        {GP_ERROR_IO_LOCK, gpcam::kCameraInUse},
        {GP_ERROR_MODEL_NOT_FOUND, gpcam::kCameraNotFound},
        {GP_ERROR_IO_USB_FIND, gpcam::kConnectionLost},
        {GP_ERROR_IO_READ, gpcam::kConnectionLost},
        {GP_ERROR_NOT_SUPPORTED, gpcam::kNotSupported},
        {GP_ERROR_CANCEL, psErr::Llsdk(psErr::OPERATION_CANCELLED)},
        {GP_ERROR_NO_SPACE, psErr::Llsdk(psErr::DEVICE_MEMORY_FULL)},
        {GP_ERROR_CAMERA_BUSY, psErr::Llsdk(psErr::DEVICE_BUSY)},
        {GP_ERROR, psErr::Llsdk(psErr::INTERNAL_ERROR)},
    };
    for (const Case& c : cases) EXPECT_EQ(gpcam::ResultFromGp(c.gp), c.expected) << c.gp;
}

TEST(GpResult, NoCameraCodeReadsAsADiskFailureOfTheProgram) {
    // The program turns error numbers 163, 168 and 42 into disk messages.
    for (int gp = -1; gp >= -120; --gp) {
        uint32_t number = psErr::NumberOf(gpcam::ResultFromGp(gp));
        EXPECT_NE(number, 163u) << gp;
        EXPECT_NE(number, 168u) << gp;
        EXPECT_NE(number, 42u) << gp;
    }
}

TEST(GpResult, TextsSayWhatToDo) {
    // A claimed camera gets fixed advice in place of the library's message, while a full card
    // keeps that message within the text.
    EXPECT_EQ(gpcam::TextFromGp(GP_ERROR_IO_USB_CLAIM, "Could not claim interface"),
              gpcam::kCameraInUseText);
    EXPECT_NE(std::string(gpcam::kCameraInUseText).find("gio mount -s gphoto2"), std::string::npos);
    std::string text = gpcam::TextFromGp(GP_ERROR_NO_SPACE, "card full");
    EXPECT_NE(text.find("card full"), std::string::npos);
    EXPECT_EQ(gpcam::TextFromGp(GP_OK, "ignored"), "");
}

}  // namespace
