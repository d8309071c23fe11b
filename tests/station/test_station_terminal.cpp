// station run's log as its reader sees it: for the journal (a pipe, as
// systemd gives the service) each line carries its priority prefix; at a
// terminal, where someone tries the station by hand, the same lines come
// without it.
#include <gtest/gtest.h>

#include "CChildProcess.h"
#include "RunInTerminal.h"
#include "support/CTempFolder.h"

namespace {

TEST(StationTerminal, TheLogsPriorityPrefixIsForTheJournalNotForATerminal) {
    CTempFolder folder;
    // A folder that cannot be made: the station says so and exits at once.
    const std::string file =
        "folder = \"/proc/no-station-here\"\n[camera]\nbackend = \"simulated\"\n"
        "[[window]]\nfrom = \"00:00\"\nto = \"24:00\"\ninterval = 60\n";
    const std::string path = folder.Write("station.toml", {file.begin(), file.end()});
    const std::vector<std::string> environment = {"HOME=" + folder.Path(), "LC_ALL=C"};
    const std::string said = "the station cannot start: /proc/no-station-here";

    CChildProcess piped(SHOTLINKER_CLI, {"station", "run", path}, environment);
    const CChildResult journal = piped.Wait();
    EXPECT_EQ(journal.nExitCode, 1);
    EXPECT_EQ(journal.strErr.rfind("<3>" + said, 0), 0u) << journal.strErr;

    const CChildResult terminal =
        RunInTerminal(SHOTLINKER_CLI, {"station", "run", path}, environment);
    EXPECT_EQ(terminal.nExitCode, 1);
    EXPECT_NE(terminal.strOut.find(said), std::string::npos) << terminal.strOut;
    EXPECT_EQ(terminal.strOut.find("<3>"), std::string::npos) << terminal.strOut;
}

}  // namespace
