/*
 * Renders a local HTML file in a top-level window. Each ShowFile call loads into the same browser,
 * and the window is raised only after the load has given something to read.
 */
#include "app/CHelpWindow.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("ShotLinker Help"));
    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setOpenExternalLinks(true);
    m_pBrowser->setAccessibleName(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBrowser);
    resize(760, 640);
    // Esc closes the window, as a help viewer's does.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

bool CHelpWindow::ShowFile(const std::string& hostPath) {
    const QString path = QString::fromStdString(hostPath);
    if (!QFileInfo(path).isReadable()) return false;
    m_pBrowser->setSource(QUrl::fromLocalFile(path));
    // A file that loads as an empty document is refused before show(), so a first call opens no
    // blank window.
    if (m_pBrowser->document()->isEmpty()) return false;
    const QString title = m_pBrowser->documentTitle();
    // A page without a title leaves the window title as it was.
    if (!title.isEmpty()) setWindowTitle(title);
    show();
    raise();
    activateWindow();
    return true;
}
