/*
 * Maps the main window's shooting controls to plain values and back. The constructor looks the
 * controls up once, Read copies them into a CShootingControls, and Show and ApplyEnables write
 * results back through the same pointers. List and slider changes go through Select and
 * SetPosition, which block signals.
 */
#include "app/CShootingControlsView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>

#include "app/CDialogTemplate.h"
#include "app/MainDlgIds.h"

using namespace mainDlg;

// The controls must exist already, and the pointers do not own them, so the view must not be used
// after the dialog is gone.
CShootingControlsView::CShootingControlsView(const QWidget& dialog)
    : m_pMode(Control<QComboBox>(dialog, kIdMode)),
      m_pTv(Control<QComboBox>(dialog, kIdTv)),
      m_pAv(Control<QComboBox>(dialog, kIdAv)),
      m_pSizeQuality(Control<QComboBox>(dialog, kIdSizeQuality)),
      m_pWhiteBalance(Control<QComboBox>(dialog, kIdWhiteBalance)),
      m_pIso(Control<QComboBox>(dialog, kIdIso)),
      m_pExposureComp(Control<QComboBox>(dialog, kIdExposureComp)),
      m_pFlashComp(Control<QComboBox>(dialog, kIdFlashComp)),
      m_pFlash(Control<QCheckBox>(dialog, kIdFlash)),
      m_pMacro(Control<QCheckBox>(dialog, kIdMacro)),
      m_pZoom(Control<QSlider>(dialog, kIdZoom)) {}

CShootingControls CShootingControlsView::Read() const {
    CShootingControls controls;
    controls.nMode = Selection(m_pMode);
    controls.nTv = Selection(m_pTv);
    controls.nAv = Selection(m_pAv);
    controls.nSizeQuality = Selection(m_pSizeQuality);
    controls.nWhiteBalance = Selection(m_pWhiteBalance);
    controls.nIso = Selection(m_pIso);
    controls.nExposureComp = Selection(m_pExposureComp);
    controls.nFlashComp = Selection(m_pFlashComp);
    controls.bFlash = m_pFlash->isChecked();
    controls.bMacro = m_pMacro->isChecked();
    controls.nSliderPos = m_pZoom->value();
    // The maximum goes along because a position has meaning only against its range.
    controls.nSliderMax = m_pZoom->maximum();
    return controls;
}

void CShootingControlsView::Show(const CShootingControls& controls) const {
    Select(m_pMode, controls.nMode);
    Select(m_pTv, controls.nTv);
    Select(m_pAv, controls.nAv);
    Select(m_pSizeQuality, controls.nSizeQuality);
    Select(m_pWhiteBalance, controls.nWhiteBalance);
    Select(m_pIso, controls.nIso);
    Select(m_pExposureComp, controls.nExposureComp);
    Select(m_pFlashComp, controls.nFlashComp);
    // setChecked emits toggled but not clicked, so handlers on clicked stay quiet.
    m_pFlash->setChecked(controls.bFlash);
    m_pMacro->setChecked(controls.bMacro);
    SetPosition(m_pZoom, controls.nSliderPos);
}

void CShootingControlsView::ApplyEnables(const CControlEnables& enables, QWidget* attributes,
                                         QWidget* remove) const {
    m_pTv->setEnabled(enables.bTvList);
    m_pAv->setEnabled(enables.bAvList);
    m_pFlashComp->setEnabled(enables.bFlashCompList);
    attributes->setEnabled(enables.bAttributesButton);
    remove->setEnabled(enables.bDeleteButton);
}

int CShootingControlsView::Selection(const QComboBox* list) {
    // Typing into an editable list need not move its current index, so the text is looked up
    // instead. The match is exact and case-sensitive.
    if (list->isEditable()) return list->findText(list->currentText());
    return list->currentIndex();
}

void CShootingControlsView::Select(QComboBox* list, int index) {
    QSignalBlocker blocker(list);
    // In a list of 5 items, indexes 0 to 4 select; 5 or -3 become -1.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void CShootingControlsView::SetPosition(QSlider* slider, int position) {
    QSignalBlocker blocker(slider);
    slider->setValue(position);
}
