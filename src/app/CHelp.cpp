/*
 * Finds the help document and gets it on screen by a chain of fallbacks: the desktop's opener
 * first, then a window this object owns. ShowHelp reads the two folder strings on each call, so
 * folders given to SetFolders count from the next call on. Failures end in a message box.
 */
#include "app/CHelp.h"

#include <sys/stat.h>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "app/CHelpWindow.h"
#include "platform/ProgramPaths.h"

namespace {

// A folder of that name does not count; a symbolic link to a regular file does, since stat follows
// links.
bool IsFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool CDesktopOpener::Open(const std::string& hostPath) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(hostPath)));
}

CHelp::CHelp(platform::IMessageBox& messageBox, IDocumentOpener& opener)
    : m_messageBox(messageBox),
      m_opener(opener),
      m_strExecutableFolder(platform::ExecutableFolder()),
      m_strDataFolder(platform::DataFolder()) {}

// Defined here, where CHelpWindow is a complete type, as the unique_ptr needs to delete it.
CHelp::~CHelp() = default;

void CHelp::SetFolders(std::string executableFolder, std::string dataFolder) {
    m_strExecutableFolder = std::move(executableFolder);
    m_strDataFolder = std::move(dataFolder);
}

void CHelp::ShowHelp() {
    const std::string besideProgram = m_strExecutableFolder + "/" + kFileName;
    const std::string installed = m_strDataFolder + "/" + kFileName;
    std::string path;
    if (IsFile(besideProgram)) {
        path = besideProgram;
    } else if (IsFile(installed)) {
        path = installed;
    } else {
        m_messageBox.Show("Unable to find HTML help file:\n" + besideProgram, "ShotLinker",
                          platform::MbIcon::Stop, platform::MbButtons::Ok);
        return;
    }
    if (m_opener.Open(path)) return;
    // No program for HTML files: the guide is shown in a window of our own.
    if (!m_pHelpWindow) m_pHelpWindow = std::make_unique<CHelpWindow>();
    // The window is kept after its first use, so later calls load the file into the same one.
    if (!m_pHelpWindow->ShowFile(path)) {
        m_messageBox.Show("Unable to open HTML help file:\n" + path, "ShotLinker",
                          platform::MbIcon::Stop, platform::MbButtons::Ok);
    }
}
