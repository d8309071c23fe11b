// The shooting controller's view on a terminal: status texts as lines on
// stdout, errors and message boxes on stderr, a progress bar while a picture
// arrives (only when stdout is a terminal), and the outcome of every shot.
// A terminal has no slider, lists or buttons: what the controller shows of
// its controls is read from the controller when a line describes them. Its
// window handle is a queue that the command's own loop pumps, so every
// camera event is handled on the main thread, as the window program handles
// them on its GUI thread.
#pragma once

#include <functional>
#include <ostream>

#include "cli/CCliLiveLine.h"
#include "cli/CCliMessageBox.h"
#include "cli/CCliProgressBar.h"
#include "cli/CCliShotOutcome.h"
#include "controller/IShootingView.h"
#include "psdk/psCQueuedWindowHandle.h"

class CCliShootingView : public IShootingView {
public:
    // With `liveLine` (stdout is a terminal) a progress bar and the
    // time-lapse countdown are drawn in place.
    CCliShootingView(std::ostream& out, std::ostream& err, bool liveLine);
    // A status still on the live line stays on the screen.
    ~CCliShootingView() override;
    CCliShootingView(const CCliShootingView&) = delete;
    CCliShootingView& operator=(const CCliShootingView&) = delete;

    void SetStatusText(const std::string& text) override;
    void ReportError(const std::string& text) override;
    void ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram& histogram) override;
    void SetTransferProgress(int percent) override;
    void SetLastSavedFile(const std::string& path) override;
    void OnShotStarted() override {}
    void OnShotFinished(const std::string& attributes, const std::string& summary,
                        const std::string& error) override;
    // The link went away before the shot ended: nothing will finish it.
    void OnShotAbandoned() override;
    void ShowSliderRange(int) override {}
    void ShowSliderPosition(int) override {}
    void ShowMacro(bool) override {}
    void ShowFocalLength(const std::string&) override {}
    void ShowExposure(int, int) override {}
    void ShowEnables(const CControlEnables&) override {}
    void ShowConnected(const psSetupApi*) override {}

    // The boxes shown on stderr and the queue camera events arrive through,
    // both handed to the controller.
    platform::IMessageBox& MessageBox() { return m_messageBox; }
    psCQueuedWindowHandle& Window() { return m_window; }

    // A shot starts: busy until OnShotFinished or OnShotAbandoned, with a
    // fresh outcome (a refusal before the shutter opens is this shot's too).
    void BeginShot();
    bool IsBusy() const { return m_bBusy; }
    const CCliShotOutcome& LastShot() const { return m_shot; }
    // Shots that ended without an error and with a file saved.
    int ShotsSaved() const { return m_nShotsSaved; }
    // ReportError was called since the last BeginShot (a lost connection,
    // a folder that could not be made).
    bool ErrorReported() const { return m_bErrorReported; }

    // While set, error texts go to `handler` in place of stderr, as the
    // window hands them to a running time-lapse sequence.
    void SetErrorHandler(std::function<void(const std::string&)> handler);
    // A sequence's record hears of every file saved (its host path) and of
    // the end of every shot (its error text, "" when it went well).
    void SetShotHooks(std::function<void(const std::string& file)> saved,
                      std::function<void(const std::string& error)> ended);

    // Hears of the picture of every shot that saved one (its host path),
    // once the shot has ended: --hook.
    void SetPictureHook(std::function<void(const std::string& file)> hook) {
        m_pictureHook = std::move(hook);
    }

    // The line redrawn in place on a terminal (not enabled otherwise).
    CCliLiveLine& LiveLine() { return m_line; }

    // A line of the command's own on stdout or stderr, the bar erased first.
    // A line of progress: left out when the output is quiet.
    void PrintLine(const std::string& line);
    // An essential result line (a file saved, a summary): always printed,
    // except while the output is the command's JSON.
    void PrintResult(const std::string& line);
    // -q (or --json): only errors and result lines; with `json` the
    // result lines too are left to the JSON.
    void SetQuiet(bool quiet, bool json = false) {
        m_bQuiet = quiet || json;
        m_bJson = json;
    }
    void PrintError(const std::string& line);

private:
    std::ostream& m_out;
    std::ostream& m_err;
    CCliLiveLine m_line;
    CCliProgressBar m_bar;
    CCliMessageBox m_messageBox;
    psCQueuedWindowHandle m_window;
    std::function<void(const std::string&)> m_errorHandler;
    std::function<void(const std::string&)> m_onSaved;
    std::function<void(const std::string&)> m_onEnded;
    std::function<void(const std::string&)> m_pictureHook;
    bool m_bBusy = false;
    bool m_bErrorReported = false;
    bool m_bQuiet = false;
    bool m_bJson = false;
    int m_nShotsSaved = 0;
    CCliShotOutcome m_shot;
};
