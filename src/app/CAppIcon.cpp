#include "app/CAppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A camera body with a lens and a flash window, drawn in a 32-unit square.
QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

    painter.setPen(QPen(QColor(20, 20, 20), 1.2));
    painter.setBrush(QColor(70, 74, 82));
    painter.drawRoundedRect(QRectF(2, 9, 28, 19), 3, 3);  // body
    painter.drawRect(QRectF(7, 5, 8, 5));                 // viewfinder hump
    painter.setBrush(QColor(230, 230, 225));
    painter.drawRect(QRectF(22, 12, 5, 3));  // flash window

    painter.setBrush(QColor(30, 30, 34));
    painter.drawEllipse(QPointF(15, 19), 7.5, 7.5);  // lens barrel
    QRadialGradient glass(QPointF(13.5, 17.5), 6);
    glass.setColorAt(0, QColor(140, 190, 255));
    glass.setColorAt(1, QColor(20, 50, 120));
    painter.setBrush(glass);
    painter.drawEllipse(QPointF(15, 19), 5, 5);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(QPointF(26, 7.5), 2, 2);  // shutter release
    return pixmap;
}

}  // namespace

QIcon CAppIcon::Create() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(Draw(size));
    return icon;
}
