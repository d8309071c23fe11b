#include "app/CShotInputFilter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
    }
}

// Esc asks the window to close, and closing waits for the shot's pictures.
bool IsEscape(const QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    return key && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

bool IsRelease(const QEvent* event) {
    return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
}

}  // namespace

CShotInputFilter::CShotInputFilter(QWidget& window, QWidget* stillActive)
    : QObject(&window), m_window(window), m_pStillActive(stillActive) {
    QCoreApplication::instance()->installEventFilter(this);
}

CShotInputFilter::~CShotInputFilter() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void CShotInputFilter::OnShotStarted() {
    ++m_nShot;
    m_state = State::kInShot;
}

void CShotInputFilter::OnShotEnded() {
    if (m_state != State::kInShot) return;
    m_state = State::kEnding;
    // Not from here: the shot ends inside the camera link's event handling,
    // which must not see other camera events delivered in the middle of it.
    const unsigned shot = m_nShot;
    QMetaObject::invokeMethod(
        this, [this, shot] { DropQueuedInput(shot); }, Qt::QueuedConnection);
}

void CShotInputFilter::DropQueuedInput(unsigned shot) {
    QPointer<CShotInputFilter> self(this);
    // Delivers what is queued, and through a round trip to the display
    // server what it has not sent yet: all of it made before the shot's end.
    QGuiApplication::sync();
    if (!self || shot != m_nShot || m_state != State::kEnding) return;
    m_state = State::kIdle;
}

bool CShotInputFilter::AimedAtWindow(QObject* watched) const {
    // A shortcut gets its keys through the widget it belongs to.
    for (QObject* object = watched; object; object = object->parent())
        if (object->isWidgetType()) return static_cast<QWidget*>(object)->window() == &m_window;
    return false;
}

bool CShotInputFilter::Drops(QObject* watched, QEvent* event) const {
    if (!IsUserInput(event->type()) || IsEscape(event) || !AimedAtWindow(watched)) return false;
    return !(m_state == State::kInShot && m_pStillActive && watched == m_pStillActive);
}

bool CShotInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (m_state == State::kIdle || !Drops(watched, event)) return false;
    // A button pressed while the shot ran is not left drawn down.
    if (IsRelease(event))
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->setDown(false);
    return true;
}
