// ShowHelp: beside the executable first, then the data folder, else a box
// naming the path tried; without a desktop program for HTML, the program's
// own help window.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <filesystem>
#include <fstream>

#include "CRecordingOpener.h"
#include "app/CHelp.h"
#include "app/CHelpWindow.h"
#include "support/CIsolatedEnvironment.h"
#include "support/CRecordingMessageBox.h"
#include "support/RunUnprivileged.h"
#include "support/qt/CQtTestApplication.h"

namespace {

// Runs CHelp against a private folder tree, with recorders standing in for the desktop opener and
// the message box, so a test can read which path was tried and what the user was told. The fixture
// creates both search folders but leaves them empty; a test writes the files it needs, calls
// ShowHelp and then inspects the recorders. Clearing opener.succeed sends ShowHelp on to the
// program's own window. The last test does without the fixture and reads the real guide beside the
// test executable.
class Help : public ::testing::Test {
protected:
    Help() {
        TestApp();
        std::filesystem::create_directories(Bin());
        std::filesystem::create_directories(Data());
        help.SetFolders(Bin().string(), Data().string());
    }
    std::filesystem::path Bin() const { return home.Root() + "/bin"; }
    std::filesystem::path Data() const { return home.Root() + "/share/shotlinker"; }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before ShowHelp looks for it.
    static void Touch(const std::filesystem::path& path) { std::ofstream(path) << "<html></html>"; }

    CIsolatedEnvironment home;
    CRecordingMessageBox box;
    CRecordingOpener opener;
    // Must stay below box and opener: members are built in this order and destroyed in reverse, so
    // both recorders exist before help receives them and outlive it.
    CHelp help{box, opener};
};

TEST_F(Help, OpensTheFileBesideTheExecutableFirst) {
    Touch(Bin() / "ShotLinker.htm");
    Touch(Data() / "ShotLinker.htm");
    help.ShowHelp();
    // Both copies exist, so a list of exactly one path shows that the search stops at its first
    // hit as well as where it starts.
    EXPECT_EQ(opener.opened, std::vector<std::string>{(Bin() / "ShotLinker.htm").string()});
    EXPECT_TRUE(box.boxes.empty());
}

TEST_F(Help, FallsBackToTheDataFolder) {
    Touch(Data() / "ShotLinker.htm");
    help.ShowHelp();
    EXPECT_EQ(opener.opened, std::vector<std::string>{(Data() / "ShotLinker.htm").string()});
}

TEST_F(Help, MissingFileNamesTheFullPath) {
    std::filesystem::create_directories(Bin() / "ShotLinker.htm");  // a folder is no help file
    help.ShowHelp();
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(box.boxes.size(), 1u);
    EXPECT_EQ(box.boxes[0].strText,
              "Unable to find HTML help file:\n" + (Bin() / "ShotLinker.htm").string());
    EXPECT_EQ(box.boxes[0].strCaption, "ShotLinker");
    EXPECT_EQ(box.boxes[0].icon, platform::MbIcon::Stop);
}

TEST_F(Help, WithoutAProgramForItTheProgramsOwnWindowShowsIt) {
    {
        std::ofstream(Bin() / "ShotLinker.htm")
            << "<html><head><title>Guide</title></head><body><h1>Release</h1>"
               "<p id=\"x\">Press it.</p></body></html>";
    }
    opener.succeed = false;
    help.ShowHelp();
    EXPECT_TRUE(box.boxes.empty());
    ASSERT_NE(help.HelpWindow(), nullptr);
    EXPECT_TRUE(help.HelpWindow()->isVisible());
    EXPECT_EQ(help.HelpWindow()->windowTitle().toStdString(), "Guide");
    // Plain text has the tags stripped, so a hit means the body was rendered, not just loaded as
    // source.
    EXPECT_NE(help.HelpWindow()->Browser().toPlainText().toStdString().find("Press it."),
              std::string::npos);

    // Asked again, the same window comes back.
    CHelpWindow* window = help.HelpWindow();
    // Closing may only hide the window: the pointer is compared and used again below, and a window
    // that deleted itself on close would leave it dangling.
    window->close();
    help.ShowHelp();
    EXPECT_EQ(help.HelpWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Help, AFileThatCannotBeReadIsSaid) {
    Touch(Bin() / "ShotLinker.htm");
    // The file still exists, so the look-up finds it, and only the reading fails. That is why the
    // text expected below says "open" and not "find".
    std::filesystem::permissions(Bin() / "ShotLinker.htm", std::filesystem::perms::none);
    opener.succeed = false;
    // Root reads any file: the look-up runs as an ordinary user.
    RunUnprivileged(home.Root(), [&] {
        help.ShowHelp();
        // Inside a lambda ASSERT leaves only the lambda, which is enough to keep boxes[0] from
        // being read when the list is empty.
        ASSERT_EQ(box.boxes.size(), 1u);
        EXPECT_EQ(box.boxes[0].strText,
                  "Unable to open HTML help file:\n" + (Bin() / "ShotLinker.htm").string());
    });
}

TEST(HelpFile, IsBuiltBesideTheProgramsAndIsAUserGuide) {
    // The build copies the guide next to the executables, where ShowHelp looks.
    const std::filesystem::path path =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ShotLinker.htm";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    for (const char* topic : {"<title>", "Release", "Preview", "V1Azudar", "dosdevices",
                              "Histogram", "Time Lapse", "More Settings", "Register for camera"}) {
        EXPECT_NE(text.find(topic), std::string::npos) << topic;
    }
}

}  // namespace
