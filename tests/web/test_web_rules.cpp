// What a request may carry and how the API writes its answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "station/ParseListenAddress.h"
#include "support/CTempFolder.h"
#include "web/OpenBeneath.h"
#include "web/WebApiJson.h"
#include "web/WebJson.h"
#include "web/WebNames.h"
#include "web/WebRequestRules.h"

// Checks the rules behind the server's refusals and JSON answers as plain functions, with no
// server running. Most tests are tables in which a row is one input with its expected answer, and
// a failure prints the input. They run from names and days through hosts, control requests and
// listen addresses to opening files and writing JSON. Two need more than a table: OpenBeneath
// works on real files and links, and ShotsJson is handed a function that stands in for the
// brightness lookup.
TEST(WebNames, DaysAndPictureNames) {
    // Days are checked against the calendar, not just their shape: 2024-02-29 passes and
    // 2023-02-29 does not. The two answers are independent, so a text that is no day can still be
    // a picture name, while slashes, spaces, percent signs, a leading dot and double dots rule a
    // name out.
    const struct {
        const char* text;
        bool day;
        bool picture;
    } cases[] = {
        {"2027-01-03", true, true},     {"2024-02-29", true, true},    {"2023-02-29", false, true},
        {"2027-13-01", false, true},    {"2027-1-03", false, true},    {"../../etc", false, false},
        {"IMG_0001.jpg", false, true},  {"IMG_0001.CRW", false, true}, {"..", false, false},
        {".hidden", false, false},      {"a..b", false, false},        {"IMG 1.jpg", false, false},
        {"IMG%2e.jpg", false, false},   {"a/b", false, false},         {"", false, false},
        {"\xc3\xa9.jpg", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDayText(c.text), c.day) << c.text;
        EXPECT_EQ(IsPictureName(c.text), c.picture) << c.text;
    }
    EXPECT_FALSE(IsPictureName(std::string(65, 'a')));
}

TEST(WebNames, TheDayBeforeCrossesMonthsAndYears) {
    EXPECT_EQ(DayBefore("2027-01-01"), "2026-12-31");
    EXPECT_EQ(DayBefore("2024-03-01"), "2024-02-29");
    EXPECT_EQ(DayBefore("2027-01-03"), "2027-01-02");
}

TEST(WebRequestRules, LoopbackAddresses) {
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {{"127.0.0.1", true},  {"127.0.0.2", true},    {"127.255.1.1", true},
                 {"::1", true},        {"[::1]", true},        {"localhost", true},
                 {"0.0.0.0", false},   {"::", false},          {"192.168.1.20", false},
                 {"128.0.0.1", false}, {"example.org", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(WebRequestRules, HostHeadersOfLoopback) {
    // The port is optional and case does not matter. 127.0.0.1.evil.example shows that the whole
    // name is compared and not its beginning, and an unclosed bracket or a trailing dot is
    // refused.
    const struct {
        const char* header;
        bool loopback;
    } cases[] = {{"127.0.0.1:8480", true},
                 {"127.0.0.1", true},
                 {"localhost:8480", true},
                 {"LOCALHOST", true},
                 {"[::1]:8480", true},
                 {"[::1]", true},
                 {"evil.example:8480", false},
                 {"127.0.0.1.evil.example", false},
                 {"192.168.1.2:8480", false},
                 {"", false},
                 {"[::1", false},
                 {"localhost.:8480", false}};
    for (const auto& c : cases) EXPECT_EQ(IsLoopbackHostHeader(c.header), c.loopback) << c.header;
}

TEST(WebRequestRules, ControlRequestsFromOtherSitesOrFormsAreRefused) {
    using R = EControlRefusal;
    // Headers stand in the order origin, host, fetch site, content type. The row with both a
    // foreign origin and text/plain expects kCrossSite, so the site is judged before the type. An
    // https origin is refused although host and port agree, and so is the same-site value, since a
    // neighbouring site is still another one.
    const struct {
        CControlRequestHeaders headers;
        R refusal;
    } cases[] = {
        {{"", "127.0.0.1:8480", "", ""}, R::kNone},  // curl, a script
        {{"", "127.0.0.1:8480", "", "application/json"}, R::kNone},
        {{"", "127.0.0.1:8480", "", "application/json; charset=utf-8"}, R::kNone},
        {{"http://127.0.0.1:8480", "127.0.0.1:8480", "same-origin", "application/json"}, R::kNone},
        {{"", "h:1", "none", ""}, R::kNone},  // typed by the user
        {{"http://evil.example", "127.0.0.1:8480", "cross-site", "text/plain"}, R::kCrossSite},
        {{"http://evil.example", "127.0.0.1:8480", "", ""}, R::kCrossSite},
        {{"null", "127.0.0.1:8480", "", ""}, R::kCrossSite},
        {{"https://127.0.0.1:8480", "127.0.0.1:8480", "", ""}, R::kCrossSite},
        {{"", "127.0.0.1:8480", "same-site", ""}, R::kCrossSite},
        {{"", "127.0.0.1:8480", "cross-site", ""}, R::kCrossSite},
        {{"", "127.0.0.1:8480", "", "application/x-www-form-urlencoded"}, R::kContentType},
        {{"", "127.0.0.1:8480", "", "multipart/form-data; boundary=x"}, R::kContentType},
        {{"", "127.0.0.1:8480", "", "text/plain"}, R::kContentType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckControlRequest(c.headers), c.refusal)
            << c.headers.strOrigin << " | " << c.headers.strFetchSite << " | "
            << c.headers.strContentType;
}

TEST(ParseListenAddress, HostsPortsAndMistakes) {
    // Brackets are taken off the host, and port 0 is valid. ::1:8480 is refused because without
    // brackets nothing tells the port from the address, and 65536 is one above the highest port.
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {{"127.0.0.1:8480", true, "127.0.0.1", 8480},
                 {"[::1]:80", true, "::1", 80},
                 {"0.0.0.0:0", true, "0.0.0.0", 0},
                 {"localhost:8480", true, "localhost", 8480},
                 {"127.0.0.1", false, "", 0},
                 {":8480", false, "", 0},
                 {"127.0.0.1:65536", false, "", 0},
                 {"127.0.0.1:http", false, "", 0},
                 {"::1:8480", false, "", 0},
                 {"[::1:8480", false, "", 0},
                 {"127.0.0.1 :8480", false, "", 0}};
    for (const auto& c : cases) {
        CListenAddress address;
        std::string error;
        ASSERT_EQ(ParseListenAddress(c.text, &address, &error), c.ok) << c.text << ": " << error;
        if (!c.ok) {
            // The message must quote the text as it was given, so that the user sees which setting
            // is wrong.
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(address.strHost, c.host);
        EXPECT_EQ(address.nPort, c.port);
    }
}

TEST(OpenBeneath, FollowsNoLinkAndLeavesNoFolder) {
    CTempFolder root;
    CTempFolder outside;
    ASSERT_EQ(mkdir((root / "2027").c_str(), 0755), 0);
    root.Write("2027/IMG_0001.jpg", {1, 2, 3});
    outside.Write("secret.jpg", {9, 9});
    ASSERT_EQ(symlink(outside.Path().c_str(), (root / "2027/out").c_str()), 0);
    ASSERT_EQ(symlink((outside / "secret.jpg").c_str(), (root / "2027/IMG_0002.jpg").c_str()), 0);
    // This link stays within the folder and points to a good picture, yet it is refused too: no
    // link is followed, wherever it leads.
    ASSERT_EQ(symlink("IMG_0001.jpg", (root / "2027/IMG_0003.jpg").c_str()), 0);
    // Opening a FIFO to read normally blocks until someone writes, so this one must be turned down
    // without hanging the caller.
    ASSERT_EQ(mkfifo((root / "2027/IMG_0004.jpg").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((root / "2027/IMG_0005.jpg").c_str(), 0755), 0);

    const int fd = OpenBeneath(root.Path(), "2027/IMG_0001.jpg");
    ASSERT_GE(fd, 0);
    std::string content;
    EXPECT_TRUE(ReadWholeFile(fd, 100, &content));
    EXPECT_EQ(content, std::string("\1\2\3"));
    // Three bytes against a limit of two fail outright instead of being cut short. The descriptor
    // belongs to the caller, who closes it.
    EXPECT_FALSE(ReadWholeFile(fd, 2, &content)) << "over the limit";
    close(fd);
    for (const char* refused :
         {"2027/out/secret.jpg", "2027/IMG_0002.jpg", "2027/IMG_0003.jpg", "2027/IMG_0004.jpg",
          "2027/IMG_0005.jpg", "2027/../2027/IMG_0001.jpg", "2027/./IMG_0001.jpg",
          "2027//IMG_0001.jpg", "/etc/passwd", "", "2027/missing.jpg"})
        EXPECT_EQ(OpenBeneath(root.Path(), refused), -1) << refused;
}

TEST(WebJson, TextsNumbersAndTimes) {
    // The angle brackets are escaped so that a text holding </script> cannot end a script element
    // when the JSON is put into a page.
    EXPECT_EQ(JsonQuote("a\"b\\c\n</script>"), "\"a\\\"b\\\\c\\u000a\\u003c/script\\u003e\"");
    EXPECT_EQ(JsonNumber(12.5), "12.5");
    // JSON has no way to write infinity, so it becomes null; a time of 0 likewise counts as not
    // set.
    EXPECT_EQ(JsonNumber(1.0 / 0.0), "null");
    EXPECT_EQ(JsonTime(0), "null");
    EXPECT_EQ(JsonTime(1767225600).substr(0, 1), "\"");
}

TEST(WebApiJson, ShotsSayWhyTheyWereMissedAndWhereTheirPictureIs) {
    CWebShot saved;
    saved.nShot = 1;
    saved.tDue = saved.tReleased = saved.tSaved = 1767225600;
    // The raw file comes first, yet the .thm is the one expected as the picture, so the choice
    // goes by kind and not by position.
    saved.files = {"IMG_0001.crw", "IMG_0001.thm"};
    saved.strFolder = "2026/01/01";
    saved.strOutcome = "saved";
    CWebShot missed;
    missed.nShot = 2;
    missed.tDue = 1767225660;
    missed.strOutcome = "missed: USB connection to camera lost.";
    CWebShot failed;
    failed.nShot = 3;
    failed.tDue = failed.tReleased = 1767225720;
    failed.strOutcome = "not saved: Disk full?";
    std::string asked;
    // The lookup notes each path it is asked for, which proves that the missed and the failed
    // shot, having no files, are never measured.
    const std::string json = ShotsJson("2026-01-01", {saved, missed, failed},
                                       [&](const std::string& relative) -> std::optional<double> {
                                           asked += relative + ";";
                                           return 97.25;
                                       });
    EXPECT_EQ(asked, "2026/01/01/IMG_0001.thm;") << "only a saved shot's JPEG is measured";
    EXPECT_NE(json.find("\"picture\":\"/pictures/2026-01-01/IMG_0001.thm\""), std::string::npos);
    EXPECT_NE(json.find("\"brightness\":97.25"), std::string::npos);
    // The reason is the outcome without its prefix: "missed: " and "not saved: " both go, but just
    // the first sets missed to true.
    EXPECT_NE(json.find("\"missed\":true,\"reason\":\"USB connection to camera lost.\""),
              std::string::npos);
    EXPECT_NE(json.find("\"missed\":false,\"reason\":\"Disk full?\""), std::string::npos);
    EXPECT_NE(json.find("\"released\":null"), std::string::npos);
}
