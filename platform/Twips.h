#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QWidget;

namespace vialdex {

// Places and sizes of the windows are written in twips, 1440 to the inch.
// This is the one conversion to pixels, at the screen's logical DPI (15
// twips a pixel at 96 DPI).
int twipsToPixels(int twips);
QRect twipsRect(int left, int top, int width, int height);
void placeInTwips(QWidget *widget, int left, int top, int width, int height);

// Colours are written &H00BBGGRR: blue, green and red bytes. Values with the
// top bit set name a colour of the system's palette (&H8000000E, the
// highlight text colour).
QColor colorFromBgr(quint32 value);

// The fonts of the windows are written as a size in points and a style;
// the family is Arial (Liberation Sans here) unless told otherwise.
QFont designFont(double points, bool bold = false, bool italic = false, bool underline = false,
                 const QString &family = QStringLiteral("Arial"));

} // namespace vialdex
