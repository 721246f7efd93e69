#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

class QColor;

namespace vialdex {

// No limit on the length of typed text.
inline constexpr int kNoTypedLimit = -1;

// The two kinds of text box of the windows. Both limit only what the user
// types, pastes or drops: text that the program sets, or that a record holds,
// is shown whole whatever its length, so that saving a record never cuts a
// value that was stored by other means. A box that already holds more than
// its limit may be shortened or edited in place, but never grow.

// A one-line box. Its maxLength stays at the largest value: QLineEdit would
// cut text set by the program at maxLength.
class LineBox : public QLineEdit {
    Q_OBJECT
public:
    explicit LineBox(QWidget *parent = nullptr);

    void setTypedLimit(int limit) { m_typedLimit = limit; }

protected:
    bool event(QEvent *e) override;

private:
    void cutTypedExcess(qsizetype lengthBefore);

    int m_typedLimit = kNoTypedLimit;
};

// A box of several lines, with a vertical scroll bar unless told otherwise.
// It shows whole lines only, from the top: a box one line high never shows a
// sliver of a wrapped second line; the strip below the last whole line is
// left empty in the box's background.
//
// Its text is kept exactly as it was set, typed or pasted: no-break spaces,
// line and paragraph separators and CR LF line ends included. The document
// of a QPlainTextEdit turns every kind of line break into a block break, and
// its plain text turns no-break spaces into blanks; so each block break here
// remembers the characters it stands for. A long line is held as blocks of
// at most a few thousand characters joined by nothing, since Qt lays a block
// out in a time that grows with the square of its length when it has no
// blanks: a value of megabytes shows and pastes at once. Copy, Cut and drag
// hand on the selected characters exactly so; a display shows the box from
// its first line.
class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    // The text exactly as it was set, typed or pasted.
    QString text() const;
    void setText(const QString &text);

    void setTypedLimit(int limit) { m_typedLimit = limit; }
    qsizetype textLength() const;

protected:
    // Keys and input methods reach the box, mouse paste and drops its viewport.
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    // Shift+Enter starts a new line as Enter does.
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    // The characters held between two positions of the document.
    QString textBetween(int from, int to) const;
    void cutTypedExcess(qsizetype lengthBefore);
    void showWholeLinesOnly();
    void showFromFirstLine();
    void keepTypingFormatPlain();

    int m_typedLimit = kNoTypedLimit;
};

// How many characters a user edit added beyond what the box may hold: the
// limit, or the length the box had before when that was longer already.
qsizetype typedExcess(qsizetype lengthBefore, qsizetype lengthAfter, int limit);

// Text, locking and colours of either kind of box, for code that handles the
// boxes of a window as one list.
QString boxText(const QWidget *box);
void setBoxText(QWidget *box, const QString &text);
void setBoxLocked(QWidget *box, bool locked);
bool isBoxLocked(const QWidget *box);
void setBoxBackground(QWidget *box, const QColor &color);
QColor boxBackground(const QWidget *box);
// The value text colour; a disabled box keeps the platform's grey.
void setBoxTextColor(QWidget *box, const QColor &color);

} // namespace vialdex
