/*
 * Makes home, config and data folders inside a temporary folder and hands their paths to child
 * processes through the environment, which Run() builds anew for each child before waiting for its
 * end.
 */
#include "CStationHome.h"

#include <sys/stat.h>

CStationHome::CStationHome() {
    ::mkdir((m_folder / "home").c_str(), 0755);
    ::mkdir((m_folder / "config").c_str(), 0755);
    ::mkdir((m_folder / "data").c_str(), 0755);
}

std::vector<std::string> CStationHome::Environment() const {
    return {"HOME=" + (m_folder / "home"), "XDG_CONFIG_HOME=" + (m_folder / "config"),
            "XDG_DATA_HOME=" + (m_folder / "data"), "LC_ALL=C", "TZ=UTC"};
}

CChildResult CStationHome::Run(const std::string& program,
                               const std::vector<std::string>& arguments) const {
    CChildProcess child(program, arguments, Environment());
    return child.Wait();
}
