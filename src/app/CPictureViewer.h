// The picture viewer: the picture shown in the main window at full
// resolution, in a resizable window of its own, fit to the window or at
// 100 %, full screen with F11.
#pragma once

#include <QImage>
#include <QWidget>
#include <string>

class QAction;
class QLabel;
class QScrollArea;

class CPictureViewer : public QWidget {
public:
    explicit CPictureViewer(QWidget* parent = nullptr);

    // Shows `image` (titled `title`), in the scale last chosen.
    void ShowImage(const QImage& image, const std::string& title);
    // Fit to the window (true) or one picture pixel per screen pixel.
    void SetFit(bool fit);
    bool IsFit() const { return m_bFit; }
    void ToggleFullScreen();
    // The picture as drawn now.
    QSize ShownSize() const;

protected:
    // The visible area's size changed: a fitted picture follows it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // F fits, 1 shows 100 %, F11 toggles full screen, Esc leaves full
    // screen or closes the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Redraw();

    QImage m_image;
    bool m_bFit = true;
    QScrollArea* m_pScroll;
    QLabel* m_pPicture;
    QAction* m_pFitAction;
    QAction* m_pActualAction;
};
