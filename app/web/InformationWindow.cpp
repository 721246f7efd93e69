#include "app/web/InformationWindow.h"

#include "app/editing/CloseButton.h"
#include "app/records/Form1.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>

namespace vialdex {

InformationWindow::InformationWindow(Form1 &form, const char *name, const QString &caption, Qt::WindowFlags flags)
    : QDialog(&form), m_form(form)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setWindowFlags(flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing it must not count as closing the program's last window: the
    // main window may be hidden meanwhile (Features).
    setAttribute(Qt::WA_QuitOnClose, false);
    form.markAsProgramWindow(this);
    SwitchCloseButton(this, false);
}

// Esc, which would close a dialog, does nothing: the window closes only
// through its own button.
void InformationWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(e);
}

// Centred on the screen, frame included, when first shown: its size is
// settled by then.
void InformationWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_placed || e->spontaneous())
        return;
    m_placed = true;
    centreOnScreen(*this);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const LabelStyle &style)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(designFont(style.points, style.bold, style.italic));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorFromBgr(style.color));
    label->setPalette(palette);
    return label;
}

} // namespace vialdex
