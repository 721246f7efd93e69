/*
 * Empties the whole table after a warning and brings the main window in line with it. The boxes
 * are emptied before the delete, so the position of the current record is noted first, and a
 * failed delete uses it to show that record again. The pictures and the position label are
 * refreshed only after the delete has succeeded. Only the answer Yes goes past the warning; any
 * other leaves the records and the boxes as they are.
 */
#include "app/maintenance/ClearDatabase.h"

#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/SkipOnFailure.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"

#include <QCoreApplication>

namespace vialdex {

namespace {

MessageBoxRequest nothingToDeleteMessage()
{
    return {QCoreApplication::translate("vialdex::ClearDatabase",
                                        "Database cannot be deleted because there is no record found !!!"),
            QCoreApplication::translate("vialdex::ClearDatabase", "Database Empty Message"), MessageButtons::Ok,
            MessageIcon::Information};
}

MessageBoxRequest warningMessage()
{
    return {QCoreApplication::translate(
                "vialdex::ClearDatabase",
                "This action will DELETE the complete database FOREVER !!!. Please CANCEL this process and make a "
                "quick backup of currennt database.                 ARE YOU SURE, YOU WANT TO DELETE THE ENTIRE "
                "DATABASE?"),
            QCoreApplication::translate("vialdex::ClearDatabase", "CAUTION : Delete Entire Database !!!"),
            MessageButtons::YesNo, MessageIcon::Question, 2};
}

MessageBoxRequest deletedMessage()
{
    return {
        QCoreApplication::translate("vialdex::ClearDatabase",
                                    "Database has been deleted forever. Now you can start new database from scratch."),
        QCoreApplication::translate("vialdex::ClearDatabase", "Database Deletion Message"), MessageButtons::Ok,
        MessageIcon::Information};
}

// The record boxes, the link hosts, the hidden link and image boxes.
void emptyRecordBoxes(Form1 &form)
{
    for (QWidget *box : form.entryFields())
        setBoxText(box, QString());
    // These boxes are not reached through entryFields, so they are named here. The casts give the
    // list one element type, which the loop needs when the boxes differ in class.
    for (QWidget *box : {static_cast<QWidget *>(form.ui.Link1txt), static_cast<QWidget *>(form.ui.Link2txt),
                         static_cast<QWidget *>(form.ui.Text8)})
        setBoxText(box, QString());
}

// The record that was current shows again when the table could not be
// emptied.
void showRecordAgain(Form1 &form, int position)
{
    // A position that cannot be set is passed over, so that the display is still filled again from
    // the recordset.
    skipOnFailure([&form, position] { form.Data1().recordset().setAbsolutePosition(position); });
    showRecordDisplay(form);
}

} // namespace

void clearDatabase(Form1 &form)
{
    form.ui.browsebtn->setEnabled(false);
    // An unknown count is treated as 0, so nothing is deleted when the records cannot be counted.
    if (recordCount(form).value_or(0) < 1) {
        form.platform().showMessage(&form, nothingToDeleteMessage());
        return;
    }
    if (form.platform().showMessage(&form, warningMessage()) != MessageResult::Yes)
        return;
    int position = 0;
    // Position stays 0 when it cannot be read; that alone does not stop the command.
    skipOnFailure([&form, &position] { position = form.Data1().recordset().AbsolutePosition(); });
    emptyRecordBoxes(form);
    refreshLinkHosts(form);
    try {
        // The only step that touches the stored records. Everything before it can be undone by
        // showing the record again.
        form.Data1().recordset().DeleteAll();
    } catch (const std::exception &e) {
        form.platform().showMessage(
            &form, failureMessage(QCoreApplication::translate("vialdex::ClearDatabase",
                                                              "The database was not cleared; every record is kept."),
                                  QString::fromUtf8(e.what())));
        showRecordAgain(form, position);
        return;
    }
    form.platform().showMessage(&form, deletedMessage());
    // The user closes the message first; then the picture, link hosts and position label follow
    // the table, which is now empty.
    loadStructurePicture(form);
    clearEmptyPicture(form);
    refreshLinkHosts(form);
    refreshPositionLabel(form);
}

} // namespace vialdex
