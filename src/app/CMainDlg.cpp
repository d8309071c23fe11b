#include "app/CMainDlg.h"

#include <QCheckBox>
#include <QComboBox>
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
#include "app/CHistogramDlg.h"
#include "app/CImageAttributesDlg.h"
#include "app/CMoreSettingsDlg.h"
#include "app/CQtFolderPicker.h"
#include "app/CQtMessageBox.h"
#include "app/CShootingControlsView.h"
#include "app/CSystemMenu.h"
#include "app/CTimeLapseDlg.h"
#include "app/MainDlgIds.h"
#include "app/MainDlgResource.h"
#include "camera/CCameraLink.h"
#include "platform/FileSystem.h"
#include "psdk/psCException.h"
#include "shooting/FillReleaseParams.h"
#include "shooting/ModelLimits.h"
#include "shooting/PlanZoom.h"
#include "shooting/WheelSliderPosition.h"
#include "storage/DeleteLastPicture.h"
#include "storage/UpdateDiskSpaceText.h"

using namespace mainDlg;

namespace {

constexpr uint16_t kPortUsb = 3;
constexpr uint16_t kPortSerial = 2;

// Slider ranges: 11 zoom steps on a G1 or G2, 129 positions otherwise.
constexpr int kG1G2SliderMax = 10;
constexpr int kDefaultSliderMax = 128;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Tick marks close enough to read on the short G1/G2 range, one per eighth
// on the long one.
void SetSliderRange(QSlider* slider, int maximum) {
    QSignalBlocker blocker(slider);
    slider->setRange(0, maximum);
    slider->setTickInterval(maximum <= kG1G2SliderMax ? 1 : 8);
    slider->update();
}

}  // namespace

CMainDlg::CMainDlg(platform::IMessageBox* messageBox, IFolderPicker* folderPicker, QWidget* parent)
    : QDialog(parent), m_pMessageBox(messageBox) {
    if (!m_pMessageBox) {
        m_pOwnMessageBox = std::make_unique<CQtMessageBox>(this);
        m_pMessageBox = m_pOwnMessageBox.get();
    }
    if (!folderPicker) {
        m_pOwnFolderPicker = std::make_unique<CQtFolderPicker>();
        folderPicker = m_pOwnFolderPicker.get();
    }
    m_pHistogramDlg = std::make_unique<CHistogramDlg>([this] { ClearHistogramCheck(); }, this);
    m_pMoreSettingsDlg = std::make_unique<CMoreSettingsDlg>(*m_pMessageBox, *folderPicker, this);

    CreateControls();
    ConnectHandlers();
    m_pSystemMenu = &InstallSystemMenu(*this);
    setWindowIcon(CAppIcon::Create());

    SetDefaults();
    ReadSettingsStore();
    CShootingControlsView::Select(Control<QComboBox>(*this, kIdIso), m_nIsoIndex);
    SetStatusText("Not connected to camera");
    m_bBusy = false;
    ShowBlankPicture();
    OnConnect();
    UpdateDiskSpace();
}

CMainDlg::~CMainDlg() {
    WriteSettingsStore();
    m_settingsStore.Close();
    m_pPictureArea->clear();
    m_pPictureBitmap.reset();
    if (m_pCamera) {
        try {
            m_pCamera->Shutdown();
        } catch (...) {
            // The program ends either way; the link's own teardown follows.
        }
        m_pCamera.reset();
    }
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

    // Position 0 at the top (Tele); the arrow keys move the thumb the way
    // they point.
    m_pZoom->setInvertedAppearance(true);
    m_pZoom->setInvertedControls(true);
    m_pPictureArea->setGeometry(units.X(kPictureX), units.Y(kPictureY), kPictureWidth,
                                kPictureHeight);
    // Enter releases the shutter unless another button has the focus; left
    // alone, Qt would make the button after the focused one (Preview) the
    // dialog's default.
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
    m_saved = CSavedExposure{};
    SetSliderRange(m_pZoom, kDefaultSliderMax);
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
    if (!m_settingsStore.Open()) return;
    CStoredSettings settings;
    PrepareSettingsFromDefaults(&settings);
    m_settingsStore.Read(settings);
    ApplyStoredSettings(settings);
}

void CMainDlg::PrepareSettingsFromDefaults(CStoredSettings* settings) const {
    using V = CShootingControlsView;
    const CMoreSettingsDlg& more = *m_pMoreSettingsDlg;
    settings->nShutterSpeed = m_saved.nSavedTv;
    settings->nAperture = m_saved.nSavedAv;
    settings->nZoom = m_pZoom->value();
    settings->nIso = m_nIsoIndex;
    settings->nExposureMode = V::Selection(Control<QComboBox>(*this, kIdMode));
    settings->nQuality = V::Selection(Control<QComboBox>(*this, kIdSizeQuality));
    settings->nWhiteBalance = V::Selection(Control<QComboBox>(*this, kIdWhiteBalance));
    settings->nExposureCompensation = V::Selection(Control<QComboBox>(*this, kIdExposureComp));
    settings->nFlash = Control<QCheckBox>(*this, kIdFlash)->isChecked() ? 1 : 0;
    settings->nFlashCompensation = V::Selection(Control<QComboBox>(*this, kIdFlashComp));
    settings->nMacro = m_pMacro->isChecked() ? 1 : 0;
    settings->strMiddleButtonAction = more.m_strMiddleButtonAction;
    settings->strRightButtonAction = more.m_strRightButtonAction;
    settings->strMouseWheelAction = more.m_strMouseWheelAction;
    settings->strContrast = more.m_strContrast;
    settings->strSharpness = more.m_strSharpness;
    settings->strSaturation = more.m_strSaturation;
    settings->nYearSubDir = more.m_naming.m_bYearSubDir;
    settings->nMonthSubDir = more.m_naming.m_bMonthSubDir;
    settings->nDaySubDir = more.m_naming.m_bDaySubDir;
    settings->strBaseDirectory = more.m_naming.m_strBaseDirectory;
}

void CMainDlg::ApplyStoredSettings(const CStoredSettings& settings) {
    using V = CShootingControlsView;
    CMoreSettingsDlg& more = *m_pMoreSettingsDlg;
    m_saved.nSavedTv = settings.nShutterSpeed;
    m_saved.nSavedAv = settings.nAperture;
    V::SetPosition(m_pZoom, settings.nZoom);
    m_nIsoIndex = settings.nIso;
    V::Select(Control<QComboBox>(*this, kIdMode), settings.nExposureMode);
    V::Select(Control<QComboBox>(*this, kIdSizeQuality), settings.nQuality);
    V::Select(Control<QComboBox>(*this, kIdWhiteBalance), settings.nWhiteBalance);
    V::Select(Control<QComboBox>(*this, kIdExposureComp), settings.nExposureCompensation);
    Control<QCheckBox>(*this, kIdFlash)->setChecked(settings.nFlash != 0);
    V::Select(Control<QComboBox>(*this, kIdFlashComp), settings.nFlashCompensation);
    m_pMacro->setChecked(settings.nMacro != 0);
    more.m_strMiddleButtonAction = settings.strMiddleButtonAction;
    more.m_strRightButtonAction = settings.strRightButtonAction;
    more.m_strMouseWheelAction = settings.strMouseWheelAction;
    more.m_strContrast = settings.strContrast;
    more.m_strSharpness = settings.strSharpness;
    more.m_strSaturation = settings.strSaturation;
    more.m_naming.m_bYearSubDir = settings.nYearSubDir;
    more.m_naming.m_bMonthSubDir = settings.nMonthSubDir;
    more.m_naming.m_bDaySubDir = settings.nDaySubDir;
    more.m_naming.m_strBaseDirectory = settings.strBaseDirectory;
}

void CMainDlg::WriteSettingsStore() {
    // Every value as it stands now: the ISO list's selection, not the index
    // read at start.
    CStoredSettings settings;
    PrepareSettingsFromDefaults(&settings);
    settings.nIso = CShootingControlsView::Selection(Control<QComboBox>(*this, kIdIso));
    m_settingsStore.Write(settings);
}

// ---- owner operations -----------------------------------------------------

void CMainDlg::SetStatusText(const std::string& text) {
    m_pStatus->setText(Text(text));
    m_pStatus->setCursorPosition(0);
    // Shown at once: connecting and transfers keep the event loop busy.
    m_pStatus->repaint();
}

void CMainDlg::ReportError(const std::string& text) {
    if (m_pTimeLapseDlg) {
        m_pTimeLapseDlg->AbandonOnError(text);
        return;
    }
    m_pMessageBox->Show(text, "ERROR", platform::MbIcon::Stop, platform::MbButtons::Ok);
}

void CMainDlg::OnShotFinished(const std::string& attributes, const std::string& summary,
                              const std::string& error) {
    m_bBusy = false;
    m_pProgress->setValue(0);
    if (!error.empty()) {
        m_strLastAttributes = "Unknown";
    } else {
        m_strLastAttributes = attributes;
        m_pSummary->setText(Text(summary));
        m_pSummary->setCursorPosition(0);
    }
    UpdateControlStates();
    m_pRelease->setFocus();
    UpdateDiskSpace();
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
    m_pHistogramDlg->SetHistogram(histogram);
}

void CMainDlg::SetLastSavedFile(const std::string& path) {
    m_strLastSavedFile = path;
    UpdateControlStates();
}

void CMainDlg::SetTransferProgress(int percent) {
    m_pProgress->setValue(std::clamp(percent, 0, 100));
    // The transfer runs on this thread: paint now, not when it is over.
    m_pProgress->repaint();
}

void CMainDlg::ConnectIfNeeded() {
    if (!m_pCamera) OnConnect();
}

void CMainDlg::DisconnectIfConnected() {
    if (m_pCamera) OnConnect();
}

void CMainDlg::ClearHistogramCheck() {
    m_pHistogram->setChecked(false);
}

// ---- connecting -----------------------------------------------------------

void CMainDlg::OnConnect() {
    if (!m_pCamera)
        Connect();
    else
        Disconnect();
    UpdateControlStates();
}

void CMainDlg::Connect() {
    SetStatusText("Connecting to camera...");
    if (m_beforeConnect) m_beforeConnect();
    std::unique_ptr<CCameraLink> link;
    try {
        link = std::make_unique<CCameraLink>(this, kPortUsb);
    } catch (...) {
        // Quietly try the other port kind.
    }
    if (!link) {
        try {
            link = std::make_unique<CCameraLink>(this, kPortSerial);
        } catch (const psCException& e) {
            bool cancelled = psErr::NumberOf(e.Code()) == psErr::OPERATION_CANCELLED;
            SetStatusText(cancelled ? "Not connected to camera" : "Error connecting to camera");
            ShowConnectFailureHint();
            return;
        } catch (...) {
            SetStatusText("Error connecting to camera");
            ShowConnectFailureHint();
            return;
        }
    }
    m_pCamera = std::move(link);
    m_nLastModel = m_pCamera->GetModelIndex();
    ApplyModel();
    SetStatusText("Connected to camera - " + m_pCamera->ModelName());
    m_pConnect->setText(QStringLiteral("Disconnect"));
    UpdateZoom();
}

void CMainDlg::ShowConnectFailureHint() {
    const std::string hint = m_connectFailureHint ? m_connectFailureHint() : std::string();
    if (!hint.empty()) ReportError(hint);
}

void CMainDlg::ApplyModel() {
    switch (m_pCamera->GetModelIndex()) {
        case CCameraLink::kG1:
        case CCameraLink::kG2:
            SetSliderRange(m_pZoom, kG1G2SliderMax);
            m_pMacro->show();
            break;
        case CCameraLink::kPro90IS:
            SetSliderRange(m_pZoom, kDefaultSliderMax);
            m_pMacro->hide();
            break;
        default:
            SetSliderRange(m_pZoom, kDefaultSliderMax);
            m_pMessageBox->Show(
                "This software has only been tested with the\nCanon Powershot G1, G2 and "
                "Pro90IS and may\nnot work correctly with the " +
                    m_pCamera->ModelName(),
                "Warning", platform::MbIcon::Exclamation, platform::MbButtons::Ok);
            break;
    }
}

void CMainDlg::Disconnect() {
    SetStatusText("Disconnecting from camera...");
    bool failed = false;
    try {
        m_pCamera->Shutdown();
    } catch (...) {
        failed = true;
    }
    // Torn down either way: a link that failed to leave release mode is not
    // used again, and the window counts as not connected.
    m_pCamera.reset();
    m_pConnect->setText(QStringLiteral("Connect"));
    if (m_bBusy) EndAbandonedShot();
    SetStatusText(failed ? "Error disconnecting from camera" : "Not connected to camera");
}

void CMainDlg::EndAbandonedShot() {
    // What the camera had not delivered is gone with the link: nothing will
    // end this shot, so end it here and let the next connection shoot.
    m_bBusy = false;
    m_pProgress->setValue(0);
}

// ---- shots ------------------------------------------------------------------

void CMainDlg::OnRelease() {
    RunReleaseFlow();
}

void CMainDlg::OnPreview() {
    if (!m_pCamera || m_bBusy) return;
    m_pCamera->SetPreview(true);
    RunReleaseFlow();
}

void CMainDlg::RunReleaseFlow() {
    if (!m_pCamera || m_bBusy) return;
    try {
        psReleaseParams block{};
        m_pCamera->GetReleaseParams(&block);
        FillReleaseParams(block, m_pControls->Read(), m_pMoreSettingsDlg->Tones(),
                          m_pCamera->IsPreview());
        m_bBusy = true;
        m_pSummary->clear();
        UpdateControlStates();
        m_pCamera->SetReleaseParams(&block);
        std::string stem = m_pMoreSettingsDlg->GetNextImageName("");
        m_pCamera->TakePicture(stem, true);
    } catch (const psCException& e) {
        FailShot(psTransferErrorText(e.Code()));
    } catch (const std::exception& e) {
        FailShot(e.what());
    }
}

void CMainDlg::FailShot(const std::string& text) {
    // The camera refused the shot before releasing: tell the user and end
    // the shot, so the window is idle and the next shot is a normal one.
    ShowExceptionError(text);
    if (m_pCamera) m_pCamera->SetPreview(false);
    OnShotFinished("", "", text);
}

void CMainDlg::ShowExceptionError(const std::string& text) {
    m_pMessageBox->Show(text, "Exception Error", platform::MbIcon::Stop, platform::MbButtons::Ok);
}

void CMainDlg::RunMouseAction(const std::string& action) {
    if (m_bBusy) return;
    if (action == "Release")
        OnRelease();
    else if (action == "Preview")
        OnPreview();
}

void CMainDlg::mousePressEvent(QMouseEvent* event) {
    // Only presses on the window itself count: its background, its labels
    // and the picture, not a button, list, field, slider or bar.
    QWidget* child = childAt(event->position().toPoint());
    bool onWindow = !child || qobject_cast<QLabel*>(child);
    if (onWindow && event->button() == Qt::MiddleButton)
        RunMouseAction(m_pMoreSettingsDlg->m_strMiddleButtonAction);
    else if (onWindow && event->button() == Qt::RightButton)
        RunMouseAction(m_pMoreSettingsDlg->m_strRightButtonAction);
    QDialog::mousePressEvent(event);
}

void CMainDlg::wheelEvent(QWheelEvent* event) {
    if (!m_bBusy && m_pMoreSettingsDlg->m_strMouseWheelAction == "Zoom") {
        int position = WheelSliderPosition(m_pZoom->value(), event->angleDelta().y(),
                                           m_pZoom->minimum(), m_pZoom->maximum());
        CShootingControlsView::SetPosition(m_pZoom, position);
        UpdateZoom();
    }
    QDialog::wheelEvent(event);
}

// ---- shooting controls ------------------------------------------------------

int CMainDlg::ModelForLimits() const {
    return m_pCamera ? m_pCamera->GetModelIndex() : m_nLastModel;
}

void CMainDlg::UpdateControlStates() {
    CShootingControls controls = m_pControls->Read();
    bool savedFileExists = !m_strLastSavedFile.empty() && platform::PathExists(m_strLastSavedFile);
    CControlEnables enables =
        ::UpdateControlStates(controls, m_saved, !m_strLastAttributes.empty(), savedFileExists);
    m_pControls->SetTv(controls.nTv);
    m_pControls->SetAv(controls.nAv);
    m_pControls->ApplyEnables(enables, m_pAttributes, m_pDelete);
}

void CMainDlg::OnSelchangeMode() {
    UpdateControlStates();
}

void CMainDlg::OnSelchangeTv() {
    CShootingControls controls = m_pControls->Read();
    LimitAfterTvChange(ModelForLimits(), controls, m_saved);
    m_pControls->SetAv(controls.nAv);
    UpdateControlStates();
}

void CMainDlg::OnSelchangeAv() {
    CShootingControls controls = m_pControls->Read();
    LimitAfterAvChange(ModelForLimits(), controls, m_saved);
    m_pControls->SetTv(controls.nTv);
    UpdateZoom();
    UpdateControlStates();
}

void CMainDlg::OnFlash() {
    UpdateControlStates();
}

void CMainDlg::UpdateZoom() {
    if (!m_pCamera || m_bBusy) return;
    try {
        CZoomPlan plan = PlanZoom(m_pCamera->GetModelIndex(), m_pCamera->GetZoomPosition(),
                                  m_pZoom->value(), m_pZoom->maximum());
        m_pCamera->SetZoomPosition(plan.nWord);
        std::string focal = plan.strFocal;
        if (plan.bFocalFromBlock) {
            psReleaseParams block{};
            m_pCamera->GetReleaseParams(&block);
            focal = FocalText(block);
        }
        m_pFocalLength->setText(Text(focal));
        CShootingControls controls = m_pControls->Read();
        ApplyApertureLimit(plan.nWidestAv, controls, m_saved);
        m_pControls->SetAv(controls.nAv);
    } catch (const psCException& e) {
        ShowExceptionError(psTransferErrorText(e.Code()));
    }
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
        m_pHistogramDlg->show();
        m_pHistogramDlg->raise();
    } else {
        m_pHistogramDlg->hide();
    }
}

void CMainDlg::OnAttributes() {
    CImageAttributesDlg dialog(this);
    dialog.m_strText = m_strLastAttributes;
    dialog.exec();
}

void CMainDlg::OnTimeLapse() {
    CTimeLapseDlg dialog(*this, *m_pMessageBox, this);
    m_pTimeLapseDlg = &dialog;
    dialog.exec();
    m_pTimeLapseDlg = nullptr;
}

void CMainDlg::changeEvent(QEvent* event) {
    // The histogram window goes away with the minimised main window and comes
    // back with it when its check box is ticked.
    if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            m_pHistogramDlg->hide();
        else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)
            OnHistogram();
    }
    QDialog::changeEvent(event);
}

// ---- storage ----------------------------------------------------------------

void CMainDlg::UpdateDiskSpace() {
    m_pFreeSpace->setText(
        Text(UpdateDiskSpaceText(m_pMoreSettingsDlg->m_naming.m_strBaseDirectory)));
    m_pFreeSpace->setCursorPosition(0);
}

void CMainDlg::OnDelete() {
    std::string status;
    if (DeleteLastPicture(m_strLastSavedFile, *m_pMessageBox, &status) != DeleteOutcome::kDeleted)
        return;
    SetStatusText(status);
    ClearPicture();
    m_strLastSavedFile.clear();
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
}
