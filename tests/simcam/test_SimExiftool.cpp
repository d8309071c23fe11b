// An outside reader's view of the simulator's files: exiftool reads the
// JPEG, the thumbnail and the CRW of released shots and reports what the
// block asked for, and extracts the JPEG embedded in the raw file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "SimTestSupport.h"

using namespace simtest;

namespace {

// Takes shots with the simulated camera, saves the fetched files to the test folder and compares
// what exiftool says about them with the settings used. Shoot makes the files and must run first;
// Report then runs exiftool on one of them through RunCommand and SplitTabs, and ExpectShotReport
// checks the fields. If the command cannot be started its output is empty, which gives no fields
// and fails the field count. The tests need a shell with exiftool on its path.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The line end is stripped first, or the last field would read "-" plus a newline and never equal
// "-".
std::vector<std::string> SplitTabs(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before exiftool opens it.
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class SimExiftoolTest : public CSimCameraTest {
protected:
    void SetUp() override {
        // The base fixture goes first. A fatal failure in SetUp keeps the test body from running,
        // so a missing exiftool is reported once and clearly.
        CSimCameraTest::SetUp();
        ASSERT_EQ(std::system("exiftool -ver > /dev/null 2>&1"), 0)
            << "exiftool is missing (Debian package libimage-exiftool-perl)";
    }

    // A manual shot at 1/125 s, f/5.6, ISO 200, tungsten, in the given format.
    void Shoot(uint8_t format, uint8_t quality, uint8_t size) {
        ConnectInReleaseMode();
        psReleaseParams block = GetBlock();
        block.nShootingMode = block.nShootingMode2 = psShootingMode::kManual;
        block.nTv = kTvCodes[31];
        block.nAv = kAvCodes[10];
        block.nIso = kIsoCodes[2];
        block.nWhiteBalance = psWhiteBalance::kTungsten;
        block.nImageFormat = format;
        block.nJpegQuality = quality;
        block.nImageSize = size;
        SetBlock(block);
        // The fetches below take their picture values from the events of this release, so it has
        // to finish first.
        ASSERT_TRUE(ReleaseAndWait());
        CMemorySink thumb, full;
        ASSERT_EQ(Fetch(1, FindEvent(psEvent::kThumbnailOnRelease)->data.dw[0], thumb), 0u);
        ASSERT_EQ(Fetch(2, FindEvent(psEvent::kFullViewOnRelease)->data.dw[0], full), 0u);
        m_strThumb = m_env.Folder() / "IMG_0001.thm";
        m_strFull =
            m_env.Folder() / (format == psImageFormat::kRaw ? "IMG_0001.crw" : "IMG_0001.jpg");
        Save(m_strThumb, thumb.bytes);
        Save(m_strFull, full.bytes);
    }

    // Model, exposure time, f-number, ISO, white balance, quality, width,
    // height and any warning, as exiftool reports them.
    std::vector<std::string> Report(const std::string& file, const std::string& widthTag,
                                    const std::string& heightTag) {
        // The # suffix asks for plain numbers: 0.008 and not "1/125", which atof would read as 1.
        // With -T a missing tag prints as "-", so the fields keep their positions.
        std::string command =
            "exiftool -T -Model -ExposureTime# -FNumber# -Canon:CameraISO "
            "-Canon:WhiteBalance -Canon:Quality -" +
            widthTag + " -" + heightTag + " -Warning '" + file + "'";
        return SplitTabs(RunCommand(command));
    }

    std::string m_strThumb, m_strFull;
};

void ExpectShotReport(const std::vector<std::string>& r, const char* quality, const char* width,
                      const char* height) {
    // Fatal, so that a short report is not indexed past its end. The order of the fields is that
    // of the tags in Report.
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0], "Canon PowerShot G2");
    // The margin allows for rounding in the stored value but not for a neighbouring speed: 1/125
    // is 0.008, while 1/160 is 0.00625 and 1/100 is 0.010.
    EXPECT_NEAR(std::atof(r[1].c_str()), 1.0 / 125, 0.0002) << r[1];
    EXPECT_NEAR(std::atof(r[2].c_str()), 5.6, 0.05) << r[2];
    EXPECT_EQ(r[3], "200");
    EXPECT_EQ(r[4], "Tungsten");
    EXPECT_EQ(r[5], quality);
    EXPECT_EQ(r[6], width);
    EXPECT_EQ(r[7], height);
    EXPECT_EQ(r[8], "-") << "exiftool warns: " << r[8];
}

TEST_F(SimExiftoolTest, ReadsTheJpegAndItsThumbnail) {
    Shoot(psImageFormat::kJpeg, psQuality::kSuperfine, psImageSize::kMedium);
    // The size is checked twice, first as the JPEG data itself has it and then as the Exif tags
    // state it.
    ExpectShotReport(Report(m_strFull, "File:ImageWidth", "File:ImageHeight"), "Superfine", "1600",
                     "1200");
    ExpectShotReport(Report(m_strFull, "ExifImageWidth", "ExifImageHeight"), "Superfine", "1600",
                     "1200");
    // The thumbnail has its own pixel size but still reports the quality of the full picture.
    ExpectShotReport(Report(m_strThumb, "File:ImageWidth", "File:ImageHeight"), "Superfine", "160",
                     "120");
}

TEST_F(SimExiftoolTest, ReadsTheRawFileAndExtractsItsEmbeddedJpeg) {
    Shoot(psImageFormat::kRaw, psQuality::kRaw, psImageSize::kLarge);
    ExpectShotReport(Report(m_strFull, "CanonRaw:ImageWidth", "CanonRaw:ImageHeight"), "RAW",
                     "2272", "1704");
    EXPECT_EQ(SplitTabs(RunCommand("exiftool -T -FileType '" + m_strFull + "'")),
              std::vector<std::string>{"CRW"});
    std::string embedded = m_env.Folder() / "embedded.jpg";
    // The -b option writes the embedded JPEG as raw bytes, which the shell redirects into a file.
    ASSERT_EQ(
        std::system(("exiftool -b -JpgFromRaw '" + m_strFull + "' > '" + embedded + "'").c_str()),
        0);
    std::ifstream in(embedded, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    DecodedJpeg decoded;
    // Decoding proves that the extracted bytes are a usable JPEG of full size, not just that the
    // tag exists.
    ASSERT_TRUE(DecodeJpeg(jpeg, &decoded));
    EXPECT_EQ(decoded.width, 2272u);
    EXPECT_EQ(decoded.height, 1704u);
    ExpectShotReport(Report(embedded, "ExifImageWidth", "ExifImageHeight"), "RAW", "2272", "1704");
}

}  // namespace
