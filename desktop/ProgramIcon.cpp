/*
 * Paints the icon with fixed shapes on a grid of 32 by 32 units that is scaled to the size asked
 * for, then collects seven such pictures into one QIcon.
 */
#include "desktop/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vialdex {

QImage programIconImage(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tile's rounded corners leave some of them
    // unpainted.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // A size of 256 gives a factor of 8, so the pen of 2 units becomes 16 pixels wide.
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x4E, 0xA8));
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 6, 6);
    QPainterPath flask;
    flask.moveTo(13, 5);
    flask.lineTo(19, 5);
    flask.lineTo(19, 13);
    flask.lineTo(26, 26);
    flask.lineTo(6, 26);
    flask.lineTo(13, 13);
    flask.closeSubpath();
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flask);
    QPainterPath liquid;
    liquid.moveTo(10, 19);
    liquid.lineTo(22, 19);
    liquid.lineTo(25, 25);
    liquid.lineTo(7, 25);
    liquid.closeSubpath();
    painter.fillPath(liquid, QColor(0x7F, 0xD1, 0xF5));
    return icon;
}

QIcon programWindowIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(programIconImage(size)));
    return icon;
}

} // namespace vialdex
