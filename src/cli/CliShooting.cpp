#include "cli/CliShooting.h"

#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "settings/CSettingsStore.h"

bool PrepareShooting(const CShootingOptions& options, CliStreams& streams, CStoredSettings& stored,
                     CShootingOverrides& overrides) {
    CSettingsStore store;
    if (store.Open()) store.Read(stored);
    store.Close();
    std::string error;
    std::string note;
    if (!options.Resolve(stored.nExposureMode, overrides, error, note)) {
        streams.err << kCliProgram << ": " << error << "\n";
        return false;
    }
    if (!note.empty()) streams.err << kCliProgram << ": note: " << note << "\n";
    return true;
}

bool ConnectForShooting(CCliSession& session, CCliOwner& owner) {
    if (!session.Connect()) {
        owner.PrintError("no camera: neither the USB nor the serial port answered (" +
                         psDescribeCode(session.LastConnectError()) + ")");
        return false;
    }
    for (const std::string& note : session.OverrideNotes()) owner.PrintError("note: " + note);
    owner.PrintLine(session.DescribeSettings());
    return true;
}

std::string HostPathOf(const std::string& drivePath) {
    const std::string host = platform::ToHostPath(drivePath);
    return host.empty() ? drivePath : host;
}
