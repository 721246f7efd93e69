#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <span>

class QKeyEvent;

namespace vialdex {

class Form1;

// A command of the main window, as its menu item, button and key run it.
using Command = void (*)(Form1 &);

// A shortcut key of the main window and the command it runs.
struct KeyRow {
    enum class Shift { CtrlAlone, Any };
    // The window mode (read from whether mnuEdit is enabled) in which the
    // row works: Normal; Normal while mnuPrevious is enabled; the two
    // editing modes.
    enum class When { Normal, NormalWithPrevious, Editing };

    int key; // the Qt::Key of the unshifted key: Qt::Key_E, Qt::Key_1, Qt::Key_Up, ...
    Shift shift;
    When when;
    Command command;
};

// The key dispatch of the main window: it sees every key meant for the main
// window before the control that has the focus, runs the command of every
// row that matches, in the order of the rows, once for each key press, and
// never keeps the key from the control. The digits of the main keyboard row
// count with or without Shift; those of the number pad are no shortcuts.
// While the user types into the search box, digits without Shift, and the
// arrow keys while it holds text, belong to the box alone.
class KeyDispatch : public QObject {
public:
    // Watches the application's key events for the window.
    KeyDispatch(Form1 &form, std::span<const KeyRow> rows);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The last key press that the dispatch took, and the control that
    // received it first.
    struct TakenKey {
        const QKeyEvent *event;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 nativeScanCode;
        quint64 timestamp;
        QString text;
        QPointer<QWidget> receiver;
    };

    bool isFirstReceiver(const QWidget &widget) const;
    bool isOnItsWayUp(const QKeyEvent &key, const QWidget &widget) const;
    bool applies(const KeyRow &row, const QKeyEvent &key, const QObject *watched) const;

    Form1 &m_form;
    std::span<const KeyRow> m_rows;
    std::optional<TakenKey> m_taken;
};

} // namespace vialdex
