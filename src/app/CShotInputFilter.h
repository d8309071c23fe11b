// Drops the user's shot triggers aimed at one window while a shot is in
// progress. The shot's transfer runs on the window's thread, so a click or
// key made meanwhile waits in the window system's queue and would otherwise
// act once the window is idle again: a Release made during a transfer would
// take a second, unwanted picture. At the shot's end whatever is already
// queued is delivered, the triggers among it dropped, before the window
// takes them again. Every other control (the Histogram box, the lists, More
// Settings, Attributes, the zoom slider) keeps working throughout.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <vector>

class QWidget;

// What starts a shot, or acts on the one in progress.
struct CShotTriggers {
    // Buttons (and their keys: Space, Enter on them).
    std::vector<QWidget*> widgets;
    // Shortcuts of the window that shoot.
    std::vector<QKeySequence> keys;
};

class CShotInputFilter : public QObject {
public:
    // Watches every event of the application for those aimed at `window`.
    // Besides `triggers`, Enter (which presses the window's default button,
    // Release, unless another button has the focus) and the middle and right
    // buttons on the window itself (the mouse actions) are triggers. Clicks
    // and keys on `stillActive` act while the shot runs (the user may
    // disconnect from a camera that does not deliver); what reaches it only
    // once the shot has ended is dropped like the triggers.
    CShotInputFilter(QWidget& window, CShotTriggers triggers, QWidget* stillActive);
    ~CShotInputFilter() override;

    // From now on the window's shot triggers are dropped.
    void OnShotStarted();
    // The shot is over: once the current event has been handled, the input
    // queued so far is delivered (its triggers dropped); then the window
    // takes triggers again, unless another shot has started meanwhile.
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
    bool IsShotTrigger(QObject* watched, QEvent* event) const;
    bool IsTriggerWidget(QObject* watched) const;
    bool IsOnWindowItself(QObject* watched) const;

    QWidget& m_window;
    CShotTriggers m_triggers;
    QWidget* m_pStillActive;
    State m_state = State::kIdle;
    unsigned m_nShot = 0;  // counts the shots started
};
