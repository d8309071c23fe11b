#include "app/CShotInputFilter.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QWidget>
#include <algorithm>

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

bool IsEnter(const QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key) return false;
    const int code = static_cast<const QKeyEvent*>(event)->key();
    return code == Qt::Key_Return || code == Qt::Key_Enter;
}

// The middle and right buttons run the mouse actions (Release, Preview); the
// right one also asks for a context menu.
bool IsActionButton(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
            return button == Qt::MiddleButton || button == Qt::RightButton;
        }
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

}  // namespace

CShotInputFilter::CShotInputFilter(QWidget& window, CShotTriggers triggers, QWidget* stillActive)
    : QObject(&window),
      m_window(window),
      m_triggers(std::move(triggers)),
      m_pStillActive(stillActive) {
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

bool CShotInputFilter::IsTriggerWidget(QObject* watched) const {
    for (QObject* object = watched; object && object != &m_window; object = object->parent())
        if (std::find(m_triggers.widgets.begin(), m_triggers.widgets.end(), object) !=
            m_triggers.widgets.end())
            return true;
    return false;
}

// The window's background, its labels and the picture: where the mouse
// actions act.
bool CShotInputFilter::IsOnWindowItself(QObject* watched) const {
    return watched == &m_window || (qobject_cast<QLabel*>(watched) &&
                                    static_cast<QWidget*>(watched)->window() == &m_window);
}

bool CShotInputFilter::IsShotTrigger(QObject* watched, QEvent* event) const {
    if (event->type() == QEvent::Shortcut) {
        const QKeySequence& key = static_cast<QShortcutEvent*>(event)->key();
        return std::find(m_triggers.keys.begin(), m_triggers.keys.end(), key) !=
               m_triggers.keys.end();
    }
    if (IsTriggerWidget(watched)) return true;
    // Enter presses the button with the focus, or else the default one:
    // Release.
    if (IsEnter(event)) return !qobject_cast<QAbstractButton*>(watched);
    return IsActionButton(event) && IsOnWindowItself(watched);
}

bool CShotInputFilter::Drops(QObject* watched, QEvent* event) const {
    if (!IsUserInput(event->type()) || IsEscape(event) || !AimedAtWindow(watched)) return false;
    if (m_pStillActive && watched == m_pStillActive) return m_state != State::kInShot;
    return IsShotTrigger(watched, event);
}

bool CShotInputFilter::eventFilter(QObject* watched, QEvent* event) {
    if (m_state == State::kIdle || !Drops(watched, event)) return false;
    // A button pressed while the shot ran is not left drawn down.
    if (IsRelease(event))
        if (auto* button = qobject_cast<QAbstractButton*>(watched)) button->setDown(false);
    return true;
}
