#include "app/CMainDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QWheelEvent>
#include <algorithm>

#include "app/CAppIcon.h"
#include "app/CCompensationField.h"
#include "app/CHistogramDlg.h"
#include "app/CImageAttributesDlg.h"
#include "app/CMainWindowExtras.h"
#include "app/CMoreSettingsDlg.h"
#include "app/CQtMessageBox.h"
#include "app/CQtPathPicker.h"
#include "app/CShootingControlsView.h"
#include "app/CShotInputFilter.h"
#include "app/CSystemMenu.h"
#include "app/CTimeLapseDlg.h"
#include "app/MainDlgIds.h"
#include "app/MainDlgResource.h"
#include "app/PictureFile.h"
#include "app/StatusField.h"
#include "app/TextFromBytes.h"
#include "backend/CCameraSettings.h"
#include "backend/CameraBackend.h"
#include "backend/SetupShotTime.h"
#include "controller/PlanInputFor.h"
#include "controller/SequenceRecordFolder.h"
#include "controller/StoredSettingsMapping.h"
#include "platform/FileSystem.h"
#include "platform/UserPath.h"
#include "psdk/psCCamera.h"
#include "simcam/SimCamera.h"
#include "storage/DeleteLastPicture.h"
#include "storage/GetNextImageName.h"
#include "storage/UpdateDiskSpaceText.h"

using namespace mainDlg;

namespace {

// Tick marks close enough to read on the short G1/G2 range, one per eighth
// on the long one.
void SetSliderRange(QSlider* slider, int maximum) {
    QSignalBlocker blocker(slider);
    slider->setRange(0, maximum);
    slider->setTickInterval(maximum <= CShootingController::kG1G2SliderMax ? 1 : 8);
    slider->update();
}

}  // namespace

CMainDlg::CMainDlg(platform::IMessageBox* messageBox, IPathPicker* pathPicker, QWidget* parent,
                   CConnectHooks hooks)
    : QDialog(parent),
      m_pOwnMessageBox(messageBox ? nullptr : std::make_unique<CQtMessageBox>(this)),
      m_pMessageBox(messageBox ? messageBox : m_pOwnMessageBox.get()) {
    if (!pathPicker) {
        m_pOwnPathPicker = std::make_unique<CQtPathPicker>();
        pathPicker = m_pOwnPathPicker.get();
    }
    m_pPathPicker = pathPicker;
    m_pMoreSettingsDlg = std::make_unique<CMoreSettingsDlg>(*m_pMessageBox, *pathPicker, this);

    CreateControls();
    ConnectHandlers();
    m_pShotInput = new CShotInputFilter(*this, ShotTriggers(), m_pConnect);
    m_pSystemMenu = &InstallSystemMenu(*this);
    m_pExtras = new CMainWindowExtras(*this);
    // The program's icon is the application's; drawn again only for a
    // window made without it.
    if (QGuiApplication::windowIcon().isNull()) setWindowIcon(CAppIcon::Create());

    SetDefaults();
    ReadSettingsStore();
    CShootingControlsView::Select(Control<QComboBox>(*this, kIdIso), m_nIsoIndex);
    SetStatusText("Not connected to camera");
    ShowBlankPicture();
    InstallConnectHooks(std::move(hooks));
    OnConnect();
    UpdateDiskSpace();
}

// What a shot in progress drops: what would start another (Release, Preview,
// their keys, Time Lapse...) and Delete, which acts on the last picture the
// shot is about to replace. Everything else keeps working.
CShotTriggers CMainDlg::ShotTriggers() const {
    CShotTriggers triggers;
    for (int id : {kIdRelease, kIdPreview, kIdTimeLapse, kIdDelete})
        triggers.widgets.push_back(Control<QWidget>(*this, id));
    for (const char* keys : {CMainWindowExtras::kReleaseKey, CMainWindowExtras::kPreviewKey})
        triggers.keys.emplace_back(QString::fromLatin1(keys));
    return triggers;
}

void CMainDlg::InstallConnectHooks(CConnectHooks hooks) {
    if (hooks.chooseBackend)
        SetBeforeConnect([this, choose = std::move(hooks.chooseBackend)] {
            m_strCameraTip = QString::fromStdString("Camera: " + choose());
            ShowStatusField(*m_pStatus, m_pStatus->text(), m_strCameraTip);
        });
    if (hooks.failureHint) SetConnectFailureHint(std::move(hooks.failureHint));
    if (hooks.onConnected)
        m_controller.SetOnConnected(
            [connected = std::move(hooks.onConnected)](int) { connected(); });
}

CMainDlg::~CMainDlg() {
    // A value still being typed is stored as the field is confirmed; the
    // fields then stop watching, since the focus leaves them as the window's
    // widgets go.
    ConfirmTypedFields();
    delete m_pExposureCompField;
    delete m_pFlashCompField;
    WriteSettingsStore();
    m_settingsStore.Close();
    m_pPictureArea->clear();
    m_pPictureBitmap.reset();
    m_controller.Close();
    m_pHistogramDlg.reset();
    m_pMoreSettingsDlg.reset();
}

// ---- construction -------------------------------------------------------

void CMainDlg::CreateControls() {
    // A fixed-size window with a caption, system menu and minimise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    CDialogUnits units = CDialogTemplate::Apply(*this, MainDlgResource());

    m_pRelease = Control<QPushButton>(*this, kIdRelease);
    m_pConnect = Control<QPushButton>(*this, kIdConnect);
    m_pAttributes = Control<QPushButton>(*this, kIdAttributes);
    m_pDelete = Control<QPushButton>(*this, kIdDelete);
    m_pMacro = Control<QCheckBox>(*this, kIdMacro);
    m_pHistogram = Control<QCheckBox>(*this, kIdHistogram);
    m_pZoom = Control<QSlider>(*this, kIdZoom);
    m_pStatus = Control<QLineEdit>(*this, kIdStatus);
    m_pFreeSpace = Control<QLineEdit>(*this, kIdFreeSpace);
    m_pSummary = Control<QLineEdit>(*this, kIdSummary);
    m_pFocalLength = Control<QLineEdit>(*this, kIdFocalLength);
    m_pProgress = Control<QProgressBar>(*this, kIdProgress);
    m_pPictureArea = Control<QLabel>(*this, kIdPicture);
    m_pControls = std::make_unique<CShootingControlsView>(*this);
    auto notice = [this](const std::string& text) { SetStatusText(text); };
    m_pExposureCompField = new CCompensationField(*Control<QComboBox>(*this, kIdExposureComp),
                                                  "Exposure compensation", notice);
    m_pFlashCompField = new CCompensationField(*Control<QComboBox>(*this, kIdFlashComp),
                                               "Flash compensation", notice);

    // Position 0 at the top (Tele); the arrow keys move the thumb the way
    // they point.
    m_pZoom->setInvertedAppearance(true);
    m_pZoom->setInvertedControls(true);
    m_pPictureArea->setGeometry(units.X(kPictureX), units.Y(kPictureY), kPictureWidth,
                                kPictureHeight);
    // Enter releases the shutter unless another button or a compensation
    // field has the focus; left alone, Qt would make the button after the
    // focused one (Preview) the dialog's default.
    m_pRelease->setDefault(true);
    m_pRelease->setFocus();
}

void CMainDlg::ConnectHandlers() {
    auto onClick = [this](int id, void (CMainDlg::*handler)()) {
        connect(Control<QAbstractButton>(*this, id), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    onClick(kIdRelease, &CMainDlg::OnRelease);
    onClick(kIdPreview, &CMainDlg::OnPreview);
    onClick(kIdConnect, &CMainDlg::OnConnect);
    onClick(kIdFlash, &CMainDlg::OnFlash);
    onClick(kIdMoreSettings, &CMainDlg::OnMoreSettings);
    onClick(kIdHistogram, &CMainDlg::OnHistogram);
    onClick(kIdAttributes, &CMainDlg::OnAttributes);
    onClick(kIdTimeLapse, &CMainDlg::OnTimeLapse);
    onClick(kIdDelete, &CMainDlg::OnDelete);

    // Only a choice of the user counts as a selection change.
    auto onSelect = [this](int id, void (CMainDlg::*handler)()) {
        connect(Control<QComboBox>(*this, id), &QComboBox::activated, this,
                [this, handler] { (this->*handler)(); });
    };
    onSelect(kIdMode, &CMainDlg::OnSelchangeMode);
    onSelect(kIdTv, &CMainDlg::OnSelchangeTv);
    onSelect(kIdAv, &CMainDlg::OnSelchangeAv);

    // Every move of the slider, dragged, clicked or keyed, and its release.
    connect(m_pZoom, &QSlider::valueChanged, this, [this] { UpdateZoom(); });
    connect(m_pZoom, &QSlider::sliderReleased, this, [this] { UpdateZoom(); });
}

void CMainDlg::SetDefaults() {
    m_controller.Saved() = CSavedExposure{};
    SetSliderRange(m_pZoom, CShootingController::kDefaultSliderMax);
    CShootingControlsView::SetPosition(m_pZoom, 10);
    m_pZoom->setPageStep(1);
    m_nIsoIndex = 0;

    CMoreSettingsDlg& more = *m_pMoreSettingsDlg;
    more.m_strContrast = more.m_strSharpness = more.m_strSaturation = "Normal";
    more.m_strMiddleButtonAction = more.m_strRightButtonAction = more.m_strMouseWheelAction =
        "None";
    more.m_naming = CNamingSettings{};  // year and month folders under C:\V1Azudar

    using V = CShootingControlsView;
    V::Select(Control<QComboBox>(*this, kIdMode), 1);
    V::Select(Control<QComboBox>(*this, kIdSizeQuality), 2);
    V::Select(Control<QComboBox>(*this, kIdTv), 0);
    V::Select(Control<QComboBox>(*this, kIdAv), 0);
    V::Select(Control<QComboBox>(*this, kIdWhiteBalance), 0);
    V::Select(Control<QComboBox>(*this, kIdIso), m_nIsoIndex);
    V::Select(Control<QComboBox>(*this, kIdExposureComp), 6);
    Control<QCheckBox>(*this, kIdFlash)->setChecked(false);
    V::Select(Control<QComboBox>(*this, kIdFlashComp), 6);
    m_pMacro->setChecked(false);
}

// ---- settings store -------------------------------------------------------

void CMainDlg::ReadSettingsStore() {
    if (m_settingsStore.Open()) {
        // What is not stored keeps the defaults the widgets show.
        LoadStoredSettings(m_settingsStore, Bound());
        m_nIsoIndex = m_controller.Controls().nIso;
        ShowSettings();
    }
    ShowRegistryNotices();
}

// A settings file held busy or moved aside as damaged: the user is told.
void CMainDlg::ShowRegistryNotices() {
    for (const std::string& notice : platform::TakeRegistryNotices())
        m_pMessageBox->Show(notice, "ShotLinker", platform::MbIcon::Exclamation,
                            platform::MbButtons::Ok);
}

void CMainDlg::ShowSettings() {
    m_pControls->Show(m_controller.Controls());
    CMoreSettingsDlg& more = *m_pMoreSettingsDlg;
    more.SetMouseActions(m_controller.MouseActions());
    more.SetTones(m_controller.Tones());
    more.m_naming = m_controller.Naming();
}

void CMainDlg::WriteSettingsStore() {
    // Every value as it stands now: the ISO list's selection, not the index
    // read at start.
    SaveStoredSettings(Bound(), m_settingsStore);
}

// ---- the view: what the controller and the camera link report ------------

void CMainDlg::SetStatusText(const std::string& text) {
    // The tip names the camera the window connects through, and holds a
    // status too long for the field (a failed connection's hint) whole.
    ShowStatusField(*m_pStatus, TextFromBytes(text), m_strCameraTip);
    // Shown at once: connecting and transfers keep the event loop busy.
    m_pStatus->repaint();
}

std::string CMainDlg::StatusText() const {
    return m_pStatus->text().toStdString();
}

void CMainDlg::ReportError(const std::string& text) {
    if (m_pTimeLapseDlg) {
        m_pTimeLapseDlg->AbandonOnError(text);
        return;
    }
    m_pMessageBox->Show(text, "ERROR", platform::MbIcon::Stop, platform::MbButtons::Ok);
}

void CMainDlg::OnShotFinished(const std::string&, const std::string& summary,
                              const std::string& error) {
    // The controller has ended the shot and kept its attributes.
    m_pShotInput->OnShotEnded();
    if (m_pTimeLapseDlg) m_pTimeLapseDlg->ShotEnded(error);
    m_pProgress->setValue(0);
    if (error.empty()) {
        m_pSummary->setText(TextFromBytes(summary));
        m_pSummary->setCursorPosition(0);
    }
    UpdateControlStates();
    m_pRelease->setFocus();
    UpdateDiskSpace();
    SendZoomAfterShot();
    CloseIfWaiting();
}

void CMainDlg::ShowPicture(std::unique_ptr<CDisplayImage> picture, const CHistogram& histogram) {
    if (picture) {
        QImage image(picture->Bits(), CDisplayImage::kWidth, CDisplayImage::kHeight,
                     CDisplayImage::kStride, QImage::Format_BGR888);
        // The pixmap holds its own copy; the decoded buffer goes with `picture`.
        m_pPictureBitmap = std::make_unique<QPixmap>(QPixmap::fromImage(image));
        m_pPictureArea->setPixmap(*m_pPictureBitmap);
    } else {
        ClearPicture();
    }
    m_lastHistogram = histogram;
    if (m_pHistogramDlg) m_pHistogramDlg->SetHistogram(histogram);
    // A shot's own picture: its file, if any, follows with SetLastSavedFile.
    m_strShownFile.clear();
    m_strShownAttributes.clear();
}

void CMainDlg::ShowPictureFile(const std::string& hostPath) {
    CPictureFile picture = LoadPictureFile(hostPath);
    if (!picture.image) {
        SetStatusText("Unable to show " + platform::ToUserPath(platform::FromHostPath(hostPath)));
        return;
    }
    ShowPicture(std::move(picture.image), picture.histogram);
    m_strShownFile = hostPath;
    m_strShownAttributes = picture.strAttributes.empty() ? "Unknown" : picture.strAttributes;
    m_pSummary->setText(TextFromBytes(picture.strSummary));
    m_pSummary->setCursorPosition(0);
}

void CMainDlg::SetLastSavedFile(const std::string& path) {
    // The controller keeps the path; a sequence records it.
    if (m_pTimeLapseDlg && !path.empty()) m_pTimeLapseDlg->ShotSaved(platform::ToHostPath(path));
    if (!path.empty()) {
        m_strShownFile = platform::ToHostPath(path);
        m_pExtras->OnPictureSaved();
    }
    UpdateControlStates();
}

void CMainDlg::SetTransferProgress(int percent) {
    m_pProgress->setValue(std::clamp(percent, 0, 100));
    // The transfer runs on this thread: paint now, not when it is over.
    m_pProgress->repaint();
}

bool CMainDlg::DropsInput() const {
    return m_pShotInput->IsDropping();
}

void CMainDlg::ConnectIfNeeded() {
    if (!IsConnected()) OnConnect();
}

void CMainDlg::DisconnectIfConnected() {
    if (IsConnected()) OnConnect();
}

void CMainDlg::ClearHistogramCheck() {
    m_pHistogram->setChecked(false);
}

// ---- the controller ---------------------------------------------------------

CShootingController& CMainDlg::Bound() {
    m_controller.Controls() = m_pControls->Read();
    m_controller.Tones() = m_pMoreSettingsDlg->Tones();
    m_controller.Naming() = m_pMoreSettingsDlg->m_naming;
    m_controller.MouseActions() = m_pMoreSettingsDlg->MouseActions();
    return m_controller;
}

void CMainDlg::ShowSliderRange(int maximum) {
    SetSliderRange(m_pZoom, maximum);
}

void CMainDlg::ShowSliderPosition(int position) {
    CShootingControlsView::SetPosition(m_pZoom, position);
}

void CMainDlg::ShowMacro(bool visible) {
    m_pMacro->setVisible(visible);
}

void CMainDlg::ShowFocalLength(const std::string& text) {
    m_pFocalLength->setText(TextFromBytes(text));
}

void CMainDlg::ShowExposure(int tv, int av) {
    m_pControls->SetTv(tv);
    m_pControls->SetAv(av);
}

void CMainDlg::ShowEnables(const CControlEnables& enables) {
    m_pControls->ApplyEnables(enables, m_pAttributes, m_pDelete);
}

void CMainDlg::ShowConnected(const psSetupApi* link) {
    m_pConnect->setText(link ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    // Without a camera Release and Preview do nothing, enabled as they stay:
    // their tips, and what a screen reader says of them, tell why.
    for (auto [id, tip] :
         {std::pair{kIdRelease, kReleaseTip}, std::pair{kIdPreview, kPreviewTip}}) {
        const QString text = QString::fromLatin1(link ? tip : kNeedsCameraTip);
        QWidget* button = Control<QWidget>(*this, id);
        button->setToolTip(text);
        button->setAccessibleDescription(text);
    }
    // The simulated camera must never pass for a real one: its pictures are
    // not the scene in front of the lens. The link's own library decides,
    // not the one chosen for the next connection.
    const bool simulated = link && link == simcam::SetupApi();
    setWindowTitle(TextFromBytes(MainDlgResource().strTitle + (simulated ? kSimulatedTitle : "")));
}

void CMainDlg::OnCameraSettingsChanged(const CCameraSettings& before,
                                       const CCameraSettings& after) {
    std::string error;
    if (!ApplyRealCameraSettings(after, &error))
        MessageBox().Show("Unable to write the debug log: " + error, "ERROR",
                          platform::MbIcon::Stop, platform::MbButtons::Ok);
    const bool newBackend = before.strBackend != after.strBackend;
    if (newBackend) ProgramBackendChoice().Forget();
    // Another backend or another camera: the window reconnects to it.
    if ((newBackend || before.strPort != after.strPort) && IsConnected() && !IsBusy()) {
        OnConnect();
        OnConnect();
    }
}

void CMainDlg::reject() {
    if (IsBusy() && !m_bCloseWhenSaved) {
        m_bCloseWhenSaved = true;
        SetStatusText("Closing once the picture is saved...");
        return;
    }
    QDialog::reject();
}

// The shot ended: a close asked for meanwhile happens now, once the camera
// link's event handling has returned.
void CMainDlg::CloseIfWaiting() {
    if (!m_bCloseWhenSaved) return;
    QMetaObject::invokeMethod(
        this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
}

void CMainDlg::OnShotStarted() {
    m_pShotInput->OnShotStarted();
    m_pSummary->clear();
}

void CMainDlg::OnShotAbandoned() {
    m_pShotInput->OnShotEnded();
    // The link is gone; the next one is sent the slider's zoom as it connects.
    m_bZoomAfterShot = false;
    m_pProgress->setValue(0);
    CloseIfWaiting();
}

// ---- handlers ---------------------------------------------------------------

void CMainDlg::OnConnect() {
    if (!IsConnected())
        Bound().Connect();
    else
        Bound().Disconnect();
}

void CMainDlg::OnRelease() {
    ConfirmTypedFields();
    Bound().Release(false);
}

void CMainDlg::OnPreview() {
    ConfirmTypedFields();
    Bound().Release(true);
}

void CMainDlg::ConfirmTypedFields() {
    // Not while a shot runs: the fields are read once, as it starts.
    if (IsBusy()) return;
    m_pExposureCompField->Confirm();
    m_pFlashCompField->Confirm();
}

void CMainDlg::mousePressEvent(QMouseEvent* event) {
    // Only presses on the window itself count: its background, its labels
    // and the picture, not a button, list, field, slider or bar.
    QWidget* child = childAt(event->position().toPoint());
    bool onWindow = !child || qobject_cast<QLabel*>(child);
    if (onWindow) ConfirmTypedFields();
    if (onWindow && event->button() == Qt::MiddleButton)
        Bound().RunMouseAction(m_pMoreSettingsDlg->m_strMiddleButtonAction);
    else if (onWindow && event->button() == Qt::RightButton)
        Bound().RunMouseAction(m_pMoreSettingsDlg->m_strRightButtonAction);
    QDialog::mousePressEvent(event);
}

void CMainDlg::wheelEvent(QWheelEvent* event) {
    Bound().WheelZoom(event->angleDelta().y(), m_pMoreSettingsDlg->m_strMouseWheelAction);
    QDialog::wheelEvent(event);
}

// ---- shooting controls ------------------------------------------------------

void CMainDlg::UpdateControlStates() {
    Bound().UpdateControlStates();
}

void CMainDlg::OnSelchangeMode() {
    Bound().OnSelchangeMode();
}

void CMainDlg::OnSelchangeTv() {
    Bound().OnSelchangeTv();
}

void CMainDlg::OnSelchangeAv() {
    Bound().OnSelchangeAv();
}

void CMainDlg::OnFlash() {
    Bound().OnFlash();
}

void CMainDlg::UpdateZoom() {
    // The camera takes no zoom while a shot runs; the slider moved all the
    // same, so its zoom follows once the shot is over.
    if (IsBusy()) m_bZoomAfterShot = true;
    Bound().UpdateZoom();
}

// Not from inside the shot's end, which runs in the camera link's event
// handling: the camera is told once that has returned.
void CMainDlg::SendZoomAfterShot() {
    if (!m_bZoomAfterShot) return;
    m_bZoomAfterShot = false;
    QMetaObject::invokeMethod(
        this, [this] { UpdateZoom(); }, Qt::QueuedConnection);
}

// ---- other windows ----------------------------------------------------------

void CMainDlg::OnMoreSettings() {
    std::string baseDirectory = m_pMoreSettingsDlg->m_naming.m_strBaseDirectory;
    if (m_pMoreSettingsDlg->exec() != QDialog::Accepted)
        m_pMoreSettingsDlg->m_naming.m_strBaseDirectory = baseDirectory;
    UpdateDiskSpace();
}

void CMainDlg::OnHistogram() {
    if (m_pHistogram->isChecked()) {
        HistogramDlg().show();
        HistogramDlg().raise();
    } else if (m_pHistogramDlg) {
        m_pHistogramDlg->hide();
    }
}

CHistogramDlg& CMainDlg::HistogramDlg() {
    if (!m_pHistogramDlg) {
        m_pHistogramDlg = std::make_unique<CHistogramDlg>([this] { ClearHistogramCheck(); }, this);
        m_pHistogramDlg->SetHistogram(m_lastHistogram);
    }
    return *m_pHistogramDlg;
}

void CMainDlg::OnAttributes() {
    CImageAttributesDlg dialog(this);
    dialog.m_strText =
        m_strShownAttributes.empty() ? m_controller.LastAttributes() : m_strShownAttributes;
    dialog.exec();
}

// Before the first shot a real camera has only its model's typical shot
// time; the simulated camera's own delays are known from its settings.
CPlanInput CMainDlg::PlanInput(int shots, int interval) {
    CPlanInput input = PlanInputFor(Bound(), shots, interval);
    if (input.dShotSecs >= 0) return input;
    const CSetupShotTime known =
        SetupShotTime(Camera() ? Camera()->Setup() : psSelectedSetupLibrary(), input.nPictureBytes);
    input.dShotSecs = known.dSecs;
    input.strShotSource = known.strSource;
    return input;
}

void CMainDlg::OnTimeLapse() {
    CTimeLapseSupport support;
    support.recordFolder = [this] { return SequenceRecordFolder(m_pMoreSettingsDlg->m_naming); };
    support.planInput = [this](int shots, int interval) { return PlanInput(shots, interval); };
    support.chooseRecord = [this](QWidget* owner, const std::string& folder) {
        std::string path;
        if (!m_pPathPicker->PickFile(owner, "Resume a Time-Lapse Sequence", folder,
                                     "Time-lapse records (*.csv)", &path))
            return std::string();
        return path;
    };
    const CCameraSettings camera = LoadCameraSettings();
    support.keepGoing = CKeepGoing{camera.bKeepGoing, std::time_t(camera.nKeepGoingMinutes) * 60};
    // The dialog's boxes stand in front of it, owned by it; a window that was
    // handed its boxes hands them on.
    auto dialog = m_pOwnMessageBox
                      ? std::make_unique<CTimeLapseDlg>(*this, this, std::move(support))
                      : std::make_unique<CTimeLapseDlg>(*this, *m_pMessageBox, this, nullptr,
                                                        std::move(support));
    m_pTimeLapseDlg = dialog.get();
    // Every error goes to the dialog now; none may wait in a box of its own.
    m_controller.SetUnattended(true);
    dialog->exec();
    m_controller.SetUnattended(false);
    m_pTimeLapseDlg = nullptr;
}

void CMainDlg::changeEvent(QEvent* event) {
    // The histogram window goes away with the minimised main window and comes
    // back with it when its check box is ticked.
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized() && m_pHistogramDlg)
            m_pHistogramDlg->hide();
        else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)
            OnHistogram();
    }
    QDialog::changeEvent(event);
}

// ---- storage ----------------------------------------------------------------

void CMainDlg::UpdateDiskSpace() {
    m_pFreeSpace->setText(
        TextFromBytes(UpdateDiskSpaceText(m_pMoreSettingsDlg->m_naming.m_strBaseDirectory)));
    m_pFreeSpace->setCursorPosition(0);
}

void CMainDlg::OnDelete() {
    std::string status;
    if (DeleteLastPicture(m_controller.LastSavedFile(), *m_pMessageBox, &status) !=
        DeleteOutcome::kDeleted)
        return;
    SetStatusText(status);
    ClearPicture();
    m_controller.ForgetLastSavedFile();
    UpdateControlStates();
}

void CMainDlg::ShowBlankPicture() {
    m_pPictureBitmap = std::make_unique<QPixmap>(kPictureWidth, kPictureHeight);
    m_pPictureBitmap->fill(Qt::white);
    m_pPictureArea->setPixmap(*m_pPictureBitmap);
}

void CMainDlg::ClearPicture() {
    m_pPictureArea->clear();
    m_pPictureBitmap.reset();
    m_strShownFile.clear();
    m_strShownAttributes.clear();
}
