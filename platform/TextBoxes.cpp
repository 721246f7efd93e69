#include "platform/TextBoxes.h"

#include <QColor>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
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
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : groups)
        palette.setColor(group, role, color);
    widget->setPalette(palette);
}

// The characters that a block break of a box stands for, when they are not
// a line feed: kept in the character format of the break.
constexpr int kLineBreakProperty = QTextFormat::UserProperty + 1;
// A line longer than this is held as several blocks.
constexpr qsizetype kLongestBlock = 2048;

QTextCharFormat lineBreakFormat(const QString &lineBreak)
{
    QTextCharFormat format;
    if (lineBreak != QLatin1String("\n"))
        format.setProperty(kLineBreakProperty, lineBreak);
    return format;
}

QString lineBreakBefore(const QTextBlock &block)
{
    const QVariant kept = block.charFormat().property(kLineBreakProperty);
    return kept.isValid() ? kept.toString() : QStringLiteral("\n");
}

// How many characters from i on make one block break in a document: CR LF,
// CR, LF, the paragraph separator, and the two characters that Qt keeps for
// frames. 0 when text[i] is none of them.
qsizetype lineBreakLength(const QString &text, qsizetype i)
{
    switch (text.at(i).unicode()) {
    case u'\r':
        return i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
    case u'\n':
    case QChar::ParagraphSeparator:
    case 0xFDD0: // QTextBeginningOfFrame
    case 0xFDD1: // QTextEndOfFrame
        return 1;
    default:
        return 0;
    }
}

// Where a long line is cut: after a blank in the second half of a block
// where there is one, so that the cut looks like a wrap, and never inside
// a surrogate pair.
qsizetype blockCut(QStringView line)
{
    qsizetype cut = kLongestBlock;
    const qsizetype blank = line.first(kLongestBlock).lastIndexOf(u' ');
    if (blank >= kLongestBlock / 2)
        cut = blank + 1;
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return cut;
}

void insertLine(QTextCursor &cursor, QStringView line)
{
    while (line.size() > kLongestBlock) {
        const qsizetype cut = blockCut(line);
        cursor.insertText(line.first(cut).toString(), QTextCharFormat());
        cursor.insertBlock(QTextBlockFormat(), lineBreakFormat(QString(""))); // joined by nothing
        line = line.sliced(cut);
    }
    cursor.insertText(line.toString(), QTextCharFormat());
}

// Inserts text at the cursor as a box holds it (see TextBox).
void insertExactText(QTextCursor &cursor, const QString &text)
{
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype breakLength = lineBreakLength(text, i);
        if (breakLength == 0) {
            ++i;
            continue;
        }
        insertLine(cursor, QStringView(text).sliced(lineStart, i - lineStart));
        cursor.insertBlock(QTextBlockFormat(), lineBreakFormat(text.sliced(i, breakLength)));
        i += breakLength;
        lineStart = i;
    }
    insertLine(cursor, QStringView(text).sliced(lineStart));
}

} // namespace

qsizetype typedExcess(qsizetype lengthBefore, qsizetype lengthAfter, int limit)
{
    if (limit == kNoTypedLimit)
        return 0;
    return std::max<qsizetype>(0, lengthAfter - std::max<qsizetype>(limit, lengthBefore));
}

LineBox::LineBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

bool LineBox::event(QEvent *e)
{
    if (!mayInsertTypedText(e))
        return QLineEdit::event(e);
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
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextBox::keepTypingFormatPlain);
}

void TextBox::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    showWholeLinesOnly();
}

void TextBox::changeEvent(QEvent *e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        showWholeLinesOnly();
}

// The viewport ends below the last line that fits whole (at least one).
// Lines follow one another at their height rounded up to whole pixels.
void TextBox::showWholeLinesOnly()
{
    const int area = contentsRect().height();
    const int margin = static_cast<int>(std::ceil(document()->documentMargin()));
    const int line = static_cast<int>(std::ceil(QFontMetricsF(document()->defaultFont()).lineSpacing()));
    const int lines = std::max(1, (area - margin) / line);
    setViewportMargins(0, 0, 0, std::max(0, area - margin - lines * line));
}

QString TextBox::text() const
{
    return textBetween(0, static_cast<int>(textLength()));
}

// The last position of a block is its break; the characters it stands for
// are kept with the block that follows.
QString TextBox::textBetween(int from, int to) const
{
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int start = block.position();
        const int breakAt = start + block.length() - 1;
        const int first = std::max(from, start);
        const int last = std::min(to, breakAt);
        if (last > first)
            text += block.text().mid(first - start, last - first);
        if (breakAt < to && block.next().isValid())
            text += lineBreakBefore(block.next());
    }
    return text;
}

QMimeData *TextBox::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto *selected = new QMimeData;
    selected->setText(textBetween(selection.selectionStart(), selection.selectionEnd()));
    return selected;
}

// Set without an undo step: the user cannot undo a record into the box.
void TextBox::setText(const QString &text)
{
    setPlainText(QString());
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    insertExactText(cursor, text);
    cursor.endEditBlock();
    document()->setUndoRedoEnabled(true);
    showFromFirstLine();
}

// The scroll position is the box's own, not its text's: a box one line high
// that was scrolled down while the user typed several lines would show a
// new value scrolled past its only line, as if empty.
void TextBox::showFromFirstLine()
{
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertExactText(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Typing next to a kept line break would give the new characters, and a
// new line begun there, its format; a new line must stand for a line feed.
void TextBox::keepTypingFormatPlain()
{
    QTextCharFormat format = currentCharFormat();
    if (!format.hasProperty(kLineBreakProperty))
        return;
    format.clearProperty(kLineBreakProperty);
    setCurrentCharFormat(format);
}

void TextBox::keyPressEvent(QKeyEvent *e)
{
    const bool shiftEnter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
                            && e->modifiers().testFlag(Qt::ShiftModifier);
    if (!shiftEnter) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    QKeyEvent enter(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(), e->isAutoRepeat(),
                    static_cast<quint16>(e->count()));
    QPlainTextEdit::keyPressEvent(&enter);
    e->setAccepted(enter.isAccepted());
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
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    cursor.setPosition(end - static_cast<int>(excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *lines = qobject_cast<const TextBox *>(box))
        return lines->text();
    return {};
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *lines = qobject_cast<TextBox *>(box))
        lines->setText(text);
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
    return box->palette().color(QPalette::Active, QPalette::Base);
}

void setBoxTextColor(QWidget *box, const QColor &color)
{
    setPaletteColor(box, QPalette::Text, color, {QPalette::Active, QPalette::Inactive});
}

} // namespace vialdex
