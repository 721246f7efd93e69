/*
 * Keeps the button's colours and writes them into one style sheet, which applyStyle builds anew
 * after each change; a setter that skipped that call would leave the old look on screen.
 */
#include "platform/ChameleonButton.h"

namespace vialdex {

ChameleonButton::ChameleonButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent), m_face(0xE0, 0xE0, 0xE0), m_text(Qt::black), m_hover(0xF0, 0xF0, 0xF0)
{
    // With TabFocus alone, a mouse click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    applyStyle();
}

void ChameleonButton::setColors(const QColor &face, const QColor &text, const QColor &hoverFace)
{
    m_face = face;
    m_text = text;
    m_hover = hoverFace;
    applyStyle();
}

void ChameleonButton::setHoverTextColor(const QColor &hoverText)
{
    m_hoverText = hoverText;
    applyStyle();
}

void ChameleonButton::applyStyle()
{
    // The disabled rule comes last so that its grey text wins over the hover colour.
    setStyleSheet(QStringLiteral(
                      "QPushButton { background-color: %1; color: %2; border: 1px solid #808080;"
                      " border-radius: 3px; }"
                      "QPushButton:hover { background-color: %3; color: %4; }"
                      "QPushButton:pressed { border-style: inset; }"
                      "QPushButton:disabled { color: #a0a0a0; }")
                      .arg(m_face.name(), m_text.name(), m_hover.name(), hoverTextColor().name()));
}

} // namespace vialdex
