// A private home for a station's child processes: HOME and the XDG folders
// in a temporary folder, the C locale and UTC.
#pragma once

#include <string>
#include <vector>

#include "CChildProcess.h"
#include "support/CTempFolder.h"

class CStationHome {
public:
    CStationHome();

    const CTempFolder& Folder() const { return m_folder; }
    std::vector<std::string> Environment() const;
    // Runs `program` in the home to its end.
    CChildResult Run(const std::string& program, const std::vector<std::string>& arguments) const;

private:
    CTempFolder m_folder;
};
