// The day's movie on the station's page: named in the day's shots once it
// is made, and served a piece at a time, ranges too, from below the
// station's folder only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CFakeStation.h"
#include "CWebTestClient.h"
#include "support/CTempFolder.h"
#include "web/CWebServer.h"

namespace fs = std::filesystem;

namespace {

// The fake station, with each day's movie where the real station makes it.
class CStationWithMovies : public CFakeStation {
public:
    using CFakeStation::CFakeStation;
    // Gives the path relative to the picture folder: 2026-01-04 becomes
    // 2026/01/04/Station-20260104.mp4. The day is cut by position, and substr throws on a text
    // shorter than eight characters, so callers must pass a full day. A day whose file is not
    // there yet gives nullopt.
    std::optional<std::string> MoviePath(const std::string& day) const override {
        const std::string relative = day.substr(0, 4) + "/" + day.substr(5, 2) + "/" +
                                     day.substr(8, 2) + "/Station-" + day.substr(0, 4) +
                                     day.substr(5, 2) + day.substr(8, 2) + ".mp4";
        if (!fs::is_regular_file(PictureFolder() + "/" + relative)) return std::nullopt;
        return relative;
    }
};

// Starts a server on a free port (port 0) and points the client at the port it really got, so
// Port() is read after Start. One shot is taken, but no movie is made: a test that wants one calls
// WriteMovie.
class WebMovie : public ::testing::Test {
protected:
    void SetUp() override {
        CWebConfig config;
        config.nPort = 0;
        config.strToken = "0123456789abcdef0123456789abcdef";
        m_pServer = std::make_unique<CWebServer>(m_station, config);
        std::string error;
        ASSERT_TRUE(m_pServer->Start(&error)) << error;
        m_pClient = std::make_unique<CWebTestClient>(config.strHost, m_pServer->Port());
        m_strDay = m_station.Today();
        m_station.Shoot(std::time(nullptr));
    }
    void TearDown() override { m_pServer->Stop(); }
    // A movie of `size` bytes of a pattern, where the station puts the day's.
    std::string WriteMovie(size_t size) {
        std::string bytes(size, '\0');
        // The i / 251 term shifts the pattern, which would otherwise repeat after 256 bytes: byte
        // 0 is 0 but byte 256 is 1. A piece sent from a nearby wrong offset therefore shows.
        for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7 + i / 251) & 0xff);
        const std::string folder = m_folder.Path() + "/" + m_strDay.substr(0, 4) + "/" +
                                   m_strDay.substr(5, 2) + "/" + m_strDay.substr(8, 2);
        fs::create_directories(folder);
        std::ofstream(folder + "/Station-" + m_strDay.substr(0, 4) + m_strDay.substr(5, 2) +
                          m_strDay.substr(8, 2) + ".mp4",
                      std::ios::binary)
            << bytes;
        return bytes;
    }

    // The order of these members matters: m_station needs m_folder's path, and destruction runs
    // backwards, so client and server go before the station and its folder.
    CTempFolder m_folder;
    CStationWithMovies m_station{m_folder.Path()};
    std::unique_ptr<CWebServer> m_pServer;
    std::unique_ptr<CWebTestClient> m_pClient;
    std::string m_strDay;
};

TEST_F(WebMovie, TheDaysShotsNameTheMovieOnceItIsMade) {
    CHttpReply shots = m_pClient->Get("/api/shots?date=" + m_strDay);
    ASSERT_EQ(shots.nStatus, 200) << shots.body;
    EXPECT_NE(shots.body.find("\"movie\":null"), std::string::npos) << shots.body;
    EXPECT_EQ(m_pClient->Get("/movies/" + m_strDay + ".mp4").nStatus, 404);

    // Written while the server runs, so the next request has to notice the new file without a
    // restart.
    WriteMovie(1000);
    shots = m_pClient->Get("/api/shots?date=" + m_strDay);
    EXPECT_NE(shots.body.find("\"movie\":\"/movies/" + m_strDay + ".mp4\""), std::string::npos)
        << shots.body;
}

TEST_F(WebMovie, TheMovieIsServedWholeAndByRanges) {
    // 307217 bytes; the odd 17 leave a last piece that is not a round size.
    const std::string bytes = WriteMovie(300 * 1024 + 17);  // several pieces
    const CHttpReply whole = m_pClient->Get("/movies/" + m_strDay + ".mp4");
    ASSERT_EQ(whole.nStatus, 200);
    EXPECT_EQ(whole.Header("content-type"), "video/mp4");
    EXPECT_EQ(whole.Header("x-content-type-options"), "nosniff");
    // Compared inside EXPECT_TRUE so that a failure prints two sizes and not 300 KB of bytes.
    EXPECT_TRUE(whole.body == bytes) << whole.body.size() << " bytes of " << bytes.size();

    const CHttpReply part =
        m_pClient->Get("/movies/" + m_strDay + ".mp4", "Range: bytes=70000-70099\r\n");
    ASSERT_EQ(part.nStatus, 206);
    // Both ends of a byte range count, so 70000-70099 is 100 bytes.
    EXPECT_TRUE(part.body == bytes.substr(70000, 100));
}

TEST_F(WebMovie, OnlyADaysOwnMovieIsServed) {
    WriteMovie(1000);
    fs::create_directories(m_folder.Path() + "/2026/01/04");
    // Lies inside the station's folder but is no day's movie, so staying below the folder is not
    // enough.
    std::ofstream(m_folder.Path() + "/secret.mp4") << "not for the page";
    // %32 is the digit 2, so that row decodes to the plain day after it; its folder exists, but
    // without a movie.
    const char* const refused[] = {
        "/movies/2027-13-01.mp4",   "/movies/yesterday.mp4",  "/movies/..%2Fsecret.mp4",
        "/movies/%32026-01-04.mp4", "/movies/2026-01-04.mp4",  // a day without one
        "/movies/../secret.mp4",
    };
    for (const char* path : refused) {
        const CHttpReply reply = m_pClient->Get(path);
        EXPECT_EQ(reply.nStatus, 404) << path;
        EXPECT_EQ(reply.body.find("not for the page"), std::string::npos) << path;
    }
}

}  // namespace
