// station check as a user runs it: the plan printed, --json, and a bad file
// or date answered with exit code 2 and the line and key.
#include <gtest/gtest.h>

#include "CChildProcess.h"
#include "support/CTempFolder.h"

namespace {

// Runs the built command-line program as a child process and checks what a user would get back:
// exit code, standard output and standard error. Each test writes a TOML file into a temporary
// folder and passes its path. RunCli fixes TZ and LC_ALL for the child, so the expected hours and
// UTC offsets don't depend on the machine, and it waits for the child to end before anything is
// compared.
CChildResult RunCli(const std::vector<std::string>& arguments, const char* tz) {
    CChildProcess child(SHOTLINKER_CLI, arguments, {std::string("TZ=") + tz, "LC_ALL=C"});
    return child.Wait();
}

// The second window names no profile and ends on the next day; the plan's "(the stored settings)",
// the JSON's null and the printed end date rest on that.
const char* const kFile = R"(folder = "/tmp/station-check"
[location]
latitude = 52.52
longitude = 13.405
[[window]]
from = "sunrise-30min"
to = "sunset+30min"
interval = 60
profile = "day"
[[window]]
from = "22:00"
to = "02:00"
interval = 600
[profile.day]
mode = "Av"
av = "4.0"
)";

TEST(StationCheck, PrintsTheDaysPlan) {
    CTempFolder folder;
    // The pointer range leaves out the string's terminating zero byte, which would otherwise
    // become part of the file.
    const std::string path = folder.Write("station.toml", {kFile, kFile + strlen(kFile)});
    const CChildResult text =
        RunCli({"station", "check", path, "--date", "2027-01-04"}, "Europe/Berlin");
    EXPECT_EQ(text.nExitCode, 0) << text.strErr;
    EXPECT_NE(text.strOut.find("Date: 2027-01-04\nSun: dawn 07:"), std::string::npos)
        << text.strOut;
    EXPECT_NE(text.strOut.find(", every 60 s, profile day\n"), std::string::npos);
    EXPECT_NE(text.strOut.find("Window 2: 22:00 to 02:00 (2027-01-05), every 600 s, profile "
                               "(the stored settings)\n"),
              std::string::npos)
        << text.strOut;

    const CChildResult json =
        RunCli({"station", "check", path, "--date", "2027-07-01", "--json"}, "Europe/Berlin");
    EXPECT_EQ(json.nExitCode, 0) << json.strErr;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(
        json.strOut.rfind("{\"date\": \"2027-07-01\", \"sun\": {\"dawn\": \"2027-07-01T03:", 0), 0u)
        << json.strOut;
    EXPECT_NE(json.strOut.find("{\"from\": \"2027-07-01T22:00:00+02:00\", \"to\": "
                               "\"2027-07-02T02:00:00+02:00\", \"interval\": 600, \"profile\": "
                               "null}]}\n"),
              std::string::npos)
        << json.strOut;
}

TEST(StationCheck, BadFilesAndDatesExitWithTwo) {
    CTempFolder folder;
    // The bad value is on the fourth line, and windows are counted from 1, hence ":4:
    // window[1].to" below.
    const std::string bad = "folder = \"x\"\n[[window]]\nfrom = \"08:00\"\nto = \"9\"\n";
    const std::string path = folder.Write("bad.toml", {bad.begin(), bad.end()});
    const CChildResult result = RunCli({"station", "check", path}, "UTC");
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(
        result.strErr.rfind("shotlinker-cli: " + path + ":4: window[1].to: '9' is no time", 0), 0u)
        << result.strErr;
    const std::string good = folder.Write("good.toml", {kFile, kFile + strlen(kFile)});
    // The date has the right shape but February 2027 has 28 days, so this takes a calendar check.
    const CChildResult date = RunCli({"station", "check", good, "--date", "2027-02-30"}, "UTC");
    EXPECT_EQ(date.nExitCode, 2);
    EXPECT_EQ(date.strErr, "shotlinker-cli: --date: '2027-02-30' is no date: write YYYY-MM-DD\n");
    EXPECT_EQ(RunCli({"station", "check", folder / "none.toml"}, "UTC").nExitCode, 2);
    EXPECT_EQ(RunCli({"station"}, "UTC").nExitCode, 2);
}

}  // namespace
