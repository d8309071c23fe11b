// Input made while a shot's pictures are on their way: the transfer keeps the
// window's thread busy, so clicks and keys wait in the queue until it is
// over. The shot triggers among them may not act then (a second picture, a
// preview, a disconnection, the Time Lapse dialog, a deletion); input made
// after the shot acts. The other controls act on what was queued for them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "PostedInput.h"
#include "app/CDialogTemplate.h"
#include "app/CHistogramDlg.h"
#include "app/CMoreSettingsDlg.h"
#include "app/MainDlgIds.h"
#include "psdk/psCCamera.h"

namespace {

using namespace mainDlg;

// A key pressed and let go on the widget with the focus.
void PostKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(target, new QKeyEvent(type, key, modifiers));
}

struct QueuedInputCase {
    const char* pszName;
    std::function<void(QWidget& window)> post;
};

void PrintTo(const QueuedInputCase& c, std::ostream* out) {
    *out << c.pszName;
}

class MainDlgQueuedInputTest : public AppFixture,
                               public ::testing::WithParamInterface<QueuedInputCase> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartMainDlg();
        ASSERT_TRUE(m_pMainDlg->IsConnected());
        // Every release says so on the status line, a preview's too.
        QObject::connect(Control<QLineEdit>(*m_pMainDlg, kIdStatus), &QLineEdit::textChanged,
                         [this](const QString& text) {
                             if (text == QStringLiteral("Releasing shutter...")) ++m_nReleases;
                         });
        // A dialog the input must not open would stop the test: it is closed
        // and counted.
        QObject::connect(&m_modalWatch, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++m_nDialogs;
                modal->close();
            }
        });
        m_modalWatch.start(5);
    }

    int m_nReleases = 0;
    int m_nDialogs = 0;
    QTimer m_modalWatch;
};

TEST_P(MainDlgQueuedInputTest, InputMadeDuringTheTransferIsDropped) {
    bool posted = false;
    PostDuringTransfer(Control<QProgressBar>(*m_pMainDlg, kIdProgress), [this, &posted] {
        ASSERT_TRUE(m_pMainDlg->IsBusy());
        GetParam().post(*m_pMainDlg);
        posted = true;
    });
    QTest::mouseClick(Control<QPushButton>(*m_pMainDlg, kIdRelease), Qt::LeftButton);
    WaitUntilIdle();
    ASSERT_TRUE(posted) << "no progress during the transfer";
    QTest::qWait(50);  // anything the input started has shown by now
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    EXPECT_EQ(m_nReleases, 1);
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
    EXPECT_TRUE(m_pMainDlg->IsConnected());
    EXPECT_EQ(m_nDialogs, 0);
    EXPECT_TRUE(m_messageBox.boxes.empty());

    // A click made now is the user's next shot.
    PostClick(Control<QPushButton>(*m_pMainDlg, kIdRelease));
    ASSERT_TRUE(PumpUntil([this] { return m_nReleases == 2; })) << "the next click was dropped";
    WaitUntilIdle();
    EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg"}));
}

QWidget* Button(QWidget& window, int id) {
    return Control<QPushButton>(window, id);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MainDlgQueuedInputTest,
    ::testing::Values(
        QueuedInputCase{"ReleaseClick", [](QWidget& w) { PostClick(Button(w, kIdRelease)); }},
        QueuedInputCase{"ReleaseDoubleClick",
                        [](QWidget& w) {
                            PostMouse(Button(w, kIdRelease),
                                      {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                       QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
                        }},
        QueuedInputCase{"PreviewClick", [](QWidget& w) { PostClick(Button(w, kIdPreview)); }},
        QueuedInputCase{"DisconnectClick", [](QWidget& w) { PostClick(Button(w, kIdConnect)); }},
        // The last picture is about to change: Delete would remove the new one.
        QueuedInputCase{"DeleteClick", [](QWidget& w) { PostClick(Button(w, kIdDelete)); }},
        QueuedInputCase{
            "MiddleButtonOnThePicture",
            [](QWidget& w) {
                static_cast<CMainDlg&>(w).MoreSettings().m_strMiddleButtonAction = "Release";
                QWidget* picture = Control<QWidget>(w, kIdPicture);
                const QPointF middle(picture->width() / 2.0, picture->height() / 2.0);
                QCoreApplication::postEvent(
                    picture,
                    new QMouseEvent(QEvent::MouseButtonPress, middle, picture->mapToGlobal(middle),
                                    Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier));
            }},
        QueuedInputCase{"TimeLapseClick", [](QWidget& w) { PostClick(Button(w, kIdTimeLapse)); }},
        QueuedInputCase{"CtrlR", [](QWidget&) { PostKey(Qt::Key_R, Qt::ControlModifier); }},
        QueuedInputCase{"CtrlP", [](QWidget&) { PostKey(Qt::Key_P, Qt::ControlModifier); }},
        // Release has the focus and is the window's default button.
        QueuedInputCase{"Enter", [](QWidget&) { PostKey(Qt::Key_Return); }},
        QueuedInputCase{"Space", [](QWidget&) { PostKey(Qt::Key_Space); }}),
    [](const ::testing::TestParamInfo<QueuedInputCase>& param) { return param.param.pszName; });

// Input on controls that start no shot, made during the transfer: each acts
// once the window's thread is free, and the shot is not disturbed.
struct ActingInputCase {
    const char* pszName;
    std::function<void(CMainDlg& window)> post;
    // True once the input has acted (`dialogs`: the dialogs opened so far).
    std::function<bool(CMainDlg& window, int dialogs)> acted;
};

void PrintTo(const ActingInputCase& c, std::ostream* out) {
    *out << c.pszName;
}

class MainDlgActingDuringShotTest : public AppFixture,
                                    public ::testing::WithParamInterface<ActingInputCase> {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartMainDlg();
        ASSERT_TRUE(m_pMainDlg->IsConnected());
        // A first picture, so Attributes has something to show.
        QTest::mouseClick(Control<QPushButton>(*m_pMainDlg, kIdRelease), Qt::LeftButton);
        WaitUntilIdle();
        QObject::connect(&m_modalWatch, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++m_nDialogs;
                modal->close();
            }
        });
        m_modalWatch.start(5);
    }

    int m_nDialogs = 0;
    QTimer m_modalWatch;
};

TEST_P(MainDlgActingDuringShotTest, InputOnOtherControlsActsAfterTheTransfer) {
    bool posted = false;
    PostDuringTransfer(Control<QProgressBar>(*m_pMainDlg, kIdProgress), [this, &posted] {
        ASSERT_TRUE(m_pMainDlg->IsBusy());
        GetParam().post(*m_pMainDlg);
        posted = true;
    });
    QTest::mouseClick(Control<QPushButton>(*m_pMainDlg, kIdRelease), Qt::LeftButton);
    WaitUntilIdle();
    ASSERT_TRUE(posted) << "no progress during the transfer";
    EXPECT_TRUE(PumpUntil([this] { return GetParam().acted(*m_pMainDlg, m_nDialogs); }))
        << "the input was dropped";
    EXPECT_FALSE(m_pMainDlg->IsBusy());
    EXPECT_EQ(ShotFiles(), (std::vector<std::string>{"IMG_0001.jpg", "IMG_0002.jpg"}));
    EXPECT_TRUE(m_messageBox.boxes.empty());
}

// The low half of the camera's zoom word: 4 per step from the wide end on a G2.
int CameraZoomSteps(CMainDlg& window) {
    return window.Camera() ? int(window.Camera()->GetZoomPosition() & 0xFFFF) / 4 : -1;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MainDlgActingDuringShotTest,
    ::testing::Values(
        ActingInputCase{"HistogramClick",
                        [](CMainDlg& w) { PostClick(Control<QCheckBox>(w, kIdHistogram)); },
                        [](CMainDlg& w, int) {
                            return Control<QCheckBox>(w, kIdHistogram)->isChecked() &&
                                   w.HistogramDlg().isVisible();
                        }},
        ActingInputCase{"SizeQualityKey",
                        [](CMainDlg& w) {
                            QWidget* list = Control<QComboBox>(w, kIdSizeQuality);
                            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                                QCoreApplication::postEvent(
                                    list, new QKeyEvent(type, Qt::Key_Down, Qt::NoModifier));
                        },
                        [](CMainDlg& w, int) {
                            // Large/Fine, the default, then Large/Normal.
                            return Control<QComboBox>(w, kIdSizeQuality)->currentIndex() == 3;
                        }},
        ActingInputCase{"MoreSettingsClick",
                        [](CMainDlg& w) { PostClick(Control<QPushButton>(w, kIdMoreSettings)); },
                        [](CMainDlg&, int dialogs) { return dialogs == 1; }},
        ActingInputCase{"AttributesClick",
                        [](CMainDlg& w) { PostClick(Control<QPushButton>(w, kIdAttributes)); },
                        [](CMainDlg&, int dialogs) { return dialogs == 1; }},
        ActingInputCase{"ZoomKey",
                        [](CMainDlg& w) {
                            // Up, toward Tele: from position 10 (wide) to 9.
                            QWidget* slider = Control<QSlider>(w, kIdZoom);
                            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                                QCoreApplication::postEvent(
                                    slider, new QKeyEvent(type, Qt::Key_Up, Qt::NoModifier));
                        },
                        [](CMainDlg& w, int) {
                            // The camera follows the slider once the shot is over.
                            return Control<QSlider>(w, kIdZoom)->value() == 9 &&
                                   CameraZoomSteps(w) == 1;
                        }}),
    [](const ::testing::TestParamInfo<ActingInputCase>& param) { return param.param.pszName; });

class MainDlgInputDuringShotTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        StartMainDlg();
        ASSERT_TRUE(m_pMainDlg->IsConnected());
    }
};

// Esc asks to close, which waits for the shot's pictures; made during the
// transfer, it closes the window once they are saved.
TEST_F(MainDlgInputDuringShotTest, EscapeDuringTheTransferClosesOnceSaved) {
    auto* bar = Control<QProgressBar>(*m_pMainDlg, kIdProgress);
    bool posted = false;
    QObject::connect(bar, &QProgressBar::valueChanged, [&posted](int value) {
        if (value <= 0 || posted) return;
        PostKey(Qt::Key_Escape);
        posted = true;
    });
    QTest::mouseClick(Control<QPushButton>(*m_pMainDlg, kIdRelease), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([this] { return !m_pMainDlg->isVisible(); }))
        << "the window never closed";
    EXPECT_TRUE(posted);
    EXPECT_EQ(ShotFiles(), std::vector<std::string>{"IMG_0001.jpg"});
}

}  // namespace
