/*
 * Shows a block of text in a fixed-size modal dialog. The caller sets m_strText and then calls
 * exec, which copies the text into the field before the modal loop starts.
 */
#include "app/CImageAttributesDlg.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "app/CDialogTemplate.h"
#include "app/TextFromBytes.h"

namespace {

const CDialogResource& Resource() {
    static const CDialogResource resource{
        "Image Attributes",
        196,
        228,
        {
            {CImageAttributesDlg::kIdText,
             CtlKind::ReadOnlyMultiLineEdit,
             "",
             {},
             7,
             7,
             182,
             194,
             kCtlBorder},
            {CImageAttributesDlg::kIdOk, CtlKind::DefPushButton, "OK", {}, 73, 207, 50, 14},
        }};
    return resource;
}

}  // namespace

CImageAttributesDlg::CImageAttributesDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    CDialogTemplate::Apply(*this, Resource());
    // accept ends the modal loop, so exec returns Accepted.
    connect(Control<QPushButton>(*this, kIdOk), &QPushButton::clicked, this, &QDialog::accept);
}

// The field is filled only here: opening the dialog with show() would leave it empty, and changing
// m_strText while it is open has no effect.
int CImageAttributesDlg::exec() {
    QString text = TextFromBytes(m_strText);
    // Only CR LF pairs become a single LF; a lone CR is left in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Control<QPlainTextEdit>(*this, kIdText)->setPlainText(text);
    return QDialog::exec();
}
