// The Time Lapse dialog: the number of shots, the interval, whether to
// disconnect between distant shots, a status line and Start/Stop. Binds its
// controls to CTimeLapseSequencer, which decides everything; a one-second
// timer drives it while a sequence runs. Before Start the status line shows
// the plan check; every sequence writes its record beside its pictures.
#pragma once

#include <QDialog>
#include <QTimer>
#include <ctime>
#include <functional>
#include <string>

#include "app/CQtMessageBox.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "timelapse/CSequenceLog.h"
#include "timelapse/CTimeLapseSequencer.h"
#include "timelapse/CheckTimeLapsePlan.h"
#include "timelapse/ITimeLapseHost.h"
#include "timelapse/ITimeLapseView.h"

class QLineEdit;

// What the dialog needs beyond the sequencer's host, all optional: where
// the sequence's record goes, what the plan check needs to know, whether to
// keep going after a lost camera, and how the user picks a record to resume.
struct CTimeLapseSupport {
    // The host folder for the record ("" when it cannot be made).
    std::function<std::string()> recordFolder;
    // Asks for the record of a sequence to resume, starting in `folder`:
    // its host path, or "" when the user cancelled. Without it the dialog
    // has no Resume... button.
    std::function<std::string(QWidget* owner, const std::string& folder)> chooseRecord;
    std::function<CPlanInput(int shots, int interval)> planInput;
    CKeepGoing keepGoing;
};

class CTimeLapseDlg : public QDialog, private ITimeLapseView {
    Q_OBJECT
public:
    static constexpr int kIdStart = 1073;
    static constexpr int kIdInterval = 1074;
    static constexpr int kIdShots = 1075;
    static constexpr int kIdStatus = 1076;
    static constexpr int kIdDisconnect = 1078;
    static constexpr int kIdResume = 1079;
    static constexpr int kIdCancel = 2;

    // Message boxes go to `messageBox`; the sequence keeps time on `clock`
    // (the platform clock when none), which must outlive the dialog.
    CTimeLapseDlg(ITimeLapseHost& host, platform::IMessageBox& messageBox, QWidget* parent,
                  const platform::IClock* clock = nullptr, CTimeLapseSupport support = {});
    // Message boxes are owned by this dialog, so they stand in front of it.
    CTimeLapseDlg(ITimeLapseHost& host, QWidget* parent, CTimeLapseSupport support = {});

    // A camera error reported while the dialog is open (the main window's
    // ReportError hands it here): abandons the sequence and shows the text.
    void AbandonOnError(const std::string& text);

    // What the main window saw of the shot in progress, for the record.
    void ShotSaved(const std::string& hostPath) { m_sequencer.ShotSaved(hostPath); }
    void ShotEnded(const std::string& error) { m_sequencer.ShotEnded(error); }

    // The record of the last sequence started ("" before one).
    const std::string& RecordPath() const { return m_log.Path(); }

    bool IsRunning() const { return m_sequencer.IsRunning(); }
    int Shots() const { return m_nShots; }
    int Interval() const { return m_nInterval; }

public slots:
    void OnStart();
    // Resume...: goes on with the interrupted sequence of a record the user
    // picks, on its original schedule, as shotlinker-cli's --resume does.
    void OnResume();
    void OnTimer();
    // Cancel, Escape and the close box: stops a sequence, reconnects, closes.
    void reject() override;

private:
    void SetStatusText(const std::string& text) override;
    void SetRunning(bool running) override;
    void ShowError(const std::string& text, const std::string& caption) override;
    void ShowPlanWarning(const std::string& text) override;

    // Reads an integer edit into `value`; text that is not an integer is
    // refused with a message and the edit shows `value` again.
    bool ReadInteger(int id, int* value);
    // Before Start: whether the interval can be kept and the pictures fit.
    void ShowPlanCheck();
    void OpenRecord();
    void ShowWarning(const std::string& text);

    CQtMessageBox m_ownBox;
    platform::IMessageBox& m_messageBox;
    CTimeLapseSupport m_support;
    const platform::IClock& m_clock;
    // Before the sequencer, which writes the shot on its way when it goes.
    CSequenceLog m_log;
    CTimeLapseSequencer m_sequencer;
    QTimer m_timer;
    int m_nShots = 1;
    int m_nInterval = 10;
};
