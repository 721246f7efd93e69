#include "app/navigation/KeyDispatch.h"

#include "app/records/Form1.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

namespace vialdex {

namespace {

// The X key codes of the digit keys 0 to 9 of the main keyboard row: with
// Shift held, Qt names the key by its shifted character (Shift+1 is
// Qt::Key_Exclam on a US layout), so the key is recognised by its place.
constexpr int kDigitRowKeyCodes[] = {19, 10, 11, 12, 13, 14, 15, 16, 17, 18};

bool isDigitKey(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }

bool isArrowKey(int key) { return key >= Qt::Key_Left && key <= Qt::Key_Down; }

bool isKey(const QKeyEvent &e, int key)
{
    if (isDigitKey(key) && e.modifiers().testFlag(Qt::KeypadModifier))
        return false;
    if (e.key() == key)
        return true;
    return isDigitKey(key) && e.nativeScanCode() != 0
           && e.nativeScanCode() == static_cast<quint32>(kDigitRowKeyCodes[key - Qt::Key_0]);
}

bool hasShiftState(const QKeyEvent &e, KeyRow::Shift shift)
{
    if (shift == KeyRow::Shift::Any)
        return true;
    const Qt::KeyboardModifiers held = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                                                        | Qt::MetaModifier);
    return held == Qt::ControlModifier;
}

} // namespace

KeyDispatch::KeyDispatch(Form1 &form, std::span<const KeyRow> rows) : QObject(&form), m_form(form), m_rows(rows)
{
    qApp->installEventFilter(this);
}

// A key travels from the focused control up to the window, each step
// passing the application's filters: it is taken at its first receiver, and
// only while no modal window has the keyboard.
bool KeyDispatch::isFirstReceiver(const QWidget &widget) const
{
    if (QApplication::activeModalWidget())
        return false;
    const QWidget *focus = QApplication::focusWidget();
    return focus ? &widget == focus : &widget == &m_form;
}

// The taken key press passing a container of the control that received it.
// A command may open a window and close it again before the key goes on:
// once the window manager has had the focus, the main window may not yet
// be active again, and with no focus the window itself would look like the
// key's first receiver. The event is compared by its contents as well as by
// its address, since a later key press may be built at the same address.
bool KeyDispatch::isOnItsWayUp(const QKeyEvent &key, const QWidget &widget) const
{
    return m_taken && m_taken->event == &key && m_taken->key == key.key()
           && m_taken->modifiers == key.modifiers() && m_taken->nativeScanCode == key.nativeScanCode()
           && m_taken->timestamp == key.timestamp() && m_taken->text == key.text() && m_taken->receiver
           && widget.isAncestorOf(m_taken->receiver);
}

bool KeyDispatch::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != &m_form)
        return false;
    if (e->type() == QEvent::KeyRelease) { // by now the taken key press has gone its whole way
        m_taken.reset();
        return false;
    }
    const auto &key = *static_cast<QKeyEvent *>(e);
    if (isOnItsWayUp(key, *widget)) {
        if (widget == &m_form) // the last step of its way
            m_taken.reset();
        return false;
    }
    m_taken.reset();
    if (!isFirstReceiver(*widget))
        return false;
    for (const KeyRow &row : m_rows)
        if (applies(row, key, watched))
            row.command(m_form);
    // Noted after the commands: a key press that reached the window while a
    // command waited for the user has gone its whole way before this one
    // goes on.
    m_taken = TakenKey{&key, key.key(), key.modifiers(), key.nativeScanCode(), key.timestamp(), key.text(),
                       widget};
    return false;
}

bool KeyDispatch::applies(const KeyRow &row, const QKeyEvent &key, const QObject *watched) const
{
    if (!isKey(key, row.key) || !hasShiftState(key, row.shift))
        return false;
    const bool normal = m_form.ui.mnuEdit->isEnabled();
    switch (row.when) {
    case KeyRow::When::Editing:
        return !normal;
    case KeyRow::When::NormalWithPrevious:
        if (!m_form.ui.mnuPrevious->isEnabled())
            return false;
        break;
    case KeyRow::When::Normal:
        break;
    }
    if (!normal)
        return false;
    // What the user types into the search box stays there.
    if (watched == m_form.ui.searchtxt) {
        if (isDigitKey(row.key) && !key.modifiers().testFlag(Qt::ShiftModifier))
            return false;
        if (isArrowKey(row.key) && !m_form.ui.searchtxt->text().isEmpty())
            return false;
    }
    return true;
}

} // namespace vialdex
