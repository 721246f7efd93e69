#pragma once

#include <QColor>
#include <QPushButton>

namespace vialdex {

// The styled push button of every window: caption, font, face and text
// colours, the face and text colours while the mouse is over it, tooltip,
// enabled state and Click (QPushButton::clicked).
class ChameleonButton : public QPushButton {
    Q_OBJECT
public:
    explicit ChameleonButton(const QString &caption, QWidget *parent = nullptr);

    void setColors(const QColor &face, const QColor &text, const QColor &hoverFace);
    // The text colour under the mouse; the plain text colour until set.
    void setHoverTextColor(const QColor &hoverText);
    QColor faceColor() const { return m_face; }
    QColor textColor() const { return m_text; }
    QColor hoverTextColor() const { return m_hoverText.isValid() ? m_hoverText : m_text; }

private:
    void applyStyle();

    QColor m_face;
    QColor m_text;
    QColor m_hover;
    QColor m_hoverText;
};

} // namespace vialdex
