/*
 * Turns twip lengths into pixels, colour numbers into QColor, and a size with styles into a QFont.
 * Lengths all pass through twipsToPixels, which asks the primary screen for its DPI on each call,
 * so no scale is cached.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace vialdex {

namespace {

double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen 96 DPI is assumed.
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

QPalette::ColorRole systemColorRole(quint32 index)
{
    switch (index) {
    case 0x05: return QPalette::Base;            // window background
    case 0x08: return QPalette::Text;            // window text
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x0F: return QPalette::Button;          // button face
    case 0x12: return QPalette::ButtonText;
    default: return QPalette::Window;
    }
}

} // namespace

int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0));
}

QRect twipsRect(int left, int top, int width, int height)
{
    // The four values are rounded one by one, so edges can shift by a pixel: at 96 DPI left 8 and
    // width 8 give 1 + 1, though 16 twips alone give 1.
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

void placeInTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

QColor colorFromBgr(quint32 value)
{
    if (value & 0x80000000u)
        return QGuiApplication::palette().color(systemColorRole(value & 0xFFu));
    // Red is the lowest byte, so 0x00FF0000 is pure blue.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont designFont(double points, bool bold, bool italic, bool underline, const QString &family)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

} // namespace vialdex
