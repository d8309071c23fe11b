// The HTML help: ShotLinker.htm beside the executable (as in a build tree),
// else in the program's data folder (as installed), opened with the desktop's
// program for HTML files.
#pragma once

#include <memory>
#include <string>

#include "platform/MessageBox.h"

class CHelpWindow;

// Opens a document with the program the desktop has for it (the shell's
// "open" verb), so tests can record instead.
class IDocumentOpener {
public:
    virtual ~IDocumentOpener() = default;
    // False when no program could be started for it.
    virtual bool Open(const std::string& hostPath) = 0;
};

// The desktop's opener, through QDesktopServices.
class CDesktopOpener : public IDocumentOpener {
public:
    bool Open(const std::string& hostPath) override;
};

class CHelp {
public:
    static constexpr const char* kFileName = "ShotLinker.htm";

    CHelp(platform::IMessageBox& messageBox, IDocumentOpener& opener);
    ~CHelp();
    // The folders looked in, in order; the executable's folder and the data
    // folder by default.
    void SetFolders(std::string executableFolder, std::string dataFolder);

    // Opens the help file, or says where it was looked for. Without a
    // program of the desktop for it, the program's own help window shows it.
    void ShowHelp();
    // That window once it has been opened, else null.
    CHelpWindow* HelpWindow() const { return m_pHelpWindow.get(); }

private:
    platform::IMessageBox& m_messageBox;
    IDocumentOpener& m_opener;
    std::string m_strExecutableFolder;
    std::string m_strDataFolder;
    std::unique_ptr<CHelpWindow> m_pHelpWindow;
};
