// Input made while a shot's pictures are on their way: the transfer keeps the
// window's thread busy, so clicks and keys wait in the queue until it is
// over. None of them may act then (a second picture, a preview, a
// disconnection, the Time Lapse dialog); input made after the shot acts.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "AppFixture.h"
#include "PostedInput.h"
#include "app/CDialogTemplate.h"
#include "app/MainDlgIds.h"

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
        QueuedInputCase{"TimeLapseClick", [](QWidget& w) { PostClick(Button(w, kIdTimeLapse)); }},
        QueuedInputCase{"CtrlR", [](QWidget&) { PostKey(Qt::Key_R, Qt::ControlModifier); }},
        QueuedInputCase{"CtrlP", [](QWidget&) { PostKey(Qt::Key_P, Qt::ControlModifier); }},
        // Release has the focus and is the window's default button.
        QueuedInputCase{"Enter", [](QWidget&) { PostKey(Qt::Key_Return); }},
        QueuedInputCase{"Space", [](QWidget&) { PostKey(Qt::Key_Space); }}),
    [](const ::testing::TestParamInfo<QueuedInputCase>& param) { return param.param.pszName; });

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
