/*
 * Builds the About box from a fixed control table: the template creates the controls, then the
 * constructor looks up the icon and OK by id to paint one and connect the other.
 */
#include "app/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/CAppIcon.h"
#include "app/CDialogTemplate.h"

namespace {

const CDialogResource& Resource() {
    static const CDialogResource resource{
        "About ShotLinker",
        240,
        70,
        {
            {CAboutDlg::kIdIcon, CtlKind::Picture, "", {}, 11, 11, 21, 20},
            {CAboutDlg::kIdVersion, CtlKind::Label, CAboutDlg::kVersionLine, {}, 40, 12, 193, 8},
            {CAboutDlg::kIdPurpose, CtlKind::Label, CAboutDlg::kPurposeLine, {}, 40, 26, 193, 8},
            {CAboutDlg::kIdOk, CtlKind::DefPushButton, "OK", {}, 95, 49, 50, 14},
        }};
    return resource;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const CDialogUnits units = CDialogTemplate::Apply(*this, Resource());
    QLabel* icon = Control<QLabel>(*this, kIdIcon);
    // 21 and 20 repeat the icon row's width and height in the table, so change them together; the
    // smaller pixel side keeps the square picture inside its box.
    const int side = std::min(units.X(21), units.Y(20));
    icon->setPixmap(CAppIcon::Create().pixmap(side, side));
    connect(Control<QPushButton>(*this, kIdOk), &QPushButton::clicked, this, &QDialog::accept);
}
