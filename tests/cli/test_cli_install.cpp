// An install into a temporary prefix: the files land where the desktop and
// the programs look for them, and the installed command line runs from
// there with the data of the installed tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CCliWorld.h"
#include "support/CTempFolder.h"

namespace fs = std::filesystem;

namespace {

uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

TEST(Install, InstalledTreeHoldsEveryFileAndRuns) {
    CCliWorld world;
    const fs::path prefix = fs::path(world.Root()) / "prefix";
    const CChildResult install = world.RunProgram(
        SHOTLINKER_CMAKE,
        {"--install", SHOTLINKER_BUILD_DIR, "--strip", "--prefix", prefix.string()});
    ASSERT_EQ(install.nExitCode, 0) << install.strOut << install.strErr;

    std::vector<std::string> expected = {
        "bin/shotlinker-cli",
        "share/shotlinker/machine.hive",
        "share/shotlinker/ShotLinker.htm",
        "share/applications/shotlinker.desktop",
        "share/icons/hicolor/48x48/apps/shotlinker.png",
        "share/icons/hicolor/scalable/apps/shotlinker.svg",
        "share/metainfo/com.orvalentsystems.ShotLinker.metainfo.xml",
        "share/man/man1/shotlinker.1",
        "share/man/man1/shotlinker-cli.1",
        "share/bash-completion/completions/shotlinker-cli",
        "share/doc/shotlinker/LICENSE",
        SHOTLINKER_MODULE_INSTALL_DIR "/gpcam.so",
    };
    if (fs::exists(fs::path(SHOTLINKER_BUILD_DIR) / "bin/shotlinker"))
        expected.push_back("bin/shotlinker");
    for (const std::string& file : expected)
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // Installed stripped: the symbol table's section is gone.
    const std::string binary = CTempFolder::ReadFile(prefix / "bin/shotlinker-cli");
    EXPECT_EQ(binary.substr(0, 4),
              "\x7f"
              "ELF");
    EXPECT_EQ(binary.find(std::string(".symtab\0", 8)), std::string::npos);

    const std::string entry =
        CTempFolder::ReadFile(prefix / "share/applications/shotlinker.desktop");
    for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Exec=shotlinker\n",
                             "Icon=shotlinker\n", "Name=ShotLinker\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    const std::string png =
        CTempFolder::ReadFile(prefix / "share/icons/hicolor/48x48/apps/shotlinker.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(BigEndian32(png, 16), 48u);  // IHDR width
    EXPECT_EQ(BigEndian32(png, 20), 48u);  // and height

    // The installed program finds the installed machine hive: the camera is
    // identified among its installed models (an unknown model would bring
    // the "Warning" box and the 128-step slider).
    const std::string cli = (prefix / "bin/shotlinker-cli").string();
    ASSERT_TRUE(world.MakeCameraInstant(cli));
    const CChildResult run = world.RunProgram(cli, {"capture"});
    EXPECT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(run.strErr.find("Warning:"), std::string::npos) << run.strErr;
    EXPECT_NE(run.strOut.find("zoom 10 of 10"), std::string::npos) << run.strOut;
    EXPECT_EQ(world.FilesInHome(),
              std::vector<std::string>{"V1Azudar/" + TodaysFolder() + "/IMG_0001.jpg"});
}

}  // namespace
