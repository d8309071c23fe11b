// A station listening on an address others can reach: every request needs
// the token, the page included. The address is made in a network namespace
// of the test's own (192.0.2.1, a documentation address, on its loopback
// device), so nothing outside the test can reach it.
#include <sched.h>
#include <sys/wait.h>

#include <thread>

#include "CWebServerFixture.h"

namespace {

// Runs `part` on a thread in a fresh network namespace that has 192.0.2.1.
// False when the namespace cannot be made (not root, or no `ip`).
bool InPrivateNetwork(const std::function<void()>& part) {
    bool made = false;
    std::thread thread([&] {
        if (unshare(CLONE_NEWNET) != 0) return;
        // The child of this thread runs in its namespace.
        const int status = std::system("ip link set lo up && ip addr add 192.0.2.1/32 dev lo 2>&1");
        if (status != 0) return;
        made = true;
        part();
    });
    thread.join();
    return made;
}

}  // namespace

TEST(WebRemote, EveryRequestNeedsTheTokenAndThePageAsksForIt) {
    const bool ran = InPrivateNetwork([] {
        CTempFolder folder;
        CFakeStation station(folder.Path());
        const std::string name = station.Shoot(std::time(nullptr), 0);
        CWebConfig config;
        config.strHost = "192.0.2.1";
        config.nPort = 0;
        config.strToken = kTestToken;
        CWebServer server(station, config);
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        EXPECT_TRUE(server.TokenForEveryRequest());
        const CWebTestClient client("192.0.2.1", server.Port());
        const std::string bearer = "Authorization: Bearer " + kTestToken + "\r\n";
        const std::string wrong = "Authorization: Bearer " + std::string(32, 'f') + "\r\n";
        const std::string picture = "/pictures/" + station.Today() + "/" + name;
        for (const std::string path : {"/api/status", "/api/shots", "/api/histogram", "/latest.jpg",
                                       picture.c_str(), "/api/plan", "/nothing"}) {
            for (const std::string& headers : {std::string(), wrong}) {
                const CHttpReply reply = client.Get(path, headers);
                EXPECT_EQ(reply.nStatus, 401) << path << " " << headers;
                EXPECT_EQ(reply.Header("www-authenticate"), "Bearer");
                EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff");
                EXPECT_EQ(reply.body.find("IMG_"), std::string::npos) << path;
            }
        }
        for (const std::string path : {"/api/status", "/api/shots", "/latest.jpg", picture.c_str()})
            EXPECT_EQ(client.Get(path, bearer).nStatus, 200) << path;
        // A browser opening the address sends no token: it gets the page,
        // which asks for the token, and nothing of the station's.
        const CHttpReply page = client.Get("/");
        EXPECT_EQ(page.nStatus, 401);
        EXPECT_NE(page.body.find("id=\"token-form\""), std::string::npos);
        EXPECT_EQ(page.Header("content-type"), "text/html; charset=utf-8");
        EXPECT_EQ(client.Get("/", bearer).nStatus, 200);
        EXPECT_EQ(client.Send("POST", "/api/pause").nStatus, 401);
        EXPECT_FALSE(station.Paused());
        EXPECT_EQ(client.Send("POST", "/api/pause", bearer).nStatus, 202);
        EXPECT_TRUE(station.Paused());
    });
    EXPECT_TRUE(ran) << "a network namespace of the test's own could not be made (needs root)";
}
