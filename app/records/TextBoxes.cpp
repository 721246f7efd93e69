/*
 * Gives single-line and multi-line boxes a length limit that binds only what the user types,
 * pastes or drops, plus helpers that treat both kinds alike. The boxes note their length before
 * such an event, let Qt handle it, then cut the excess that typedExcess reports just before the
 * cursor. Text set by the program passes through no such event and stays whole, even over the
 * limit. The multi-line box also sizes its viewport so that no line shows half.
 */
#include "TextBoxes.h"

#include <QColor>
#include <QEvent>
#include <QFontMetricsF>
#include <QPalette>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vialdex {

namespace {

// The events by which the user puts text into a box: typing, input methods,
// pasting (keys, context menu, middle button) and dropping.
bool mayInsertTypedText(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color,
                     std::initializer_list<QPalette::ColorGroup> groups)
{
    // Works on a copy: the widget takes over the change only with setPalette.
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : groups)
        palette.setColor(group, role, color);
    widget->setPalette(palette);
}

} // namespace

// Text already over the limit may stay as long as it was but not grow. With limit 10, going from 8
// to 13 characters gives 3 too many; going from 15 to 17 gives 2, since 15 is then the bound.
qsizetype typedExcess(qsizetype lengthBefore, qsizetype lengthAfter, int limit)
{
    if (limit == kNoTypedLimit)
        return 0;
    return std::max<qsizetype>(0, lengthAfter - std::max<qsizetype>(limit, lengthBefore));
}

LineBox::LineBox(QWidget *parent) : QLineEdit(parent)
{
    // QLineEdit's own limit, 32767 by default, would also cut text set by the program.
    setMaxLength(std::numeric_limits<int>::max());
}

bool LineBox::event(QEvent *e)
{
    if (!mayInsertTypedText(e))
        return QLineEdit::event(e);
    // Must be read before the base class handles the event, which changes the text.
    const qsizetype lengthBefore = text().size();
    const bool handled = QLineEdit::event(e);
    cutTypedExcess(lengthBefore);
    return handled;
}

// The text just typed ends at the cursor; what does not fit is taken off there.
void LineBox::cutTypedExcess(qsizetype lengthBefore)
{
    const int excess = static_cast<int>(typedExcess(lengthBefore, text().size(), m_typedLimit));
    if (excess == 0)
        return;
    // With limit 5, pasting XYZ after the b of abcd gives abXYZcd, 2 too many; the cursor stands
    // at 5, so positions 3 and 4 go and abXcd is left. The text behind the cursor is kept.
    setSelection(cursorPosition() - excess, excess);
    del();
}

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // The strip below the last whole line, outside the viewport.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TextBox::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    showWholeLinesOnly();
}

void TextBox::changeEvent(QEvent *e)
{
    // The base class first: it passes the new font to the document, from which the line height is
    // measured.
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        showWholeLinesOnly();
}

// The viewport ends below the last line that fits whole (at least one).
// Lines follow one another at their height rounded up to whole pixels.
void TextBox::showWholeLinesOnly()
{
    // A height of 100 with margin 4 and lines of 15 holds 6 lines and leaves a strip of 6. The
    // height is that of the box inside its frame, which the viewport margins do not change, so
    // running again after a resize gives the same result.
    const int area = contentsRect().height();
    const int margin = static_cast<int>(std::ceil(document()->documentMargin()));
    const int line = static_cast<int>(std::ceil(QFontMetricsF(document()->defaultFont()).lineSpacing()));
    const int lines = std::max(1, (area - margin) / line);
    setViewportMargins(0, 0, 0, std::max(0, area - margin - lines * line));
}

qsizetype TextBox::textLength() const
{
    return document()->characterCount() - 1; // without the closing paragraph mark
}

bool TextBox::event(QEvent *e)
{
    if (!mayInsertTypedText(e))
        return QPlainTextEdit::event(e);
    const qsizetype lengthBefore = textLength();
    const bool handled = QPlainTextEdit::event(e);
    cutTypedExcess(lengthBefore);
    return handled;
}

// Drops and mouse events reach the viewport, key presses and input methods the box itself, so both
// handlers need the same cut.
bool TextBox::viewportEvent(QEvent *e)
{
    if (!mayInsertTypedText(e))
        return QPlainTextEdit::viewportEvent(e);
    const qsizetype lengthBefore = textLength();
    const bool handled = QPlainTextEdit::viewportEvent(e);
    cutTypedExcess(lengthBefore);
    return handled;
}

void TextBox::cutTypedExcess(qsizetype lengthBefore)
{
    const qsizetype excess = typedExcess(lengthBefore, textLength(), m_typedLimit);
    if (excess == 0)
        return;
    // A copy of the box's cursor; the box's own cursor follows when the text is removed.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    cursor.setPosition(end - static_cast<int>(excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// A widget of another kind, or null, gives empty text; the setters below leave it alone.
QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *lines = qobject_cast<const QPlainTextEdit *>(box))
        return lines->toPlainText();
    return {};
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(box))
        lines->setPlainText(text);
}

void setBoxLocked(QWidget *box, bool locked)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setReadOnly(locked);
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(box))
        lines->setReadOnly(locked);
}

bool isBoxLocked(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->isReadOnly();
    if (const auto *lines = qobject_cast<const QPlainTextEdit *>(box))
        return lines->isReadOnly();
    return false;
}

void setBoxBackground(QWidget *box, const QColor &color)
{
    setPaletteColor(box, QPalette::Base, color, {QPalette::Active, QPalette::Inactive, QPalette::Disabled});
}

QColor boxBackground(const QWidget *box)
{
    // One group is enough, as setBoxBackground gives all three the same colour.
    return box->palette().color(QPalette::Active, QPalette::Base);
}

void setBoxTextColor(QWidget *box, const QColor &color)
{
    // The Disabled group is left out, so a disabled box keeps its usual text colour.
    setPaletteColor(box, QPalette::Text, color, {QPalette::Active, QPalette::Inactive});
}

} // namespace vialdex
