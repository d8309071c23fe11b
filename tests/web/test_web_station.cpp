// The web page of a real station: `shotlinker-cli station run` with the
// simulated camera and [web] listen, asked over real HTTP while it shoots.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "CChildProcess.h"
#include "CCliWorld.h"
#include "CWebTestClient.h"
#include "JsonValue.h"
#include "station/CStationRecord.h"
#include "timelapse/RecordTime.h"

namespace {

// A port nobody listens on just now.
int FreePort() {
    // The address leaves its port at 0, so bind lets the kernel pick a free one and getsockname
    // reads back which it was.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The probe has to let go of the port, or the station could not bind it.
    close(fd);
    return ntohs(address.sin_port);
}

// A missing file gives an empty string, so the polling tests may call this before the station has
// written anything. Binary mode keeps the bytes exact for comparing pictures.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the real command line program as a child process for each test. Start writes its
// configuration and launches it, the helpers question it over HTTP or read its files, and TearDown
// stops it and checks how it ended. Derived fixtures override SetUp to choose another port.
class WebStation : public ::testing::Test {
protected:
    void SetUp() override { Start(FreePort(), true); }
    // With bPageExpected false this returns right after the launch and m_pClient stays null, so
    // Json and StatusWhen must not be used then. A failed ASSERT leaves only this method, but
    // inside SetUp it also keeps the test body from running.
    void Start(int port, bool bPageExpected) {
        ASSERT_TRUE(m_world.MakeCameraInstant());
        m_nPort = port;
        m_strFolder = m_world.Root() + "/pictures";
        m_strFile = m_world.Root() + "/station.toml";
        // The stream closes at the end of the statement, so the file is complete before the child
        // opens it. The window spans nearly the whole day at one shot every 2 seconds, so the
        // tests need not wait for a start time.
        std::ofstream(m_strFile) << "folder = \"" << m_strFolder << "\"\n"
                                 << "[camera]\nbackend = \"simulated\"\n"
                                 << "[[window]]\nfrom = \"00:00\"\nto = \"23:59\"\ninterval = 2\n"
                                 << "[publish]\nlatest = \"" << m_strFolder << "/latest.jpg\"\n"
                                 << "[web]\nlisten = \"127.0.0.1:" << m_nPort << "\"\n";
        m_pStation = std::make_unique<CChildProcess>(
            SHOTLINKER_CLI, std::vector<std::string>{"station", "run", m_strFile},
            m_world.Environment());
        if (!bPageExpected) return;
        // The log line is the sign that the server listens; a client asking earlier could be
        // refused.
        ASSERT_TRUE(m_pStation->WaitForError(
            "web page on http://127.0.0.1:" + std::to_string(m_nPort) + "/",
            std::chrono::seconds(60)));
        m_pClient = std::make_unique<CWebTestClient>("127.0.0.1", m_nPort);
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed, possibly before there was a child to stop.
        if (!m_pStation) return;
        // SIGTERM must lead to an orderly end with exit code 0; otherwise the child's error output
        // is shown.
        m_pStation->Signal(SIGTERM);
        const CChildResult result = m_pStation->Wait();
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    }
    // Uses EXPECT because the fatal ASSERT macros work only in functions returning void. A body
    // that does not parse yields an empty value, so the caller goes on with the failure already
    // noted.
    JsonValue Json(const std::string& path) {
        const CHttpReply reply = m_pClient->Get(path);
        EXPECT_EQ(reply.nStatus, 200) << path << ": " << reply.body;
        std::string error;
        const std::optional<JsonValue> value = ParseJson(reply.body, &error);
        EXPECT_TRUE(value) << error << " in " << reply.body;
        return value ? *value : JsonValue{};
    }
    // The status once `done` holds, within a minute.
    JsonValue StatusWhen(const std::function<bool(const JsonValue&)>& done) {
        // 1200 rounds of 50 ms make 60 seconds of sleep; the requests themselves come on top.
        for (int i = 0; i < 1200; ++i) {
            const JsonValue status = Json("/api/status");
            if (done(status)) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the station never got there";
        return {};
    }
    // Takes the first 64 characters, leaving out anything that follows them in the file, such as a
    // line end.
    std::string Token() const { return ReadFile(m_strFolder + "/.station/token").substr(0, 64); }
    // Ends in its own line break, so that further header lines can be appended directly.
    std::string Bearer() const { return "Authorization: Bearer " + Token() + "\r\n"; }

    CCliWorld m_world;
    int m_nPort = 0;
    std::string m_strFolder;
    std::string m_strFile;
    std::unique_ptr<CChildProcess> m_pStation;
    std::unique_ptr<CWebTestClient> m_pClient;
};

}  // namespace

// Occupies a port before the station starts and keeps it until the station has ended, so the page
// can never get it.
class WebStationOnATakenPort : public WebStation {
protected:
    void SetUp() override {
        m_nTaken = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(m_nTaken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(m_nTaken, 1), 0);
        socklen_t length = sizeof address;
        getsockname(m_nTaken, reinterpret_cast<sockaddr*>(&address), &length);
        // The kernel chose the port, and the station is now told to use that same one.
        Start(ntohs(address.sin_port), false);
    }
    void TearDown() override {
        // The station goes first, so the port stays taken for its whole life. The base class also
        // checks for exit code 0, so a missing page must not count as a failed run.
        WebStation::TearDown();
        close(m_nTaken);
    }
    int m_nTaken = -1;
};

// A page that cannot be served is said in the log; the station shoots on.
TEST_F(WebStationOnATakenPort, ShootsOnWithoutItsPage) {
    ASSERT_TRUE(m_pStation->WaitForError(
        "<3>no web page: cannot listen on 127.0.0.1:" + std::to_string(m_nPort),
        std::chrono::seconds(60)));
    bool shot = false;
    for (int i = 0; i < 600 && !shot; ++i) {
        const std::string status = ReadFile(m_strFolder + "/.station/status.json");
        // Both conditions are needed. An empty or missing file lacks the text for zero shots too,
        // and would pass for a shot if the second search did not ask for the field itself.
        shot = status.find("\"shots_today\": 0") == std::string::npos &&
               status.find("\"shots_today\"") != std::string::npos;
        if (!shot) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(shot) << ReadFile(m_strFolder + "/.station/status.json");
}

TEST_F(WebStation, WatchedAndSteeredOverHttp) {
    // Two shots guarantee a last picture and a list long enough for the checks below.
    const JsonValue status =
        StatusWhen([](const JsonValue& s) { return s["shots_today"].number >= 2; });
    EXPECT_EQ(status["state"].text, "shooting");
    EXPECT_TRUE(status["connected"].boolean);
    EXPECT_NE(status["text"].text.find("Shooting in window 1"), std::string::npos)
        << status["text"].text;
    const std::string day = status["last_picture"]["day"].text;
    const std::string name = status["last_picture"]["name"].text;
    // Cuts the day apart by position: "2027-01-04" becomes 2027/01/04, the folder layout on disk.
    const std::string dayFolder =
        m_strFolder + "/" + day.substr(0, 4) + "/" + day.substr(5, 2) + "/" + day.substr(8, 2);

    // The token: made at the first start, its user's alone, named in the status.
    struct stat info {};
    ASSERT_EQ(stat((m_strFolder + "/.station/token").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Token().size(), 64u);
    const CChildResult statusJson = m_world.Run({"station", "status", m_strFile, "--json"});
    std::string error;
    const std::optional<JsonValue> stationStatus = ParseJson(statusJson.strOut, &error);
    ASSERT_TRUE(stationStatus) << error << statusJson.strOut;
    EXPECT_EQ((*stationStatus)["token_file"].text, m_strFolder + "/.station/token");

    // The pictures and the record behind the API.
    const JsonValue shots = Json("/api/shots?date=" + day);
    // Fatal on failure, because the next line takes the first item.
    ASSERT_GE(shots["shots"].items.size(), 2u);
    const JsonValue& first = shots["shots"].items[0];
    EXPECT_EQ(first["outcome"].text, "saved");
    const std::string picture = first["files"].items.at(0).text;
    // The API's own path is requested as it stands, and the reply must match the file on disk byte
    // for byte.
    const CHttpReply fetched = m_pClient->Get(first["picture"].text);
    EXPECT_EQ(fetched.nStatus, 200);
    EXPECT_EQ(fetched.body, ReadFile(dayFolder + "/" + picture));
    EXPECT_EQ(fetched.Header("content-type"), "image/jpeg");
    const CHttpReply latest = m_pClient->Get("/latest.jpg");
    EXPECT_EQ(latest.nStatus, 200);
    // The address stays the same while the picture changes, so a cached copy would show an old
    // shot.
    EXPECT_EQ(latest.Header("cache-control"), "no-store");
    EXPECT_GT(latest.body.size(), 10000u);
    EXPECT_EQ(Json("/api/plan?date=" + day)["windows"].items.at(0)["interval"].number, 2);
    EXPECT_EQ(Json("/api/histogram")["intensity"].items.size(), 256u);
    EXPECT_EQ(m_pClient->Get("/").nStatus, 200);
    // The record itself and a file no record names are not to be had.
    const std::string recordName = CStationRecord::NameFor(
        {std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2))});
    // The %2f stands for a slash, so the third path, once decoded, points out of the day's folder
    // towards the token. Every one gets the same 404, whether the file exists or not.
    for (const std::string& path : std::vector<std::string>{
             "/pictures/" + day + "/" + recordName, "/pictures/" + day + "/IMG_9999.jpg",
             "/pictures/" + day + "/..%2f.station%2ftoken", "/.station/token",
             "/pictures/" + day + "/"})
        EXPECT_EQ(m_pClient->Get(path).nStatus, 404) << path;

    // Steering: the token is needed; pause, resume and a shot at once.
    EXPECT_EQ(m_pClient->Send("POST", "/api/pause").nStatus, 401);
    // Even with the token, GET may not steer; below, a POST from a foreign Origin is refused as
    // well.
    EXPECT_EQ(m_pClient->Get("/api/pause", Bearer()).nStatus, 405);
    EXPECT_EQ(
        m_pClient->Send("POST", "/api/pause", Bearer() + "Origin: http://evil.example\r\n").nStatus,
        403);
    // Confirms that none of the three refused requests paused the station.
    EXPECT_FALSE(Json("/api/status")["paused"].boolean);
    // 202 means accepted, not done, so the status is polled until the pause shows.
    EXPECT_EQ(m_pClient->Send("POST", "/api/pause", Bearer()).nStatus, 202);
    StatusWhen(
        [](const JsonValue& s) { return s["paused"].boolean && s["state"].text == "paused"; });
    EXPECT_EQ(m_pClient->Send("POST", "/api/resume", Bearer()).nStatus, 202);
    const JsonValue resumed = StatusWhen([](const JsonValue& s) { return !s["paused"].boolean; });
    // Scheduled shots raise this count too, so its rise alone does not prove that the requested
    // shot was taken. The loop over the record settles that.
    const double before = resumed["shots_today"].number;
    EXPECT_EQ(m_pClient->Send("POST", "/api/shoot", Bearer(), "{}").nStatus, 202);
    StatusWhen([&](const JsonValue& s) { return s["shots_today"].number > before; });
    // Recorded as a shot asked for, its picture named and served.
    bool asked = false;
    for (int i = 0; i < 600 && !asked; ++i) {
        const JsonValue now = Json("/api/shots?date=" + day);
        for (const JsonValue& shot : now["shots"].items)
            if (shot["on_demand"].boolean && shot["outcome"].text == "saved") {
                asked = true;
                // A shot asked for carries number 0 instead of a place in the plan's count.
                EXPECT_EQ(shot["shot"].number, 0);
                EXPECT_EQ(m_pClient->Get(shot["picture"].text).nStatus, 200);
            }
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(asked) << "the shot asked for is in the record";
    const std::string record = ReadFile(dayFolder + "/" + recordName);
    // The comma ties the word to the start of a CSV field, so an outcome such as "not saved:
    // paused" would not match.
    EXPECT_NE(record.find(",paused"), std::string::npos) << record;
    EXPECT_NE(record.find(",resumed shooting"), std::string::npos) << record;
}

TEST_F(WebStation, ABurstOfBadAndManyClientsNeverHoldsAShotUp) {
    // One shot first, so /latest.jpg has a picture to serve during the burst.
    StatusWhen([](const JsonValue& s) { return s["shots_today"].number >= 1; });
    const std::time_t burstStart = std::time(nullptr);
    // Atomic, because many client threads count up at once.
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    std::vector<int> idle;
    // These connections send nothing and stay open through the whole burst, taking up room beside
    // the working clients.
    for (int i = 0; i < 30; ++i) {
        const int fd = m_pClient->Connect();
        if (fd >= 0) idle.push_back(fd);
    }
    for (int i = 0; i < 300; ++i)
        clients.emplace_back([&, i] {
            // Every tenth client sends 5000 equal letters instead of a request. That is 30 of 300,
            // so 270 proper requests remain, odd ones for the status and even ones for the
            // picture.
            if (i % 10 == 0) {
                m_pClient->Exchange(std::string(5000, char('A' + i % 26)) + "\r\n\r\n");
                return;
            }
            if (m_pClient->Get(i % 2 ? "/api/status" : "/latest.jpg").nStatus == 200) ++answered;
        });
    // Joining first makes the count final and keeps the idle connections open until the last
    // client is done.
    for (std::thread& client : clients) client.join();
    for (const int fd : idle) close(fd);
    EXPECT_EQ(answered, 270);
    // Shots go on through and after the burst, each released on its time.
    const std::time_t burstEnd = std::time(nullptr);
    // Taken after the burst, so two more shots from here show that the station is still shooting.
    const JsonValue after = Json("/api/status");
    StatusWhen([&](const JsonValue& s) {
        return s["shots_today"].number >= after["shots_today"].number + 2;
    });
    const JsonValue shots = Json("/api/shots");
    int checked = 0;
    for (const JsonValue& shot : shots["shots"].items) {
        std::time_t due = 0, released = 0;
        // Skips lines without a readable due time and shots due before the burst.
        if (!ParseRecordTime(shot["due"].text, &due) || due < burstStart) continue;
        ASSERT_TRUE(ParseRecordTime(shot["released"].text, &released)) << shot["outcome"].text;
        // Times are whole seconds, so a release just past the tick already counts as 1; a
        // difference of 2 fails.
        EXPECT_LE(released - due, 1) << "shot " << shot["shot"].number << " was late";
        EXPECT_EQ(shot["outcome"].text, "saved");
        ++checked;
    }
    // Keeps the loop from passing merely because it skipped everything.
    EXPECT_GE(checked, 2) << "shots from " << burstStart << " to " << burstEnd;
}
