// The Shots window's movie of the pictures chosen: made by the command
// line beside the program, oldest first, and stopped without a trace.
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/CShotsDlg.h"
#include "support/CTempFolder.h"
#include "support/qt/CWindowTest.h"

namespace {

namespace fs = std::filesystem;

// Each test writes pictures, sets m_strOutput, calls Show() and works the movie button. The
// chooser stands in for the save dialog and reads m_strOutput when it is asked, so a test can
// change the answer between clicks; an empty one means the user declined.
class ShotsMovieTest : public CWindowTest {
protected:
    // IMG_0001.jpg ... each a second older than the next, as shots are.
    std::vector<std::string> WritePictures(int count, int width = 160, int height = 120) {
        std::vector<std::string> paths;
        const QDateTime first = QDateTime::fromSecsSinceEpoch(1797625810);
        for (int i = 0; i < count; ++i) {
            QImage image(width, height, QImage::Format_RGB888);
            image.fill(QColor(40 + i % 200, 90, 160));
            char name[20];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
            paths.push_back(m_folder / name);
            EXPECT_TRUE(image.save(QString::fromStdString(paths.back()), "JPEG"));
            // Opened again because setFileTime() needs an open file, and only after save(), whose
            // writing would set a time of its own. These times give the pictures their order.
            QFile file(QString::fromStdString(paths.back()));
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(first.addSecs(i), QFileDevice::FileModificationTime);
        }
        return paths;
    }
    void Show() {
        m_shots.SetOutputChooser([this](const std::string& suggested) {
            m_strSuggested = suggested;
            return m_strOutput;
        });
        m_shots.show();
        m_shots.Refresh();
    }
    void ClickMovie() {
        QTest::mouseClick(m_shots.findChild<QPushButton*>("shotsMakeMovie"), Qt::LeftButton);
    }
    // qWaitFor() keeps the event loop running, so the end of the movie can be noticed; after
    // 120000 ms, two minutes, it gives up and returns false.
    bool WaitForMovie() {
        return QTest::qWaitFor([this] { return !m_shots.MakingMovie(); }, 120000);
    }
    // Everything but the pictures: a finished movie or anything left over from an unfinished one.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path()))
            if (entry.path().extension() != ".jpg") names.push_back(entry.path().filename());
        return names;
    }

    CTempFolder m_folder;
    // Declared after m_folder, which its first function reads, and so destroyed before it.
    CShotsDlg m_shots{[this] { return m_folder.Path(); }, [](const std::string&) {}};
    std::string m_strOutput;
    std::string m_strSuggested;
};

TEST_F(ShotsMovieTest, TheChosenPicturesBecomeAMovieOldestFirst) {
    const std::vector<std::string> pictures = WritePictures(3);
    m_strOutput = m_folder / "chosen.mp4";
    Show();
    ASSERT_EQ(m_shots.Shown(), (std::vector<std::string>{pictures[2], pictures[1], pictures[0]}));
    // None selected: every picture.
    EXPECT_EQ(m_shots.MoviePictures(), pictures);
    // The list shows the newest first, so rows 0 and 2 are pictures[2] and pictures[0];
    // MoviePictures() gives them back oldest first.
    m_shots.List().item(0)->setSelected(true);
    m_shots.List().item(2)->setSelected(true);
    EXPECT_EQ(m_shots.MoviePictures(), (std::vector<std::string>{pictures[0], pictures[2]}));

    ClickMovie();
    EXPECT_EQ(m_strSuggested, m_folder / "movie.mp4");
    EXPECT_TRUE(m_shots.MakingMovie());
    EXPECT_EQ(m_shots.MovieStatus(), "Making chosen.mp4 of 2 pictures...");
    EXPECT_EQ(m_shots.findChild<QPushButton*>("shotsMakeMovie")->text().toStdString(), "Stop");
    ASSERT_TRUE(WaitForMovie());
    // Two frames at 25 fps last 0.08 seconds, which the status rounds to 0.1.
    EXPECT_EQ(m_shots.MovieStatus(),
              "Wrote " + m_strOutput + ": 2 frames, 160 x 120, 0.1 secs at 25 fps");
    EXPECT_GT(fs::file_size(m_strOutput), 0u);
    EXPECT_EQ(m_shots.findChild<QPushButton*>("shotsMakeMovie")->text().toStdString(),
              "Make movie...");
}

TEST_F(ShotsMovieTest, AMovieThatCannotBeMadeSaysWhyAndDecliningMakesNone) {
    WritePictures(2);
    m_strOutput = "";  // the user closes the save dialog
    Show();
    ClickMovie();
    EXPECT_FALSE(m_shots.MakingMovie());
    EXPECT_EQ(m_shots.MovieStatus(), "");

    // A name with an ending that cannot be made leads to a status that gives the reason, and
    // Files() then shows that no partly written movie remains.
    m_strOutput = m_folder / "movie.gif";
    ClickMovie();
    ASSERT_TRUE(WaitForMovie());
    EXPECT_EQ(m_shots.MovieStatus(),
              m_strOutput + ": a movie is an .mp4 (H.264) or a .webm (VP9) file");
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

TEST_F(ShotsMovieTest, StopLeavesNothingBehind) {
    // Enough large pictures that the movie is still being made at the second click, which would
    // otherwise ask for a new one.
    WritePictures(150, 1280, 960);
    m_strOutput = m_folder / "long.mp4";
    Show();
    ClickMovie();
    ASSERT_TRUE(m_shots.MakingMovie());
    ClickMovie();  // the button says Stop now
    ASSERT_TRUE(WaitForMovie());
    EXPECT_EQ(m_shots.MovieStatus(), "Stopped: no movie was written.");
    EXPECT_EQ(Files(), std::vector<std::string>{});
}

}  // namespace
