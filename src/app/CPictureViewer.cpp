/*
 * Shows one picture either fitted to the visible area or pixel for pixel. ShowImage, SetFit and
 * the viewport's resize events all end in Redraw, which draws afresh from the full-size m_image
 * according to m_bFit. Toolbar actions and keys share the same methods, so the checked action and
 * the scale agree.
 */
#include "app/CPictureViewer.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

// Qt::Window makes this a window of its own even when it has a parent.
CPictureViewer::CPictureViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("pictureViewer"));
    setWindowTitle(QStringLiteral("Picture"));
    auto* tools = new QToolBar(this);
    auto* scale = new QActionGroup(this);
    m_pFitAction = tools->addAction(QStringLiteral("&Fit"), this, [this] { SetFit(true); });
    m_pFitAction->setToolTip(QStringLiteral("Fit the picture to the window (F)"));
    m_pActualAction = tools->addAction(QStringLiteral("&100 %"), this, [this] { SetFit(false); });
    m_pActualAction->setToolTip(QStringLiteral("One picture pixel per screen pixel (1)"));
    for (QAction* action : {m_pFitAction, m_pActualAction}) {
        action->setCheckable(true);
        scale->addAction(action);
    }
    // setChecked does not trigger the action, so SetFit is not run here; the check mark simply
    // matches m_bFit, which starts as true.
    m_pFitAction->setChecked(true);
    tools->addSeparator();
    QAction* full =
        tools->addAction(QStringLiteral("Full screen"), this, [this] { ToggleFullScreen(); });
    full->setToolTip(QStringLiteral("Full screen (F11; Esc leaves it)"));

    m_pPicture = new QLabel;
    m_pPicture->setAlignment(Qt::AlignCenter);
    m_pPicture->setAccessibleName(QStringLiteral("Picture at full resolution"));
    m_pScroll = new QScrollArea(this);
    m_pScroll->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label, which was made without a parent.
    m_pScroll->setWidget(m_pPicture);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setBackgroundRole(QPalette::Dark);
    // The viewport is watched, not the window, because its size is the room the picture really
    // has.
    m_pScroll->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_pScroll);
    // Leaves 1024 by 768 below the toolbar.
    resize(1024, 768 + tools->sizeHint().height());
}

void CPictureViewer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_F:
            SetFit(true);
            break;
        case Qt::Key_1:
            SetFit(false);
            break;
        case Qt::Key_F11:
            ToggleFullScreen();
            break;
        // In full screen the first Esc returns to the normal window and a second one closes it.
        case Qt::Key_Escape:
            if (isFullScreen())
                showNormal();
            else
                close();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void CPictureViewer::ShowImage(const QImage& image, const std::string& title) {
    m_image = image;
    setWindowTitle(QString::fromStdString(title) +
                   QStringLiteral(" (%1 x %2)").arg(image.width()).arg(image.height()));
    // Draws for the present viewport size; if showing the window resizes the viewport, eventFilter
    // draws a fitted picture again.
    Redraw();
    show();
    raise();
    activateWindow();
}

void CPictureViewer::SetFit(bool fit) {
    m_bFit = fit;
    (fit ? m_pFitAction : m_pActualAction)->setChecked(true);
    Redraw();
}

void CPictureViewer::ToggleFullScreen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

// The size after scaling; 0 x 0 while no picture is set.
QSize CPictureViewer::ShownSize() const {
    return m_pPicture->pixmap().size();
}

bool CPictureViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pScroll->viewport() && event->type() == QEvent::Resize && m_bFit) Redraw();
    return QWidget::eventFilter(watched, event);
}

void CPictureViewer::Redraw() {
    if (m_image.isNull()) {
        m_pPicture->clear();
        return;
    }
    // Fit: the whole picture in the visible area, never enlarged past 100 %.
    m_pScroll->setWidgetResizable(m_bFit);
    if (m_bFit) {
        // A 2000 x 1500 picture in a 1000 x 600 area is limited by the height and becomes 800 x
        // 600; a 640 x 480 one keeps its size.
        const QSize area = m_pScroll->viewport()->size();
        const QSize size =
            m_image.size().boundedTo(area).isValid() &&
                    (m_image.width() > area.width() || m_image.height() > area.height())
                ? m_image.size().scaled(area, Qt::KeepAspectRatio)
                : m_image.size();
        // Scaling starts from m_image each time, so repeated resizing does not add up losses.
        m_pPicture->setPixmap(QPixmap::fromImage(
            m_image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } else {
        m_pPicture->setPixmap(QPixmap::fromImage(m_image));
        // With widgetResizable off the scroll area no longer sizes the label, so it must take the
        // pixmap's size itself.
        m_pPicture->adjustSize();
    }
}
