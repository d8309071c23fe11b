// Bad, huge, half-open, slow and very many clients, while the station
// shoots: the loop keeps its time and the server answers afterwards.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "CWebServerFixture.h"

namespace {

constexpr auto kInterval = std::chrono::milliseconds(200);

class WebAbuse : public CWebServerFixture {
protected:
    void SetUp() override {
        m_station.Shoot(std::time(nullptr), 0);
        CWebConfig config;
        // Short timeouts keep the test short; the limits are the shipped ones.
        config.nReadTimeoutSeconds = 1;
        config.nWriteTimeoutSeconds = 1;
        config.nKeepAliveSeconds = 1;
        config.nRequestDeadlineSeconds = 2;
        config.nMaxConnections = 16;
        StartServer(config);
        m_station.RunLoop(kInterval);
    }
    // The station shot on time throughout, and the server answers.
    void ExpectStationAndServerWell(int shotsBefore) {
        EXPECT_EQ(m_pClient->Get("/api/status").nStatus, 200);
        EXPECT_EQ(m_pClient->Get("/latest.jpg").nStatus, 200);
        for (int i = 0; i < 500 && m_station.LoopShots() <= shotsBefore; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GT(m_station.LoopShots(), shotsBefore) << "the station went on shooting";
        // A shot is late by the time it takes to make its picture; a server
        // that held the loop up would make it late by seconds.
        EXPECT_LT(m_station.LongestLateness(), std::chrono::seconds(2));
    }
    void SendRaw(const std::string& bytes, bool bWaitForClose = true) {
        const int fd = m_pClient->Connect();
        ASSERT_GE(fd, 0);
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char buffer[4096];
        while (bWaitForClose && recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        close(fd);
    }
};

}  // namespace

TEST_F(WebAbuse, GarbageAndHugeRequestsAreRefusedAndForgotten) {
    const int before = m_station.LoopShots();
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        std::string garbage(size_t(random() % 20000), '\0');
        for (char& c : garbage) c = static_cast<char>(random());
        SendRaw(garbage + "\r\n\r\n");
    }
    const struct {
        const char* what;
        std::string request;
        int status;  // 0: the server just closes
    } cases[] = {
        {"huge header line", "GET / HTTP/1.1\r\nX-Big: " + std::string(200000, 'x') + "\r\n\r\n",
         0},
        {"huge path", "GET /" + std::string(100000, 'a') + " HTTP/1.1\r\n\r\n", 0},
        {"no version", "GET /\r\n\r\n", 400},
        {"unknown method", "BREW /api/status HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"lying length",
         "POST /api/shoot HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999999999\r\n\r\n", 413},
        {"bad length", "POST /api/shoot HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 0},
        {"body over the limit",
         "POST /api/shoot HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Bearer() +
             "Content-Length: 5000\r\n\r\n" + std::string(5000, 'a'),
         413},
        {"chunked body over the limit",
         "POST /api/shoot HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Bearer() +
             "Transfer-Encoding: chunked\r\n\r\n10000\r\n" + std::string(65536, 'a') +
             "\r\n0\r\n\r\n",
         413},
    };
    for (const auto& c : cases) {
        const CHttpReply reply = m_pClient->Exchange(c.request);
        if (c.status)
            EXPECT_EQ(reply.nStatus, c.status) << c.what;
        else
            EXPECT_TRUE(reply.nStatus == 0 || reply.nStatus >= 400)
                << c.what << ": " << reply.nStatus;
    }
    std::string manyHeaders = "GET /api/status HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    for (int i = 0; i < 20000; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": " + std::string(90, 'v') + "\r\n";
    const CHttpReply many = m_pClient->Exchange(manyHeaders + "\r\n");
    EXPECT_TRUE(many.nStatus == 0 || many.nStatus >= 400)
        << "two megabytes of headers: " << many.nStatus;
    ExpectStationAndServerWell(before);
}

TEST_F(WebAbuse, HalfOpenAndSlowClientsAreDroppedAfterTheirTimeout) {
    const int before = m_station.LoopShots();
    // More idle connections than the server keeps in hand: the ones beyond
    // wait in the kernel's queue, and each is closed after the read timeout.
    std::vector<int> idle;
    for (int i = 0; i < 24; ++i) {
        const int fd = m_pClient->Connect();
        if (fd >= 0) idle.push_back(fd);
    }
    std::vector<int> halfSent;
    for (int i = 0; i < 10; ++i) {
        const int fd = m_pClient->Connect();
        ASSERT_GE(fd, 0);
        const std::string start = "GET /api/status HTTP/1.1\r\nHost: x\r\n";
        send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        halfSent.push_back(fd);
    }
    // A slow client: a byte now and then, each within the read timeout, is
    // cut off at the request's deadline long before its request is whole.
    std::atomic<bool> slowCutOff{false};
    std::thread slow([this, &slowCutOff] {
        const int fd = m_pClient->Connect();
        if (fd < 0) return;
        const std::string request = "GET /api/status HTTP/1.1\r\nX-Slow: " + std::string(60, 's');
        for (const char c : request) {
            char buffer[512];
            if (send(fd, &c, 1, MSG_NOSIGNAL) != 1 ||
                recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) == 0) {
                slowCutOff = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        close(fd);
    });
    // The server answers once the idle ones have timed out (a few rounds of
    // the read timeout, as they are taken in turn).
    const CHttpReply reply = m_pClient->Get("/api/status");
    EXPECT_EQ(reply.nStatus, 200);
    size_t closedByServer = 0;
    char buffer[4096];
    for (const int fd : halfSent) {
        ssize_t got = 0;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        }
        if (got == 0) ++closedByServer;
        close(fd);
    }
    EXPECT_EQ(closedByServer, halfSent.size()) << "half-sent requests end at the read timeout";
    for (const int fd : idle) close(fd);
    slow.join();
    EXPECT_TRUE(slowCutOff) << "a request trickling in is cut off at its deadline";
    ExpectStationAndServerWell(before);
}

TEST_F(WebAbuse, FiveHundredClientsAtOnce) {
    const int before = m_station.LoopShots();
    std::atomic<int> answered{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 500; ++i)
        clients.emplace_back([&, i] {
            const CHttpReply reply = m_pClient->Get(i % 2 ? "/api/status" : "/latest.jpg");
            (reply.nStatus == 200 ? answered : failed)++;
        });
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(answered, 500) << failed << " were not answered";
    ExpectStationAndServerWell(before);
}
