// A fake station with a day of shots behind a real server on a free port of
// 127.0.0.1, and a client for it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "CFakeStation.h"
#include "CWebTestClient.h"
#include "JsonValue.h"
#include "support/CTempFolder.h"
#include "web/CWebServer.h"

inline const std::string kTestToken = "0123456789abcdef0123456789abcdef";

class CWebServerFixture : public ::testing::Test {
protected:
    void StartServer(CWebConfig config) {
        // Port 0 lets the system choose, so the client can be built only after Start, when Port()
        // knows the number.
        config.nPort = 0;
        if (config.strToken.empty()) config.strToken = kTestToken;
        m_pServer = std::make_unique<CWebServer>(m_station, config);
        std::string error;
        ASSERT_TRUE(m_pServer->Start(&error)) << error;
        m_pClient = std::make_unique<CWebTestClient>(config.strHost, m_pServer->Port());
    }
    void SetUp() override { StartServer({}); }
    void TearDown() override {
        m_station.StopLoop();
        // The pointer is null if SetUp ended before a server was made.
        if (m_pServer) m_pServer->Stop();
    }

    // The JSON body of a 200 answer.
    JsonValue GetJson(const std::string& path, const std::string& headers = "") {
        const CHttpReply reply = m_pClient->Get(path, headers);
        EXPECT_EQ(reply.nStatus, 200) << path << ": " << reply.body;
        std::string error;
        const std::optional<JsonValue> value = ParseJson(reply.body, &error);
        // EXPECT is used because ASSERT can't be used in a function that returns a value; after a
        // failure the test goes on with an empty JsonValue.
        EXPECT_TRUE(value) << path << ": " << error << " in " << reply.body;
        return value ? *value : JsonValue{};
    }
    static std::string Bearer(const std::string& token = kTestToken) {
        // The line ending belongs here, since Send joins header lines as they are.
        return "Authorization: Bearer " + token + "\r\n";
    }

    // Declared before the station, which takes its path from it; destruction runs in reverse, so
    // the folder outlives the station.
    CTempFolder m_folder;
    CFakeStation m_station{m_folder.Path()};
    std::unique_ptr<CWebServer> m_pServer;
    std::unique_ptr<CWebTestClient> m_pClient;
};
