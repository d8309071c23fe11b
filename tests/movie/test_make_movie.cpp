// Movies made from pictures, read back frame by frame and as ffprobe sees
// them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "CRecordingProgress.h"
#include "MoviePictures.h"
#include "ReadMovieBack.h"
#include "movie/MakeMovie.h"
#include "support/CTempFolder.h"
#include "support/JpegFixtures.h"
#include "timelapse/SequenceRecordText.h"

namespace fs = std::filesystem;

namespace {

// A sequence record at `path` of the shots given, each a file of its
// folder (saved) or empty (missed), 30 seconds apart.
void WriteRecord(const std::string& path, const std::vector<std::string>& files) {
    // The stream closes when the function returns, so a test can hand the record to MakeMovie
    // straight away.
    std::ofstream out(path);
    out << kSequenceRecordHeader << "\n"
        << FormatStartRow({1797625810, int(files.size()), 30}) << "\n";
    for (size_t i = 0; i < files.size(); ++i) {
        CRecordedShot shot;
        shot.nShot = int(i) + 1;
        // For i = 2 the shot is number 3, due at 1797625870, released at 1797625871 and saved at
        // 1797625873. An empty name leaves the save time at 0 and the file list empty, and changes
        // the outcome.
        shot.tDue = 1797625810 + 30 * std::time_t(i);
        shot.tReleased = shot.tDue + 1;
        shot.tSaved = files[i].empty() ? 0 : shot.tDue + 3;
        if (!files[i].empty()) shot.files = {files[i]};
        shot.strOutcome = files[i].empty() ? "missed: not connected to camera" : "saved";
        out << FormatShotRow(shot) << "\n";
    }
}

// The fixture runs MakeMovie inside the test's own process. Pictures writes the sources, Request
// names an output in the temporary folder, and Make runs the request and leaves the reports in
// m_progress, the result in m_outcome and the reason for a failure in m_strError. Leftovers then
// shows what else is in the folder, which is how the tests catch temporary files and unwanted
// movies.
class MakeMovieTest : public ::testing::Test {
protected:
    // Names count from 1, so pictures[0] is IMG_0001.jpg. The last argument of WriteScenePicture
    // rises by 0.02 a picture, which takes twelve pictures from -1.00 to -0.78. A second call with
    // the same prefix writes over the first one's files.
    std::vector<std::string> Pictures(int count, uint32_t width, uint32_t height,
                                      const std::string& prefix = "IMG_") {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%04d.jpg", prefix.c_str(), i + 1);
            paths.push_back(m_folder / name);
            WriteScenePicture(paths.back(), width, height, -1.0 + 0.02 * i);
        }
        return paths;
    }
    // Starts with fresh reports and an empty error, so that a test with several calls sees only
    // the last one's. The fresh m_progress also drops anything a test has set in it beforehand.
    // m_outcome is not cleared here.
    CMovieVerdict Make(const CMovieRequest& request) {
        m_progress = CRecordingProgress{};
        m_strError.clear();
        return MakeMovie(request, m_progress, &m_outcome, &m_strError);
    }
    CMovieRequest Request(std::vector<std::string> sources, const std::string& output) {
        CMovieRequest request;
        request.sources = std::move(sources);
        request.output = m_folder / output;
        return request;
    }
    // Every file of the folder that is not a picture of the test's own.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
            const std::string name = entry.path().filename().string();
            // The text is looked for anywhere in the name, so a file with .jpg in the middle
            // counts as a picture as well. Records, movies and subfolders are all listed.
            if (name.find(".jpg") == std::string::npos && name.find(".crw") == std::string::npos)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempFolder m_folder;
    CRecordingProgress m_progress;
    CMovieOutcome m_outcome;
    std::string m_strError;
};

TEST_F(MakeMovieTest, AnMp4OfFilesPlaysEveryFrameAsH264) {
    const auto pictures = Pictures(12, 640, 480);
    const CMovieRequest request = Request(pictures, "out.mp4");
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(m_outcome.nFrames, 12u);
    EXPECT_EQ(m_outcome.nSkipped, 0u);
    EXPECT_EQ(m_progress.m_strEncoder, "libx264");
    EXPECT_EQ(m_progress.m_nPictures, 12u);
    ASSERT_FALSE(m_progress.m_progress.empty());
    // The last report must say that 12 of 12 are done, so a progress display ends at its full
    // count.
    EXPECT_EQ(m_progress.m_progress.back(), std::make_pair(size_t{12}, size_t{12}));

    const CProbedMovie probed = ProbeMovie(request.output);
    EXPECT_EQ(probed.nExitCode, 0);
    EXPECT_EQ(probed.strCodec, "h264");
    EXPECT_EQ(probed.nWidth, 640);
    EXPECT_EQ(probed.nHeight, 480);
    EXPECT_EQ(probed.strPixelFormat, "yuv420p");
    EXPECT_EQ(probed.nFrames, 12);
    const CMovieReadBack movie = ReadMovieBack(request.output);
    ASSERT_TRUE(movie.bOpened) << movie.strError;
    EXPECT_EQ(movie.Frames(), 12u);
    EXPECT_EQ(movie.nDecodeErrors, 0);
    // The pictures brighten through the sequence; so do the frames.
    EXPECT_GT(movie.lumaMeans.back(), movie.lumaMeans.front());
    // Only the movie itself is left; a temporary file not renamed or removed would be listed
    // beside it.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"out.mp4"});
}

TEST_F(MakeMovieTest, TheMp4HasItsIndexAtTheFrontForBrowsers) {
    const CMovieRequest request = Request(Pictures(4, 320, 240), "out.mp4");
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    const std::string bytes = CTempFolder::ReadFile(request.output);
    // moov is the MP4 box with the index and mdat the one with the frames. With moov first, a
    // browser can start to play before it has fetched the whole file.
    const size_t moov = bytes.find("moov");
    const size_t mdat = bytes.find("mdat");
    ASSERT_NE(moov, std::string::npos);
    ASSERT_NE(mdat, std::string::npos);
    EXPECT_LT(moov, mdat);
}

TEST_F(MakeMovieTest, AWebmIsVp9) {
    // The mixed case is deliberate: the extension has to be recognised whatever its capitals.
    const CMovieRequest request = Request(Pictures(6, 320, 240), "out.WebM");
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(m_progress.m_strEncoder, "libvpx-vp9");
    const CProbedMovie probed = ProbeMovie(request.output);
    EXPECT_EQ(probed.strCodec, "vp9");
    EXPECT_EQ(probed.nFrames, 6);
    EXPECT_EQ(probed.strPixelFormat, "yuv420p");
    const CMovieReadBack movie = ReadMovieBack(request.output);
    EXPECT_EQ(movie.strFormat, "matroska,webm");
    EXPECT_EQ(movie.Frames(), 6u);
    EXPECT_EQ(movie.nDecodeErrors, 0);
}

TEST_F(MakeMovieTest, AMovieFromARecordAndFromAFolder) {
    const auto pictures = Pictures(5, 320, 240);
    const std::string record = m_folder / "TimeLapse-20261218-203010.csv";
    // The third shot was missed: its picture (there on disk) is no shot.
    WriteRecord(record, {"IMG_0001.jpg", "IMG_0002.jpg", "", "IMG_0004.jpg", "IMG_0005.jpg"});
    // Five shots less the missed one make four frames.
    CMovieRequest request = Request({record}, "record.mp4");
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(ProbeMovie(request.output).nFrames, 4);

    // The folder now also holds the record and record.mp4. Five frames show that neither was taken
    // for a picture and that IMG_0003.jpg, which the record leaves out, was.
    request = Request({m_folder.Path()}, "folder.mp4");
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(ProbeMovie(request.output).nFrames, 5);
}

TEST_F(MakeMovieTest, PicturesThatCannotBeDecodedAreSkippedAndCounted) {
    auto pictures = Pictures(6, 320, 240);
    WriteBytes(pictures[0], {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'});  // the first one
    fixtures::Bytes cut = SceneJpeg(320, 240, 0);
    cut.resize(cut.size() / 2);
    // libjpeg only warns when the data ends early and fills in the rest, so a decoder has to treat
    // that warning as a failure for this picture to be skipped.
    WriteBytes(pictures[2], cut);  // cut short: half of it would be grey
    // This is IMG_0004.jpg, which only the record below names. A missing file from a record is
    // skipped, while one named directly fails the whole movie, as the next test shows.
    fs::remove(pictures[3]);       // gone since the record was written
    const std::string record = m_folder / "TimeLapse-20261218-203010.csv";
    WriteRecord(record, {"IMG_0004.jpg", "IMG_0005.jpg"});
    const std::string fifo = m_folder / "fifo.jpg";
    // Opening a FIFO for reading blocks until something opens it for writing, and nothing here
    // does, so a MakeMovie that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // never waited on
    // Then the folder: IMG_0001, 2, 3, 5 and 6 (a FIFO is no picture there).
    const std::vector<std::string> sources = {pictures[0], pictures[1], pictures[2],
                                              record,      fifo,        m_folder.Path()};
    ASSERT_EQ(Make(Request(sources, "out.mp4")), CMovieVerdict::kMade) << m_strError;
    // Three named files, two from the record, the FIFO and five from the folder make 11. The five
    // that decode are IMG_0002 and IMG_0005, both twice, and IMG_0006.
    EXPECT_EQ(m_progress.m_nPictures, 11u);
    EXPECT_EQ(m_outcome.nFrames, 5u);
    EXPECT_EQ(m_outcome.nSkipped, 6u);
    ASSERT_EQ(m_progress.m_skipped.size(), 6u);
    // In the order of the sources, with the two bad files of the folder listed a second time: a
    // picture reached by two sources is tried and reported twice. 0x6e 0x6f are the letters "no"
    // that the first file starts with.
    const std::pair<std::string, std::string> expected[] = {
        {pictures[0], "Not a JPEG file: starts with 0x6e 0x6f"},
        {pictures[2], "cut short (Premature end of JPEG file)"},
        {pictures[3], "No such file or directory"},
        {fifo, "not a regular file"},
        {pictures[0], "Not a JPEG file: starts with 0x6e 0x6f"},
        {pictures[2], "cut short (Premature end of JPEG file)"},
    };
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(m_progress.m_skipped[i], expected[i]) << i;
    // Skipped pictures count as done, so the progress reaches 11 although the movie has five
    // frames.
    EXPECT_EQ(m_progress.m_progress.back(), std::make_pair(size_t{11}, size_t{11}));
    EXPECT_EQ(ProbeMovie(m_folder / "out.mp4").nFrames, 5);
}

TEST_F(MakeMovieTest, ANamedPictureThatIsNotThereIsAnErrorBeforeAnythingIsWritten) {
    const auto pictures = Pictures(2, 64, 48);
    // The first picture is good, so the failure is due to the second one alone, and the empty list
    // below shows that no output was begun.
    EXPECT_EQ(Make(Request({pictures[0], m_folder / "IMG_0099.jpg"}, "out.mp4")),
              CMovieVerdict::kFailed);
    EXPECT_EQ(m_strError, m_folder / "IMG_0099.jpg" + ": No such file or directory");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(MakeMovieTest, NoPictureThatDecodesIsAFailureThatLeavesNothing) {
    const std::string junk = m_folder / "junk.jpg";
    WriteBytes(junk, {1, 2, 3});
    // The same file named twice counts as two pictures, in the message and in nSkipped.
    EXPECT_EQ(Make(Request({junk, junk}, "out.mp4")), CMovieVerdict::kFailed);
    EXPECT_EQ(m_strError, "none of the 2 pictures could be decoded");
    EXPECT_EQ(m_outcome.nSkipped, 2u);
    // The folder does not exist yet, so this is a missing source. Once it has been created, the
    // same request fails for another reason: a source that is there but holds no pictures.
    EXPECT_EQ(Make(Request({m_folder / "empty"}, "out.mp4")), CMovieVerdict::kFailed);
    fs::create_directory(m_folder / "empty");
    EXPECT_EQ(Make(Request({m_folder / "empty"}, "out.mp4")), CMovieVerdict::kFailed);
    EXPECT_EQ(m_strError, "no pictures to make a movie of");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{"empty"});
}

TEST_F(MakeMovieTest, ARawShotGivesTheJpegItCarries) {
    const std::string raw = m_folder / "IMG_0001.crw";
    WriteBytes(raw, RawShotCarrying(SceneJpeg(400, 300, 0)));
    const std::string empty = m_folder / "IMG_0002.crw";
    WriteBytes(empty, RawShotCarrying({1, 2, 3}));
    // The raw file with three bytes in place of a JPEG is skipped with a reason of its own, and
    // the other one still makes a movie of one frame.
    ASSERT_EQ(Make(Request({raw, empty}, "out.mp4")), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(m_outcome.nFrames, 1u);
    ASSERT_EQ(m_progress.m_skipped.size(), 1u);
    EXPECT_EQ(m_progress.m_skipped[0].second,
              "a raw file without a JPEG picture (heap entry 0x2007)");
    const CProbedMovie probed = ProbeMovie(m_folder / "out.mp4");
    // The size is that of the JPEG put inside the raw file.
    EXPECT_EQ(probed.nWidth, 400);
    EXPECT_EQ(probed.nHeight, 300);
}

TEST_F(MakeMovieTest, OddSizesAreMadeEvenAndOtherShapesFittedOnBlack) {
    const std::string odd = m_folder / "odd.jpg";
    // Both sides are odd, and yuv420p keeps its colour at half the width and height, so the movie
    // is made 320 x 242, one less on either side.
    WriteScenePicture(odd, 321, 243, 0);
    const std::string portrait = m_folder / "portrait.jpg";
    WriteScenePicture(portrait, 120, 240, 2);
    // The portrait stands between two landscape pictures, so the shape changes twice while the
    // frame size must stay the same. At the full height of 242 it would be about 121 wide, well
    // inside the 320.
    ASSERT_EQ(Make(Request({odd, portrait, odd}, "out.mp4")), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(m_outcome.nWidth, 320u);
    EXPECT_EQ(m_outcome.nHeight, 242u);
    const CProbedMovie probed = ProbeMovie(m_folder / "out.mp4");
    EXPECT_EQ(probed.nWidth, 320);
    EXPECT_EQ(probed.nHeight, 242);
    EXPECT_EQ(probed.nFrames, 3);
    const CMovieReadBack movie = ReadMovieBack(m_folder / "out.mp4");
    ASSERT_EQ(movie.Frames(), 3u);
    EXPECT_EQ(movie.nDecodeErrors, 0);
}

TEST_F(MakeMovieTest, LevelsBecomeLimitedRangeFromColourAndGreyPictures) {
    // Black, mid grey and white, as the camera's YCbCr and as a grey JPEG
    // (decoded to RGB first): the frames' luma above black is 0, 110, 219.
    std::vector<std::string> pictures;
    for (bool grey : {false, true}) {
        for (uint8_t level : {uint8_t{0}, uint8_t{128}, uint8_t{255}}) {
            fixtures::JpegOptions options;
            options.grayscale = grey;
            // The best quality keeps the compression from moving the levels by more than the
            // comparison below allows.
            options.quality = 100;
            pictures.push_back(m_folder /
                               ("level" + std::to_string(level) + (grey ? "grey" : "") + ".jpg"));
            WriteBytes(pictures.back(),
                       fixtures::EncodeJpeg(fixtures::UniformPixels(64, 48, level, level, level),
                                            64, 48, options));
        }
    }
    ASSERT_EQ(Make(Request(pictures, "out.mp4")), CMovieVerdict::kMade) << m_strError;
    const CMovieReadBack movie = ReadMovieBack(m_folder / "out.mp4");
    ASSERT_EQ(movie.Frames(), 6u);
    // Limited range spreads 0 to 255 over 219 steps above black, so level 128 gives 128 * 219 /
    // 255, about 109.9. White tells the ranges apart best: luma left in full range would read 255
    // - 16 = 239 there instead of 219, while mid grey would read 112, within the tolerance.
    const double expected[] = {0, 128 * 219.0 / 255, 219, 0, 128 * 219.0 / 255, 219};
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(movie.lumaMeans[i], expected[i], 2.5) << i;
}

TEST_F(MakeMovieTest, ASizeAskedForIsTheBoxTheMovieFitsIn) {
    CMovieRequest request = Request(Pictures(3, 400, 300), "out.mp4");
    // The box allows a scale of 2.5 across and 2 down. The smaller one counts, so 400 x 300
    // becomes 800 x 600: pictures are enlarged to meet the box, but not stretched to fill it.
    request.nBoxWidth = 1000;
    request.nBoxHeight = 600;
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    const CProbedMovie probed = ProbeMovie(request.output);
    EXPECT_EQ(probed.nWidth, 800);
    EXPECT_EQ(probed.nHeight, 600);
}

TEST_F(MakeMovieTest, AnExistingMovieIsReplacedOnlyWhenAsked) {
    const std::string output = m_folder / "out.mp4";
    WriteBytes(output, {'o', 'l', 'd'});
    CMovieRequest request = Request(Pictures(3, 320, 240), "out.mp4");
    EXPECT_EQ(Make(request), CMovieVerdict::kFailed);
    EXPECT_EQ(m_strError, output + ": exists; use --force to replace it");
    // The refusal has to come before the output is opened for writing, or the old content would be
    // gone.
    EXPECT_EQ(CTempFolder::ReadFile(output), "old");
    request.bReplace = true;
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(ProbeMovie(output).nFrames, 3);
    // Never over what is not a regular file, not even when asked.
    fs::remove(output);
    // bReplace is still set from above, so this failure comes from the kind of thing in the way
    // and not from a missing permission to replace it.
    fs::create_directory(output);
    EXPECT_EQ(Make(request), CMovieVerdict::kFailed);
    EXPECT_NE(m_strError.find("is not a regular file"), std::string::npos) << m_strError;
}

TEST_F(MakeMovieTest, AStoppedMovieLeavesNothing) {
    CMovieRequest request = Request(Pictures(20, 320, 240), "out.mp4");
    // Stops early and about halfway through the 20 pictures. The request does not ask to replace,
    // so the second round also relies on the first having left no movie.
    for (int after : {1, 10}) {
        m_progress = CRecordingProgress{};
        m_progress.m_nStopAfter = after;
        // Called directly because Make would put a fresh CRecordingProgress in place and lose
        // m_nStopAfter.
        EXPECT_EQ(MakeMovie(request, m_progress, &m_outcome, &m_strError), CMovieVerdict::kStopped);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(MakeMovieTest, RequestsThatCannotBeMadeSayWhy) {
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(CMovieRequest&);
        std::string error;
    };
    // The frame rates are the first ones outside 1 to 240, and the sizes break the limits with one
    // side only. Adding .avi makes the name out.mp4.avi, so it is the last extension that has to
    // decide.
    const Case cases[] = {
        {[](CMovieRequest& r) { r.nFps = 0; }, "--fps 0: from 1 to 240 frames a second"},
        {[](CMovieRequest& r) { r.nFps = 241; }, "--fps 241: from 1 to 240 frames a second"},
        {[](CMovieRequest& r) {
             r.nBoxWidth = 1;
             r.nBoxHeight = 100;
         },
         "--size: from 2x2 to 8192x8192"},
        {[](CMovieRequest& r) {
             r.nBoxWidth = 9000;
             r.nBoxHeight = 100;
         },
         "--size: from 2x2 to 8192x8192"},
        {[](CMovieRequest& r) { r.output += ".avi"; },
         "a movie is an .mp4 (H.264) or a .webm (VP9) file"},
        {[](CMovieRequest& r) { r.sources.clear(); }, "no pictures named"},
        {[](CMovieRequest& r) { r.strFrom = "noon"; }, "--from noon: not a time"},
    };
    const auto pictures = Pictures(1, 64, 48);
    for (const Case& c : cases) {
        // A new request for every case, so that one case's change does not carry over into the
        // next.
        CMovieRequest request = Request(pictures, "out.mp4");
        c.change(request);
        // kUsage, not kFailed: the request itself is wrong, whatever the pictures are like.
        EXPECT_EQ(Make(request), CMovieVerdict::kUsage) << c.error;
        EXPECT_NE(m_strError.find(c.error), std::string::npos) << m_strError;
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(MakeMovieTest, FromAndToKeepThePicturesTakenBetween) {
    const auto pictures = Pictures(4, 64, 48);
    // No Exif date in these: the file's time tells.
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The file clock may count from another epoch than the system clock, so the time is
        // converted rather than cast.
        const auto when = fs::file_time_type::clock::from_sys(
            std::chrono::system_clock::from_time_t(1797625810 + 60 * std::time_t(i)));
        fs::last_write_time(pictures[i], when);
    }
    CMovieRequest request = Request(pictures, "out.mp4");
    // The files are dated 20:30:10, 20:31:10, 20:32:10 and 20:33:10. The limits fall exactly on
    // the second and third, and two frames show that both ends are included.
    request.strFrom = "2026-12-18T20:31:10+00:00";
    request.strTo = "2026-12-18T20:32:10+00:00";
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(m_outcome.nFrames, 2u);
    request.strFrom = "2027-01-01";
    // An empty limit is no limit, so this asks for everything from 2027 on, and all the pictures
    // are from December 2026.
    request.strTo = "";
    // out.mp4 exists by now and would be refused for that, so another name is needed to reach the
    // failure meant here.
    request.output = m_folder / "none.mp4";
    EXPECT_EQ(Make(request), CMovieVerdict::kFailed);
    EXPECT_EQ(m_strError, "no pictures between --from and --to");
}

TEST_F(MakeMovieTest, AnOutputWhoseNameLooksLikeAnotherAddressIsAFile) {
    // libavformat reads a name such as pipe:1 as standard output and not as a file. As part of the
    // path it must stay a plain folder name, and the two frames read back from that path show that
    // the movie went there.
    fs::create_directory(m_folder / "pipe:1");
    CMovieRequest request = Request(Pictures(2, 64, 48), "pipe:1/out.mp4");
    ASSERT_EQ(Make(request), CMovieVerdict::kMade) << m_strError;
    EXPECT_EQ(ProbeMovie(request.output).nFrames, 2);
}

}  // namespace
