// The program's own help window: the HTML user guide rendered in a browser
// pane, for a desktop that has no program for HTML files. Links inside the
// guide move within it.
#pragma once

#include <QWidget>
#include <string>

class QTextBrowser;

class CHelpWindow : public QWidget {
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows `hostPath` and brings the window to the front; false when the
    // file cannot be read.
    bool ShowFile(const std::string& hostPath);
    QTextBrowser& Browser() { return *m_pBrowser; }

private:
    QTextBrowser* m_pBrowser;
};
