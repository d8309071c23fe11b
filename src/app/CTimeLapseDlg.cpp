/*
 * Connects the fields and buttons of the Time Lapse window to m_sequencer, which calls back
 * through the view methods to change the status line, the timer and the buttons. Start takes the
 * numbers from the fields, while Resume takes them from a recorded sequence and writes them into
 * the fields. Both settle which record the sequencer writes to before they hand it the plan. While
 * nothing runs, the status line belongs to the plan check, which each edit of a number repeats.
 */
#include "app/CTimeLapseDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <charconv>

#include "app/CDialogTemplate.h"
#include "app/StatusField.h"
#include "platform/Clock.h"
#include "timelapse/PlanResume.h"
#include "timelapse/ReadRecordToResume.h"

namespace {

const CDialogResource& Resource() {
    // Built on the first call and kept, so the returned reference stays valid. The check box
    // caption runs on in the label below it, indented to x 32, so the two texts must be changed
    // together.
    static const CDialogResource resource{
        "Time Lapse",
        186,
        122,
        {
            {kNoId, CtlKind::Label, "Number of shots in the sequence:", {}, 7, 9, 106, 8},
            {CTimeLapseDlg::kIdShots, CtlKind::Edit, "1", {}, 115, 8, 40, 14, kCtlBorder},
            {kNoId, CtlKind::Label, "Interval between shots (secs):", {}, 7, 31, 106, 8},
            {CTimeLapseDlg::kIdInterval, CtlKind::Edit, "10", {}, 115, 29, 40, 14, kCtlBorder},
            {CTimeLapseDlg::kIdDisconnect,
             CtlKind::CheckBox,
             "Disconnect between shots (when interval",
             {},
             20,
             50,
             146,
             10},
            {kNoId, CtlKind::Label, "between shots is more than 120 secs)", {}, 32, 60, 134, 8},
            {CTimeLapseDlg::kIdStatus, CtlKind::ReadOnlyEdit, "", {}, 7, 79, 172, 14, kCtlBorder},
            {CTimeLapseDlg::kIdStart, CtlKind::DefPushButton, "Start", {}, 7, 101, 50, 14},
            {CTimeLapseDlg::kIdResume, CtlKind::PushButton, "Resume...", {}, 68, 101, 50, 14},
            {CTimeLapseDlg::kIdCancel, CtlKind::PushButton, "Cancel", {}, 129, 101, 50, 14},
        }};
    return resource;
}

// A whole number in the range of a signed 32-bit value, with optional white
// space around it, as the integer fields of a dialog accept it.
bool ParseInteger(const QString& text, int* value) {
    const std::string digits = text.trimmed().toStdString();
    const char* first = digits.c_str();
    const char* last = first + digits.size();
    // std::from_chars takes a minus sign but no plus, so a plus is stepped over: " +12 " is
    // trimmed to "+12" and read as 12.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, *value);
    // "12a" stores 12 in *value and still returns false, because end stops at the letter;
    // 3000000000 fails as out of range. Callers must not use *value after false.
    return first != last && error == std::errc() && end == last;
}

const platform::IClock& OrPlatformClock(const platform::IClock* clock) {
    return clock ? *clock : platform::Clock();
}

}  // namespace

// m_sequencer gets this dialog as its view and m_clock as its time, so m_clock has to be declared
// ahead of it. A null clock selects the platform's.
CTimeLapseDlg::CTimeLapseDlg(ITimeLapseHost& host, platform::IMessageBox& messageBox,
                             QWidget* parent, const platform::IClock* clock,
                             CTimeLapseSupport support)
    : QDialog(parent),
      m_ownBox(this),
      m_messageBox(messageBox),
      m_support(std::move(support)),
      m_clock(OrPlatformClock(clock)),
      m_sequencer(host, *this, m_clock),
      m_timer(this) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The lookups by id below need the controls, so the template comes first.
    CDialogTemplate::Apply(*this, Resource());
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CTimeLapseDlg::OnTimer);
    connect(Control<QPushButton>(*this, kIdStart), &QPushButton::clicked, this,
            &CTimeLapseDlg::OnStart);
    connect(Control<QPushButton>(*this, kIdCancel), &QPushButton::clicked, this,
            &CTimeLapseDlg::reject);
    QPushButton* resume = Control<QPushButton>(*this, kIdResume);
    resume->setVisible(static_cast<bool>(m_support.chooseRecord));
    connect(resume, &QPushButton::clicked, this, &CTimeLapseDlg::OnResume);
    for (int id : {kIdShots, kIdInterval})
        connect(Control<QLineEdit>(*this, id), &QLineEdit::textChanged, this,
                [this] { ShowPlanCheck(); });
    m_sequencer.SetKeepGoing(m_support.keepGoing);
    m_sequencer.SetPlanInput(m_support.planInput);
    // The connections above were made after the template was applied, so the check of the starting
    // numbers has to be asked for here.
    ShowPlanCheck();
}

void CTimeLapseDlg::ShowPlanCheck() {
    // While a sequence runs, the status line is the sequencer's, and an edit of a field must not
    // overwrite it.
    if (!m_support.planInput || m_sequencer.IsRunning()) return;
    int shots = 0, interval = 0;
    const bool numbers = ParseInteger(Control<QLineEdit>(*this, kIdShots)->text(), &shots) &&
                         ParseInteger(Control<QLineEdit>(*this, kIdInterval)->text(), &interval);
    std::string text;
    // A half-typed number or a count below 1 leaves the text empty, which clears an earlier
    // warning without a message box interrupting the typing.
    if (numbers && shots > 0)
        text = JoinPlanWarnings(CheckTimeLapsePlan(m_support.planInput(shots, interval)).warnings);
    SetStatusText(text);
}

void CTimeLapseDlg::OpenRecord() {
    // Detached first, so that each way out without a new record leaves the sequencer with none
    // instead of the previous sequence's.
    m_sequencer.SetRecord(nullptr);
    if (!m_support.recordFolder) return;
    const std::string folder = m_support.recordFolder();
    // This text stands when the folder is empty, since CreateIn is then not called.
    std::string error = "the folder for the pictures cannot be made";
    if (!folder.empty() && m_log.CreateIn(folder, m_clock.Now(), &error)) {
        m_sequencer.SetRecord(&m_log);
        return;
    }
    // The pictures matter more than their record: the sequence runs anyway.
    ShowWarning("The sequence runs without a record:\n" + error);
}

void CTimeLapseDlg::ShowWarning(const std::string& text) {
    m_messageBox.Show(text, "Warning", platform::MbIcon::Exclamation, platform::MbButtons::Ok);
}

void CTimeLapseDlg::OnResume() {
    if (m_sequencer.IsRunning() || !m_support.chooseRecord) return;
    const std::string folder = m_support.recordFolder ? m_support.recordFolder() : "";
    const std::string path = m_support.chooseRecord(this, folder);
    if (path.empty()) return;
    CRecordedSequence recorded;
    std::string error;
    // Only kGoesOn passes the switch; the other verdicts return before m_log, the fields or the
    // sequencer are touched.
    switch (ReadRecordToResume(path, &recorded, &error)) {
        case CResumeVerdict::kUnreadable:
            ShowWarning("The sequence cannot be resumed:\n" + error);
            return;
        case CResumeVerdict::kCompleted:
            m_messageBox.Show(NothingToResumeText(path), "ShotLinker",
                              platform::MbIcon::Information, platform::MbButtons::Ok);
            return;
        case CResumeVerdict::kGoesOn:
            break;
    }
    // Unlike a new sequence's, this record is the sequence: without it
    // nothing runs.
    if (!m_log.Append(path, &error)) {
        ShowWarning("The sequence cannot be resumed: its record cannot be written:\n" + error);
        return;
    }
    m_sequencer.SetRecord(&m_log);
    m_nShots = recorded.schedule.nShots;
    m_nInterval = recorded.schedule.nInterval;
    // The sequencer is still idle here, so setText triggers the plan check. Resume comes last, so
    // that the check cannot replace a status it shows.
    Control<QLineEdit>(*this, kIdShots)->setText(QString::number(m_nShots));
    Control<QLineEdit>(*this, kIdInterval)->setText(QString::number(m_nInterval));
    m_sequencer.Resume(PlanResume(recorded, m_clock.Now()));
}

// Passing m_ownBox on before it is built only binds a reference. The constructor called here
// builds it, and must not show a message before that.
CTimeLapseDlg::CTimeLapseDlg(ITimeLapseHost& host, QWidget* parent, CTimeLapseSupport support)
    : CTimeLapseDlg(host, m_ownBox, parent, nullptr, std::move(support)) {}

// Serves the button under both its captions. During a run the fields are not read and no record is
// opened; the sequencer gets the stored numbers and decides. When the shots are accepted but the
// interval is refused, m_nShots keeps the new count although nothing starts.
void CTimeLapseDlg::OnStart() {
    if (!m_sequencer.IsRunning()) {
        // A field that is not an integer keeps the value last accepted, and
        // nothing starts: the user asked for another sequence than the old one.
        if (!ReadInteger(kIdShots, &m_nShots) || !ReadInteger(kIdInterval, &m_nInterval)) return;
        // A count of zero or less creates no record, but still goes to the sequencer below.
        if (m_nShots > 0) OpenRecord();
    }
    m_sequencer.OnStart(m_nShots, m_nInterval);
}

bool CTimeLapseDlg::ReadInteger(int id, int* value) {
    QLineEdit* edit = Control<QLineEdit>(*this, id);
    // Parsed into a local, so that *value survives a refusal and can be put back: with 5 stored,
    // "12a" shows the message and the field returns to 5.
    int parsed = 0;
    if (ParseInteger(edit->text(), &parsed)) {
        *value = parsed;
        return true;
    }
    m_messageBox.Show("Please enter an integer.", "ShotLinker", platform::MbIcon::Exclamation,
                      platform::MbButtons::Ok);
    edit->setText(QString::number(*value));
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CTimeLapseDlg::OnTimer() {
    // The check box is read at each tick, so changing it during a sequence counts from the next
    // tick on.
    m_sequencer.OnTimer(Control<QCheckBox>(*this, kIdDisconnect)->isChecked());
}

void CTimeLapseDlg::AbandonOnError(const std::string& text) {
    m_sequencer.AbandonOnError(text);
}

void CTimeLapseDlg::reject() {
    // The sequencer is told before the dialog closes, while its view is still open to its calls.
    m_sequencer.OnCancel();
    QDialog::reject();
}

// A plan warning is longer than the field: it is shown from its start and
// can be read whole in the field's tip.
void CTimeLapseDlg::SetStatusText(const std::string& text) {
    ShowStatusField(*Control<QLineEdit>(*this, kIdStatus), QString::fromStdString(text));
}

void CTimeLapseDlg::SetRunning(bool running) {
    if (running) {
        // The first tick comes a full second after this, not at once.
        m_timer.start();
    } else {
        m_timer.stop();
    }
    Control<QPushButton>(*this, kIdStart)->setText(running ? "Stop" : "Start");
    Control<QPushButton>(*this, kIdResume)->setEnabled(!running);
}

void CTimeLapseDlg::ShowPlanWarning(const std::string& text) {
    SetStatusText(text);
}

void CTimeLapseDlg::ShowError(const std::string& text, const std::string& caption) {
    m_messageBox.Show(text, caption, platform::MbIcon::Stop, platform::MbButtons::Ok);
}
