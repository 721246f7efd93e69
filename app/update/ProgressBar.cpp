/*
 * Keeps a clamped value and paints it as a filled share of the widget, repainting only when the
 * value changes.
 */
#include "app/update/ProgressBar.h"

#include "platform/Twips.h"

#include <QPainter>

#include <algorithm>

namespace vialdex {

namespace {

constexpr quint32 kFillColor = 0x00FF0000;   // blue
constexpr quint32 kButtonFace = 0x8000000F;  // the system's button-face colour
constexpr quint32 kBorderColor = 0x80000012; // the system's button text colour

} // namespace

ProgressBar::ProgressBar(QWidget *parent) : QWidget(parent) {}

void ProgressBar::setValue(int value)
{
    value = std::clamp(value, kMinimum, kMaximum);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // The border colour covers everything first; the face, inset by one pixel, then leaves a
    // one-pixel frame.
    painter.fillRect(rect(), colorFromBgr(kBorderColor));
    painter.fillRect(inner, colorFromBgr(kButtonFace));
    // Multiplying before dividing keeps the fraction: an inner width of 383 at value 50 gives
    // 19150 / 100 = 191 pixels.
    const int filled = inner.width() * (m_value - kMinimum) / (kMaximum - kMinimum);
    painter.fillRect(QRect(inner.topLeft(), QSize(filled, inner.height())), colorFromBgr(kFillColor));
}

} // namespace vialdex
