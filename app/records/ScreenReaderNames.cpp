/*
 * Copies texts the window already shows into accessible names and descriptions, once, so captions,
 * tooltips and button texts must be set before the call and later changes to them are not
 * followed.
 */
#include "app/records/ScreenReaderNames.h"

#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"

#include <QCoreApplication>
#include <QLabel>

namespace vialdex {

namespace {

// The caption label of a record box is named after the box (see Form1.cpp).
QLabel *captionOf(const Form1 &form, const QWidget *box)
{
    // Found by object name alone: the box mfortxt needs a label named mfortxtCaption, otherwise
    // the result is null and the tooltip serves as the name.
    return form.findChild<QLabel *>(box->objectName() + QStringLiteral("Caption"));
}

void nameRecordBox(const Form1 &form, QWidget *box)
{
    box->setAccessibleDescription(box->toolTip().trimmed());
    if (QLabel *caption = captionOf(form, box)) {
        caption->setBuddy(box);
        box->setAccessibleName(caption->text());
    } else {
        box->setAccessibleName(box->toolTip().trimmed());
    }
}

} // namespace

void nameControlsForScreenReaders(Form1 &form)
{
    Form1::Controls &ui = form.ui;
    for (const BoundBox &field : form.recordFields())
        nameRecordBox(form, field.box);
    ui.searchtxt->setAccessibleName(QCoreApplication::translate("vialdex::ScreenReaderNames", "Search text"));
    ui.Text1->setAccessibleName(QCoreApplication::translate("vialdex::ScreenReaderNames", "Link 1"));
    ui.Text2->setAccessibleName(QCoreApplication::translate("vialdex::ScreenReaderNames", "Link 2"));
    ui.chemstrimagebox->setAccessibleName(ui.Label7->text());
    // The search is recursive, so buttons inside nested containers are named too, but those
    // created after this call are not.
    for (ChameleonButton *button : form.findChildren<ChameleonButton *>())
        button->setAccessibleName(button->text());
}

} // namespace vialdex
