// Drops the user's input to one window while a shot is in progress. The
// shot's transfer runs on the window's thread, so a click or key made
// meanwhile waits in the window system's queue and would otherwise act once
// the window is idle again: a Release made during a transfer would take a
// second, unwanted picture. At the shot's end whatever is already queued is
// delivered, and dropped, before the window takes input again.
#pragma once

#include <QObject>

class QWidget;

class CShotInputFilter : public QObject {
public:
    // Watches every event of the application for those aimed at `window`.
    // Clicks and keys on `stillActive` act while the shot runs (the user may
    // disconnect from a camera that does not deliver); what reaches it only
    // once the shot has ended is dropped like the rest.
    CShotInputFilter(QWidget& window, QWidget* stillActive);
    ~CShotInputFilter() override;

    // From now on the window's input is dropped.
    void OnShotStarted();
    // The shot is over: once the current event has been handled, the input
    // queued so far is delivered and dropped; then the window takes input
    // again, unless another shot has started meanwhile.
    void OnShotEnded();
    // True from a shot's start until what was queued at its end is gone.
    bool IsDropping() const { return m_state != State::kIdle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class State { kIdle, kInShot, kEnding };

    void DropQueuedInput(unsigned shot);
    bool AimedAtWindow(QObject* watched) const;
    bool Drops(QObject* watched, QEvent* event) const;

    QWidget& m_window;
    QWidget* m_pStillActive;
    State m_state = State::kIdle;
    unsigned m_nShot = 0;  // counts the shots started
};
