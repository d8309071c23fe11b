// Every window made from a dialog template, at 96 and at 144 dots per inch
// with the dialog font: each control lies inside its window, and the text
// of every caption, check box, button and closed list can be read whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CScriptedPathPicker.h"
#include "app/CAboutDlg.h"
#include "app/CCameraSettingsDlg.h"
#include "app/CDialogUnits.h"
#include "app/CHistogramDlg.h"
#include "app/CImageAttributesDlg.h"
#include "app/CMainDlg.h"
#include "app/CMoreSettingsDlg.h"
#include "app/CSimCameraSettingsDlg.h"
#include "app/CTimeLapseDlg.h"
#include "support/qt/CWindowTest.h"
#include "timelapse/ITimeLapseHost.h"

namespace {

// The Time Lapse window needs a host to be built with; this one always reports itself connected
// and idle, and its actions do nothing.
struct CIdleHost : ITimeLapseHost {
    bool IsBusy() const override { return false; }
    bool IsConnected() const override { return true; }
    void DoRelease() override {}
    std::string PictureOnItsWay() const override { return ""; }
    void ConnectIfNeeded() override {}
    void DisconnectIfConnected() override {}
};

// Why a control does not fit its window, or "" when it does.
std::string Misfit(const QWidget& window, const QWidget& control) {
    // geometry() is measured from the parent and window.rect() starts at 0,0, so the two can be
    // compared only for a direct child of the window.
    std::ostringstream why;
    const QRect inside = window.rect();
    const QRect at = control.geometry();
    if (!inside.contains(at))
        why << "lies outside the window (" << at.x() << "," << at.y() << " " << at.width() << "x"
            << at.height() << " in " << inside.width() << "x" << inside.height() << ")";
    // The width its text needs.
    int needed = 0;
    // `needed` stays 0 for whatever has no text that must show whole: empty or wrapping labels,
    // editable lists, whose text can be scrolled, and other kinds of controls. Those are checked
    // for their place only.
    if (auto* label = qobject_cast<const QLabel*>(&control)) {
        if (!label->text().isEmpty() && !label->wordWrap()) needed = label->sizeHint().width();
    } else if (auto* box = qobject_cast<const QCheckBox*>(&control)) {
        needed = box->sizeHint().width();
    } else if (auto* button = qobject_cast<const QPushButton*>(&control)) {
        // Clear of the button's frame.
        needed = button->fontMetrics().horizontalAdvance(button->text()) + 4;
    } else if (auto* list = qobject_cast<const QComboBox*>(&control)) {
        if (!list->isEditable()) needed = list->sizeHint().width();
    }
    // Both reasons can apply: tellp() is above 0 once the first has been written, and then a "; "
    // goes between them. A text of 90 pixels in a control of 80 gives "its text needs 90 pixels of
    // 80".
    if (needed > at.width())
        why << (why.tellp() > 0 ? "; " : "") << "its text needs " << needed << " pixels of "
            << at.width();
    return why.str();
}

// Names the control in a failure by class, object name and text. QAbstractButton covers check
// boxes and push buttons alike, and a list is told by its first item.
std::string Describe(const QWidget& control) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(&control)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) text = button->text();
    if (auto* list = qobject_cast<const QComboBox*>(&control)) text = list->itemText(0);
    return control.metaObject()->className() + std::string(" ") +
           control.objectName().toStdString() + " \"" + text.toStdString() + "\"";
}

class WindowsFit : public CWindowTest, public ::testing::WithParamInterface<int> {
protected:
    // Set before the test body makes its windows, so that they are laid out for this resolution.
    // TearDown() sets it back to 0, or the value would carry over to later tests in the same
    // process.
    void SetUp() override { CDialogUnits::SetDotsPerInchForTests(GetParam()); }
    void TearDown() override { CDialogUnits::SetDotsPerInchForTests(0); }

    void ExpectFits(const char* name, QWidget& window) {
        SCOPED_TRACE(name);
        // Some windows make their controls as they are first shown.
        window.show();
        int controls = 0;
        for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Hidden controls cannot be seen cut off, and a child that is a window has a place of
            // its own on the screen.
            if (control->isHidden() || control->isWindow()) continue;
            ++controls;
            const std::string misfit = Misfit(window, *control);
            EXPECT_EQ(misfit, "") << Describe(*control);
        }
        // Without this a window that made no controls would pass unchecked.
        EXPECT_GT(controls, 0);
    }

    CScriptedPathPicker m_pathPicker;
    CIdleHost m_host;
};

TEST_P(WindowsFit, EveryControlOfEveryWindowFitsItsWindow) {
    CMainDlg main(&m_messageBox, &m_pathPicker);
    ExpectFits("main window", main);
    // Its controls are made as it opens.
    CMoreSettingsDlg more(m_messageBox, m_pathPicker, nullptr);
    // exec() blocks, so the check runs from the modal handler, which then closes the dialog to let
    // exec() return.
    OnNextModal([this](QWidget* modal) {
        ExpectFits("More Settings", *modal);
        modal->close();
    });
    more.exec();
    CTimeLapseDlg timeLapse(
        m_host, m_messageBox, nullptr, {},
        CTimeLapseSupport{{}, [](QWidget*, const std::string&) { return std::string(); }});
    ExpectFits("Time Lapse", timeLapse);
    CCameraSettingsDlg camera(m_messageBox, [] {});
    ExpectFits("Camera Settings", camera);
    CSimCameraSettingsDlg simulated(m_messageBox);
    ExpectFits("Simulated camera", simulated);
    CAboutDlg about;
    ExpectFits("About", about);
    CHistogramDlg histogram([] {}, nullptr);
    ExpectFits("Histogram", histogram);
    CImageAttributesDlg attributes;
    ExpectFits("Image Attributes", attributes);
}

// The test runs at 96 and again at 144, one and a half times as many dots. The name function
// labels the runs 96dpi and 144dpi, where they would otherwise be numbered 0 and 1.
INSTANTIATE_TEST_SUITE_P(Dpi, WindowsFit, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "dpi";
                         });

}  // namespace
