// Every endpoint over real HTTP, against a station that shoots with the
// simulated camera, and every refusal.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "CWebServerFixture.h"
#include "imaging/DecodeJpegToBitmap.h"
#include "timelapse/RecordTime.h"
#include "web/PictureBrightness.h"
#include "web/WebNames.h"

namespace {

// Seeds one day with a dark picture, a missed shot and a bright picture, then compares what the
// server answers over HTTP with the files on disk and the station's own state. The seeding order
// gives the indexes the tests use: 0 is dark, 1 is the miss, 2 is bright, and a later shot lands
// at 3. Tests read through m_pClient, change the station through m_station and write into
// m_folder, so a reply is checked against a second source. Brightness arrives some time after a
// picture does, so tests that need it poll first. The last test starts its own servers instead, to
// see Start fail.
class WebApi : public CWebServerFixture {
protected:
    void SetUp() override {
        const std::time_t now = std::time(nullptr);
        m_strToday = LocalDayText(now);
        m_strDark = m_station.Shoot(now, -6);
        // Lies between the two pictures so that the day's list holds a shot without a picture in
        // its middle, which shows that misses keep their place and their number.
        m_station.Miss(now, "USB connection to camera lost.");
        m_strBright = m_station.Shoot(now, +6);
        // The window reaches an hour to each side of now with a shot every 60 seconds. Dawn is
        // left unset here, and PlanOfADay expects it back as null while sunrise comes back as
        // text.
        CWebPlan plan;
        plan.strDate = m_strToday;
        plan.tSunrise = now - 3600;
        plan.tSunset = now + 3600;
        plan.windows = {{now - 3600, now + 3600, 60, "day"}};
        m_station.SetPlan(plan);
        // Called last, so the shots and the plan are in place before the base fixture does its own
        // setting up.
        CWebServerFixture::SetUp();
    }
    // Cuts the day by position, so m_strToday must be YYYY-MM-DD: 2027-01-03 and IMG_0001.jpg give
    // <folder>/2027/01/03/IMG_0001.jpg. Callers that write through m_folder strip the folder and
    // its slash again, because Write takes a path below the folder.
    std::string PicturePath(const std::string& name) const {
        return m_folder.Path() + "/" + m_strToday.substr(0, 4) + "/" + m_strToday.substr(5, 2) +
               "/" + m_strToday.substr(8, 2) + "/" + name;
    }
    // The day's shots once the server has worked out every picture's brightness.
    JsonValue ShotsWithBrightness() {
        // Asks up to 600 times with 50 ms between, so at least 30 seconds pass before it gives up.
        // It then records a failure and returns an empty value, which a caller must stop on before
        // it indexes the shots.
        for (int i = 0; i < 600; ++i) {
            JsonValue day = GetJson("/api/shots?date=" + m_strToday);
            bool all = true;
            // A shot without a picture is passed over, since its brightness stays null and waiting
            // for it would run into the timeout.
            for (const JsonValue& shot : day["shots"].items)
                if (shot["picture"].kind != JsonValue::Kind::kNull &&
                    shot["brightness"].kind == JsonValue::Kind::kNull)
                    all = false;
            if (all) return day;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the brightness never came";
        return {};
    }

    std::string m_strToday;
    std::string m_strDark;
    std::string m_strBright;
};

}  // namespace

// Today's answers may change with the next shot and must not be stored, while a past day may be
// kept for 60 seconds and a named picture for a day (86400 seconds). 2020-01-01 has no record and
// still answers 200, with an empty list.
TEST_F(WebApi, EveryEndpointSaysWhatItIsAndHowLongToKeepIt) {
    const std::string picture = "/pictures/" + m_strToday + "/" + m_strDark;
    const struct {
        std::string path;
        const char* type;
        const char* cache;
    } cases[] = {{"/", "text/html; charset=utf-8", "no-cache"},
                 {"/api/status", "application/json", "no-store"},
                 {"/api/shots", "application/json", "no-store"},
                 {"/api/shots?date=" + m_strToday, "application/json", "no-store"},
                 {"/api/shots?date=2020-01-01", "application/json", "private, max-age=60"},
                 {"/api/plan?date=" + m_strToday, "application/json", "no-store"},
                 {"/api/histogram", "application/json", "no-store"},
                 {"/latest.jpg", "image/jpeg", "no-store"},
                 {picture, "image/jpeg", "private, max-age=86400"}};
    for (const auto& c : cases) {
        const CHttpReply reply = m_pClient->Get(c.path);
        EXPECT_EQ(reply.nStatus, 200) << c.path << ": " << reply.body;
        EXPECT_EQ(reply.Header("content-type"), c.type) << c.path;
        EXPECT_EQ(reply.Header("cache-control"), c.cache) << c.path;
        EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff") << c.path;
        EXPECT_FALSE(reply.body.empty()) << c.path;
    }
}

TEST_F(WebApi, ThePageNeedsNothingFromElsewhere) {
    const std::string page = m_pClient->Get("/").body;
    // Proves that the page under test is the real one; the searches below expect to find nothing
    // and would pass on an empty body too.
    EXPECT_NE(page.find("<svg id=\"plot-brightness\""), std::string::npos);
    EXPECT_EQ(page.find("src=\"http"), std::string::npos);
    EXPECT_EQ(page.find("href=\"http"), std::string::npos);
    EXPECT_EQ(page.find("<script src"), std::string::npos);
    EXPECT_EQ(page.find("<link rel=\"stylesheet"), std::string::npos);
    // An empty data: icon keeps the browser from asking the server for /favicon.ico by itself.
    EXPECT_NE(page.find("<link rel=\"icon\" href=\"data:,\">"), std::string::npos)
        << "no icon asked for";
    EXPECT_EQ(page.find("@import"), std::string::npos);
}

TEST_F(WebApi, StatusHasEveryFieldAsItsType) {
    const JsonValue status = GetJson("/api/status");
    using K = JsonValue::Kind;
    // The table is the full contract of the status reply: the size check after the loop makes an
    // added field fail as surely as a missing one. next_shot is null because this test never sets
    // the station's loop going.
    const struct {
        const char* name;
        K kind;
    } fields[] = {
        {"time", K::kString},         {"state", K::kString},      {"text", K::kString},
        {"paused", K::kBool},         {"connected", K::kBool},    {"connection", K::kString},
        {"last_picture", K::kObject}, {"next_shot", K::kNull},    {"shots_today", K::kNumber},
        {"missed_today", K::kNumber}, {"free_bytes", K::kNumber}, {"days_left", K::kNumber},
        {"refresh", K::kNumber}};
    for (const auto& field : fields) EXPECT_EQ(status[field.name].kind, field.kind) << field.name;
    EXPECT_EQ(status.members.size(), std::size(fields));
    // The miss is counted apart: three shots were due, two gave pictures and one did not.
    EXPECT_EQ(status["shots_today"].number, 2);
    EXPECT_EQ(status["missed_today"].number, 1);
    // 5 GiB is 5368709120 bytes. The int64_t matters because 5 << 30 does not fit a 32-bit int,
    // and a double holds this value exactly.
    EXPECT_EQ(status["free_bytes"].number, double(int64_t{5} << 30));
    EXPECT_EQ(status["last_picture"]["name"].text, m_strBright);
    EXPECT_EQ(status["last_picture"]["url"].text, "/pictures/" + m_strToday + "/" + m_strBright);
    std::time_t parsed = 0;
    EXPECT_TRUE(ParseRecordTime(status["time"].text, &parsed)) << status["time"].text;
}

TEST_F(WebApi, ShotsOfADayWithTheirOutcomesReasonsAndBrightness) {
    const JsonValue day = ShotsWithBrightness();
    EXPECT_EQ(day["date"].text, m_strToday);
    const std::vector<JsonValue>& shots = day["shots"].items;
    // Must be an ASSERT: the lines below index shots 0 to 2, and ShotsWithBrightness returns no
    // shots at all after a timeout.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0]["files"].items.at(0).text, m_strDark);
    EXPECT_EQ(shots[0]["outcome"].text, "saved");
    EXPECT_FALSE(shots[0]["missed"].boolean);
    EXPECT_EQ(shots[1]["missed"].kind, JsonValue::Kind::kBool);
    EXPECT_TRUE(shots[1]["missed"].boolean);
    EXPECT_EQ(shots[1]["reason"].text, "USB connection to camera lost.");
    EXPECT_EQ(shots[1]["brightness"].kind, JsonValue::Kind::kNull);
    EXPECT_EQ(shots[1]["picture"].kind, JsonValue::Kind::kNull);
    // The camera was lost before a release, so the miss has no release time, and no picture or
    // brightness either.
    EXPECT_EQ(shots[1]["released"].kind, JsonValue::Kind::kNull);
    // Numbers count misses as well, so the second picture of the day is shot 3.
    EXPECT_EQ(shots[2]["shot"].number, 3);
    // The mean of the intensity histogram the program computes for the picture.
    for (const auto& [index, name] : {std::pair{0, m_strDark}, std::pair{2, m_strBright}}) {
        CHistogram histogram;
        // Works the histogram out again from the file on disk, so the served number is checked
        // against the picture itself and not against another reply.
        ASSERT_TRUE(PictureHistogram(CTempFolder::ReadFile(PicturePath(name)), &histogram));
        EXPECT_DOUBLE_EQ(shots[size_t(index)]["brightness"].number, *MeanBrightness(histogram));
    }
    EXPECT_LT(shots[0]["brightness"].number + 20, shots[2]["brightness"].number)
        << "two stops apart";
    EXPECT_EQ(GetJson("/api/shots?date=2020-01-01")["shots"].items.size(), 0u)
        << "a day without a record has no shots";
}

// Tells two failures apart: a real day without a plan is 404, while text that is not a day is 400.
// The latter takes in a date the calendar lacks (2027-02-30), an encoded ../.. and an empty value.
TEST_F(WebApi, PlanOfADay) {
    const JsonValue plan = GetJson("/api/plan?date=" + m_strToday);
    EXPECT_EQ(plan["date"].text, m_strToday);
    EXPECT_EQ(plan["sun"]["dawn"].kind, JsonValue::Kind::kNull);
    EXPECT_EQ(plan["sun"]["sunrise"].kind, JsonValue::Kind::kString);
    ASSERT_EQ(plan["windows"].items.size(), 1u);
    EXPECT_EQ(plan["windows"].items[0]["interval"].number, 60);
    EXPECT_EQ(plan["windows"].items[0]["profile"].text, "day");
    EXPECT_EQ(m_pClient->Get("/api/plan?date=2020-01-01").nStatus, 404);
    for (const char* bad : {"/api/plan?date=today", "/api/shots?date=2027-02-30",
                            "/api/shots?date=..%2f..", "/api/plan?date="})
        EXPECT_EQ(m_pClient->Get(bad).nStatus, 400) << bad;
}

// Fetches, shoots again and fetches the same address, so a reply kept from the first request would
// fail the second comparison. The histogram has to move on to the new picture too.
TEST_F(WebApi, LatestIsNeverAnOldCopy) {
    CHttpReply reply = m_pClient->Get("/latest.jpg");
    EXPECT_EQ(reply.body, CTempFolder::ReadFile(PicturePath(m_strBright)));
    const std::string next = m_station.Shoot(std::time(nullptr), 0);
    reply = m_pClient->Get("/latest.jpg");
    EXPECT_EQ(reply.body, CTempFolder::ReadFile(PicturePath(next)));
    EXPECT_EQ(reply.Header("cache-control"), "no-store");

    const JsonValue histogram = GetJson("/api/histogram");
    CHistogram expected;
    ASSERT_TRUE(PictureHistogram(CTempFolder::ReadFile(PicturePath(next)), &expected));
    ASSERT_EQ(histogram["intensity"].items.size(), 256u);
    // Steps of 17 take 16 samples from 0 to 255 with both ends included, since 15 * 17 is 255.
    for (int i = 0; i < 256; i += 17)
        EXPECT_EQ(histogram["intensity"].items[size_t(i)].number, expected.IntensityCount(i)) << i;
    EXPECT_EQ(histogram["max"].number, expected.Max());
}

TEST_F(WebApi, ThumbnailsAreSmallCopiesOfNamedPicturesOnly) {
    const std::string picture = "/pictures/" + m_strToday + "/" + m_strBright;
    const CHttpReply small = m_pClient->Get(picture + "?size=thumb");
    ASSERT_EQ(small.nStatus, 200);
    EXPECT_EQ(small.Header("content-type"), "image/jpeg");
    const CHttpReply whole = m_pClient->Get(picture);
    // The thumbnail must take less than a quarter of the bytes of the whole picture.
    EXPECT_LT(small.body.size() * 4, whole.body.size());
    const CJpegPictureResult thumbnail = DecodeJpegPicture(
        reinterpret_cast<const uint8_t*>(small.body.data()), small.body.size(), 1, 1);
    const CJpegPictureResult full = DecodeJpegPicture(
        reinterpret_cast<const uint8_t*>(whole.body.data()), whole.body.size(), 10000, 10000);
    ASSERT_TRUE(thumbnail.decoded && full.decoded);
    EXPECT_EQ(thumbnail.pictureWidth, 160u);
    // The height follows the picture's shape, rounded down by the integer division: a 2048 x 1536
    // picture would give 160 * 1536 / 2048 = 120.
    EXPECT_EQ(thumbnail.pictureHeight, 160u * full.pictureHeight / full.pictureWidth);
    // The bright picture stays bright, the dark one dark.
    CHistogram brightThumb, darkThumb;
    ASSERT_TRUE(PictureHistogram(small.body, &brightThumb));
    ASSERT_TRUE(PictureHistogram(
        m_pClient->Get("/pictures/" + m_strToday + "/" + m_strDark + "?size=thumb").body,
        &darkThumb));
    EXPECT_GT(*MeanBrightness(brightThumb), *MeanBrightness(darkThumb) + 20);
    // An unknown size is a bad request even though the picture exists; falling back to the whole
    // picture would hide the mistake.
    EXPECT_EQ(m_pClient->Get(picture + "?size=huge").nStatus, 400);
    EXPECT_EQ(m_pClient->Get("/pictures/" + m_strToday + "/IMG_9999.jpg?size=thumb").nStatus, 404);
    // These three bytes are no JPEG and no record names the file, so being in the day's folder is
    // not enough to get a thumbnail.
    m_folder.Write(PicturePath("IMG_0500.jpg").substr(m_folder.Path().size() + 1), {1, 2, 3});
    EXPECT_EQ(m_pClient->Get("/pictures/" + m_strToday + "/IMG_0500.jpg?size=thumb").nStatus, 404);
}

// Each refused path is answered with 400 or 404, and the body must hold neither the outside file's
// text nor a picture name. The last request is the counterpart: the same folder does serve a
// recorded picture, so the refusals are not just a server that refuses everything.
TEST_F(WebApi, OnlyPicturesARecordNamesCanBeFetched) {
    CTempFolder outside;
    outside.Write("secret.jpg", {'s', 'e', 'c', 'r', 'e', 't'});
    // A picture a record names, swapped for a link out of the folder.
    const std::string linked = m_station.Shoot(std::time(nullptr), 0);
    // The record still names this picture, so a check of names alone would let it through; the
    // refusal has to come from how the file is opened.
    ASSERT_EQ(unlink(PicturePath(linked).c_str()), 0);
    ASSERT_EQ(symlink((outside / "secret.jpg").c_str(), PicturePath(linked).c_str()), 0);
    // A file in the day's folder that no record names.
    m_folder.Write(PicturePath("IMG_9999.jpg").substr(m_folder.Path().size() + 1), {1, 2, 3});
    const std::string day = "/pictures/" + m_strToday + "/";
    // The paths vary one thing at a time: an unrecorded name, the right name under the wrong day,
    // dots plain and encoded, and folders asked for as such. With IMG_0001.jpg the substr row
    // becomes IMG_0001%2ejpg, which decodes to a recorded name and is refused all the same.
    const std::string refused[] = {
        day + "IMG_9999.jpg",
        day + linked,
        "/pictures/" + DayBefore(m_strToday) + "/" + m_strDark,
        day + "..",
        day + "../" + m_strDark,
        day + "%2e%2e",
        day + "%2E%2E%2Flatest.jpg",
        day + m_strDark.substr(0, 8) + "%2ejpg",
        day + m_strDark + "%00",
        "/pictures/" + m_strToday + "%2f" + m_strDark,
        "/pictures/%2e%2e/" + m_strDark,
        "/pictures/../latest.jpg",
        "/pictures/" + m_strToday.substr(0, 4) + "/" + m_strDark,
        day,
        "/pictures/",
        "/pictures",
        "/" + m_strToday.substr(0, 4) + "/",
        "/" + PicturePath(m_strDark).substr(m_folder.Path().size() + 1),
        "/latest.jpg/..",
        "/etc/passwd",
        "/api/",
        "/api/unknown",
    };
    for (const std::string& path : refused) {
        const CHttpReply reply = m_pClient->Get(path);
        EXPECT_TRUE(reply.nStatus == 404 || reply.nStatus == 400) << path << ": " << reply.nStatus;
        EXPECT_EQ(reply.body.find("secret"), std::string::npos) << path;
        EXPECT_EQ(reply.body.find("IMG_"), std::string::npos) << path << ": no listing";
        EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff") << path;
    }
    EXPECT_EQ(m_pClient->Get(day + m_strDark).nStatus, 200) << "while a named picture is served";
}

// Sends the refusals first and checks that the station did not change, then sends the accepted
// forms of pause, resume and shoot. The order matters, since Paused() and OnDemandShots() can show
// that nothing took effect only while no accepted request has gone out.
TEST_F(WebApi, ControlNeedsTheTokenAPostAndTheStationsOwnPage) {
    m_station.RunLoop(std::chrono::hours(1));
    const std::string json = "Content-Type: application/json\r\n";
    // The rows also fix which check wins. A GET without a token is 405, not 401, and a foreign
    // origin is 403 even with the right token. The token plus one more character is refused, so a
    // matching beginning is not enough. The 8192 spaces come with the right token and type, which
    // leaves the length as the reason for 413.
    const struct {
        const char* method;
        const char* path;
        std::string headers;
        std::string body;
        int status;
    } refused[] = {
        {"GET", "/api/shoot", Bearer(), "", 405},
        {"GET", "/api/pause", "", "", 405},
        {"GET", "/api/resume", Bearer(), "", 405},
        {"POST", "/api/pause", "", "", 401},
        {"POST", "/api/pause", json, "{}", 401},
        {"POST", "/api/pause", Bearer("0123456789abcdef0123456789abcdee"), "", 401},
        {"POST", "/api/pause", Bearer(kTestToken + "0"), "", 401},
        {"POST", "/api/pause", "Authorization: Basic " + kTestToken + "\r\n", "", 401},
        {"POST", "/api/pause", "Authorization: " + kTestToken + "\r\n", "", 401},
        {"POST", "/api/pause", Bearer() + "Origin: http://evil.example\r\n", "", 403},
        {"POST", "/api/pause", Bearer() + "Sec-Fetch-Site: cross-site\r\n" + json, "{}", 403},
        {"POST", "/api/shoot", Bearer() + "Content-Type: application/x-www-form-urlencoded\r\n",
         "a=1", 415},
        {"POST", "/api/shoot", Bearer() + "Content-Type: text/plain\r\n", "{}", 415},
        {"POST", "/api/shoot", Bearer() + "Content-Type: multipart/form-data; boundary=b\r\n",
         "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n", 415},
        {"POST", "/api/shoot", Bearer() + json, std::string(8192, ' '), 413},
    };
    for (const auto& c : refused) {
        const CHttpReply reply = m_pClient->Send(c.method, c.path, c.headers, c.body);
        EXPECT_EQ(reply.nStatus, c.status) << c.method << " " << c.path << " " << c.headers;
        EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff");
        // HTTP asks a 405 to name the methods that are allowed and a 401 to name the scheme to
        // authenticate with.
        if (c.status == 405) {
            EXPECT_EQ(reply.Header("allow"), "POST");
        }
        if (c.status == 401) {
            EXPECT_EQ(reply.Header("www-authenticate"), "Bearer");
        }
    }
    EXPECT_FALSE(m_station.Paused()) << "nothing refused took effect";
    EXPECT_EQ(m_station.OnDemandShots(), 0);
    // Which refusal other methods get is left open; what counts is that they are not accepted.
    EXPECT_NE(m_pClient->Send("PUT", "/api/pause", Bearer()).nStatus, 202);
    EXPECT_NE(m_pClient->Send("DELETE", "/api/pause", Bearer()).nStatus, 202);

    // Origin has to agree with the Host header the client sends, so it is built from the client's
    // own address and port.
    const std::string origin =
        "Origin: http://" + m_pClient->HostHeader() + "\r\nSec-Fetch-Site: same-origin\r\n";
    CHttpReply reply = m_pClient->Send("POST", "/api/pause", Bearer() + origin + json, "{}");
    EXPECT_EQ(reply.nStatus, 202) << reply.body;
    EXPECT_NE(reply.body.find("\"accepted\":true"), std::string::npos);
    EXPECT_TRUE(m_station.Paused());
    EXPECT_TRUE(GetJson("/api/status")["paused"].boolean);
    EXPECT_EQ(m_pClient->Send("POST", "/api/resume", Bearer()).nStatus, 202)
        << "a program, no body";
    EXPECT_FALSE(m_station.Paused());
    // As `curl -X POST` sends it: no body and no length.
    const CHttpReply bare =
        m_pClient->Exchange("POST /api/pause HTTP/1.1\r\nHost: " + m_pClient->HostHeader() +
                            "\r\n" + Bearer() + "Connection: close\r\n\r\n");
    EXPECT_EQ(bare.nStatus, 202) << bare.body;
    EXPECT_TRUE(m_station.Paused());
    // Undoes the bare pause, so the station is not paused when the on-demand shot is asked for.
    EXPECT_EQ(m_pClient->Send("POST", "/api/resume", Bearer()).nStatus, 202);

    EXPECT_EQ(m_pClient->Send("POST", "/api/shoot", Bearer() + json, "{}").nStatus, 202);
    // 202 means accepted, not done, so the shot is waited for, up to 600 times 20 ms or about 12
    // seconds.
    for (int i = 0; i < 600 && m_station.OnDemandShots() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_station.OnDemandShots(), 1);
    const JsonValue day = GetJson("/api/shots");
    // Three seeded shots and the one on demand. Its due time is null because no plan asked for it.
    ASSERT_EQ(day["shots"].items.size(), 4u);
    EXPECT_TRUE(day["shots"].items[3]["on_demand"].boolean) << "recorded as taken on demand";
    EXPECT_EQ(day["shots"].items[3]["due"].kind, JsonValue::Kind::kNull);
}

TEST_F(WebApi, OnLoopbackWatchingNeedsNoTokenButALoopbackName) {
    for (const char* path : {"/", "/api/status", "/api/shots", "/latest.jpg", "/api/histogram"}) {
        EXPECT_EQ(m_pClient->Get(path).nStatus, 200) << path;
        // A wrong token does no harm here, because watching on loopback does not depend on one.
        EXPECT_EQ(m_pClient->Get(path, Bearer("wrong")).nStatus, 200) << path;
        // A site that has its name resolve to 127.0.0.1 sends its own name.
        const CHttpReply rebound = m_pClient->Exchange(std::string("GET ") + path +
                                                       " HTTP/1.1\r\nHost: evil.example\r\n"
                                                       "Connection: close\r\n\r\n");
        EXPECT_EQ(rebound.nStatus, 403) << path;
        EXPECT_EQ(rebound.body.find("IMG_"), std::string::npos);
        EXPECT_EQ(m_pClient
                      ->Exchange(std::string("GET ") + path +
                                 " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")
                      .nStatus,
                  200)
            << path;
    }
    // The Host check holds for control as well: the right token does not make up for a foreign
    // name, and the station stays unpaused.
    EXPECT_EQ(m_pClient
                  ->Exchange("POST /api/pause HTTP/1.1\r\nHost: evil.example\r\n" + Bearer() +
                             "Content-Length: 0\r\nConnection: close\r\n\r\n")
                  .nStatus,
              403);
    EXPECT_FALSE(m_station.Paused());
}

// Port 0 lets the system pick a free port, and first.Port() then gives the number that the second
// server must fail to get. The error has to name address and port, so that the user can tell what
// is taken.
TEST(WebServer, AnAddressThatIsTakenIsSaid) {
    CTempFolder folder;
    CFakeStation station(folder.Path());
    CWebConfig config;
    config.nPort = 0;
    config.strToken = kTestToken;
    CWebServer first(station, config);
    std::string error;
    ASSERT_TRUE(first.Start(&error)) << error;
    config.nPort = first.Port();
    CWebServer second(station, config);
    EXPECT_FALSE(second.Start(&error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(first.Port())),
              std::string::npos)
        << error;
    // Any address but loopback needs a token before the server starts. config still holds the
    // taken port, yet the expected message is about the token.
    config.strHost = "0.0.0.0";
    config.strToken.clear();
    CWebServer open(station, config);
    EXPECT_FALSE(open.Start(&error)) << "another address without a token";
    EXPECT_NE(error.find("needs the token"), std::string::npos) << error;
}
