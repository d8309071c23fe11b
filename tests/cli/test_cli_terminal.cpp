// Texts of outside origin (a camera's owner, Exif fields, file names) reach
// the terminal made safe: no C0 or C1 control, no bare 0x9B, no escape
// sequence and no bidirectional override or isolate, on stdout or stderr.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CChildProcess.h"
#include "CCliWorld.h"
#include "ExifBuilder.h"
#include "platform/CRegKey.h"
#include "platform/Registry.h"
#include "simcam/SimConfig.h"
#include "support/JpegFixtures.h"

namespace {

constexpr auto npos = std::string::npos;

// A hostile text: a window-title OSC ended by BEL, CSI as UTF-8 and as a
// bare byte, a carriage return, DEL, and the right-to-left override and a
// first-strong isolate.
const std::string kHostile =
    "Canon\x1b]0;owned\x07 G2\xC2\x9B"
    "31m\x9B"
    "2J\rX\x7F\xE2\x80\xAE"
    "gpj.exe\xE2\x81\xA6!";

// Where `text` would command a terminal, or "" when it would not.
std::string UnsafeAt(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        const bool c0 = byte < 0x20 && byte != '\n' && byte != '\t';
        const bool c1 = byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F);
        const bool bidi = byte == 0xE2 && ((next == 0x80 && third >= 0xAA && third <= 0xAE) ||
                                           (next == 0x81 && third >= 0xA6 && third <= 0xA9));
        // A byte 0x80-0x9F that no lead byte before it accounts for.
        bool bare = false;
        if (byte >= 0x80 && byte <= 0x9F) {
            size_t lead = i;
            while (lead > 0 && lead + 3 > i &&
                   (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
                --lead;
            bare = (static_cast<unsigned char>(text[lead]) & 0xC0) != 0xC0;
        }
        if (c0 || c1 || bidi || bare)
            return "byte " + std::to_string(i) + " (0x" + std::to_string(byte) + ") of:\n" + text;
    }
    return "";
}

void ExpectSafe(const CChildResult& run) {
    EXPECT_EQ(UnsafeAt(run.strOut), "") << "stdout";
    EXPECT_EQ(UnsafeAt(run.strErr), "") << "stderr";
}

TEST(CliTerminal, ExifTextsAndFileNamesOfOutsideOriginReachTheTerminalSafe) {
    CCliWorld world;
    fixtures::ExifBuilder exif(false);
    exif.Ascii(fixtures::ExifIfd::kIfd0, 272, kHostile);  // the camera model
    fixtures::JpegOptions options;
    options.app1.push_back(exif.App1Payload());
    const std::string picture = world.Home() + "/IMG_0001.jpg";
    const std::string hostileName = world.Home() + "/IMG\x1b[2J\xE2\x80\xAE.jpg";
    for (const std::string& path : {picture, hostileName}) {
        std::ofstream out(path, std::ios::binary);
        const auto bytes = fixtures::EncodeJpeg(fixtures::NoisePixels(32, 24), 32, 24, options);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string missing = world.Home() +
                                "/gone\x9B"
                                "1m.jpg";

    // Two pictures (each named in a heading), one missing (named in an error).
    const CChildResult info = world.Run({"info", picture, hostileName, missing});
    EXPECT_EQ(info.nExitCode, 1) << info.strErr;
    ExpectSafe(info);
    EXPECT_NE(info.strOut.find("Canon?]0;owned? G2?31m?2J?X??gpj.exe?!"), npos) << info.strOut;
    EXPECT_NE(info.strOut.find("==> " + world.Home() + "/IMG?[2J?.jpg <=="), npos) << info.strOut;
    EXPECT_NE(info.strErr.find("/gone?1m.jpg"), npos) << info.strErr;
    const CChildResult histogram = world.Run({"histogram", hostileName + ".none"});
    ExpectSafe(histogram);
    // Usage errors quote what was typed.
    for (const std::vector<std::string>& typed :
         {std::vector<std::string>{"inf\x1b[31mo"}, std::vector<std::string>{"info", "--x\x9b"}}) {
        const CChildResult usage = world.Run(typed);
        EXPECT_EQ(usage.nExitCode, 2);
        ExpectSafe(usage);
    }
}

// The simulated camera's owner, as another program may have stored it,
// comes back in each picture's Exif and in camera show.
TEST(CliTerminal, ACamerasOwnerReachesTheTerminalSafe) {
    CCliWorld world;
    ASSERT_TRUE(world.MakeCameraInstant());
    {
        platform::CScopedRegistry registry({"", world.UserHive()});
        platform::CRegKey key;
        ASSERT_EQ(key.Create(platform::HKEY_CURRENT_USER, simcam::kConfigKeyPath,
                             platform::KEY_ALL_ACCESS),
                  platform::ERROR_SUCCESS);
        ASSERT_TRUE(key.WriteText("Owner",
                                  "Ann\x1b[8m\xC2\x9D\xE2\x80\xAE"
                                  "Bob"));
    }
    const CChildResult show = world.Run({"camera", "show"});
    EXPECT_EQ(show.nExitCode, 0) << show.strErr;
    ExpectSafe(show);
    EXPECT_NE(show.strOut.find("owner: Ann?[8m??Bob\n"), npos) << show.strOut;

    const CChildResult capture = world.Run({"capture"});
    ASSERT_EQ(capture.nExitCode, 0) << capture.strErr;
    ExpectSafe(capture);
    const CChildResult info = world.Run({"info", world.Home() + "/" + InToday("IMG_0001.jpg")});
    EXPECT_EQ(info.nExitCode, 0) << info.strErr;
    ExpectSafe(info);
    EXPECT_NE(info.strOut.find("Owner: Ann?[8m??Bob"), npos) << info.strOut;
}

}  // namespace
