// The main window's shooting controls seen as the plain values the shooting
// rules work on: reads the lists, check boxes and slider into a
// CShootingControls and puts the rules' results back, without starting any
// handler (the window's own changes never count as the user's).
#pragma once

#include "shooting/CShootingControls.h"
#include "shooting/UpdateControlStates.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QWidget;

class CShootingControlsView {
public:
    // Finds the controls of the main window by their ids.
    explicit CShootingControlsView(const QWidget& dialog);

    CShootingControls Read() const;
    // Every list, check box and the slider's position (held within its
    // range) as `controls` has them; the slider's range stays.
    void Show(const CShootingControls& controls) const;
    void SetTv(int index) const { Select(m_pTv, index); }
    void SetAv(int index) const { Select(m_pAv, index); }
    void ApplyEnables(const CControlEnables& enables, QWidget* attributes, QWidget* remove) const;

    // A list's selection: the chosen item of a drop-down list; for an editable
    // list the item its field names exactly; -1 for none.
    static int Selection(const QComboBox* list);
    // Selects an item; an index outside the list leaves it without selection.
    static void Select(QComboBox* list, int index);
    // Moves the slider (clamped to its range) without a notification.
    static void SetPosition(QSlider* slider, int position);

private:
    QComboBox* m_pMode;
    QComboBox* m_pTv;
    QComboBox* m_pAv;
    QComboBox* m_pSizeQuality;
    QComboBox* m_pWhiteBalance;
    QComboBox* m_pIso;
    QComboBox* m_pExposureComp;
    QComboBox* m_pFlashComp;
    QCheckBox* m_pFlash;
    QCheckBox* m_pMacro;
    QSlider* m_pZoom;
};
