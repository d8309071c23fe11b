/*
 * Turns the shooting controller's calls into terminal output and a record of the current shot.
 * BeginShot empties the record, SetLastSavedFile and ShowPicture add to it, and OnShotFinished
 * completes it, counts the shot if it went well and calls the hooks; OnShotAbandoned only erases
 * the bar and ends the busy state. Printed lines make room on the live line first.
 */
#include "cli/CCliShootingView.h"

#include "cli/CCliCommand.h"
#include "cli/TerminalLines.h"
#include "platform/FileSystem.h"

CCliShootingView::CCliShootingView(std::ostream& out, std::ostream& err, bool liveLine)
    : m_out(out), m_err(err), m_line(out, liveLine), m_bar(m_line), m_messageBox(err, m_line) {}

CCliShootingView::~CCliShootingView() {
    // A kept status gets its newline here, so that whatever the terminal shows next starts below
    // it.
    m_line.MakeRoom();
}

void CCliShootingView::SetStatusText(const std::string& text) {
    PrintLine(TerminalLines(text));
}

void CCliShootingView::ReportError(const std::string& text) {
    // Set even when a handler takes the text, because CCliShooter::WaitForShot stops waiting on
    // this flag.
    m_bErrorReported = true;
    if (m_errorHandler) {
        m_errorHandler(text);
        return;
    }
    PrintError("ERROR: " + TerminalLines(text));
}

void CCliShootingView::OnShotFinished(const std::string& attributes, const std::string& summary,
                                      const std::string& error) {
    // The bar goes and the busy state ends before the hooks run, so they find a clean line and a
    // shot that is over.
    m_bar.Clear();
    m_bBusy = false;
    m_shot.bFinished = true;
    m_shot.strAttributes = attributes;
    m_shot.strSummary = summary;
    m_shot.strError = error;
    if (error.empty() && !m_shot.strSavedFile.empty()) ++m_nShotsSaved;
    // A picture on the disk is the hook's, whatever failed after it.
    if (m_pictureHook && !m_shot.strSavedFile.empty())
        m_pictureHook(platform::ToHostPath(m_shot.strSavedFile));
    if (m_onEnded) m_onEnded(error);
}

void CCliShootingView::ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram&) {
    // Nothing to show on a terminal; that it arrived is what counts.
    if (picture) m_shot.bPictureShown = true;
}

void CCliShootingView::SetLastSavedFile(const std::string& path) {
    // A shot can save several files: this keeps the last, the one the picture hook gets, and
    // savedFiles keeps them all. An empty path clears only this one and calls no hook.
    m_shot.strSavedFile = path;
    if (!path.empty()) m_shot.savedFiles.push_back(path);
    if (m_onSaved && !path.empty()) m_onSaved(platform::ToHostPath(path));
}

void CCliShootingView::SetTransferProgress(int percent) {
    m_bar.Show(percent);
}

void CCliShootingView::BeginShot() {
    m_bBusy = true;
    m_bErrorReported = false;
    m_shot = CCliShotOutcome{};
}

void CCliShootingView::OnShotAbandoned() {
    m_bar.Clear();
    m_bBusy = false;
}

void CCliShootingView::SetErrorHandler(std::function<void(const std::string&)> handler) {
    m_errorHandler = std::move(handler);
}

void CCliShootingView::SetShotHooks(std::function<void(const std::string&)> saved,
                                    std::function<void(const std::string&)> ended) {
    m_onSaved = std::move(saved);
    m_onEnded = std::move(ended);
}

void CCliShootingView::PrintLine(const std::string& line) {
    if (m_bQuiet) return;
    PrintResult(line);
}

void CCliShootingView::PrintResult(const std::string& line) {
    if (m_bJson) return;
    m_line.MakeRoom();
    // Flushed at once: a time-lapse runs for hours, and a pipe would hold the lines back.
    m_out << line << std::endl;
}

void CCliShootingView::PrintError(const std::string& line) {
    // Stdout and stderr can be the same terminal, so the live line gives way to errors as well.
    // Neither quiet nor JSON output holds an error back.
    m_line.MakeRoom();
    m_err << kCliProgram << ": " << line << std::endl;
}
