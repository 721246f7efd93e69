#include "app/editing/SaveDelete.h"

#include "app/editing/CloseButton.h"
#include "app/editing/WindowModes.h"
#include "app/navigation/Navigation.h"
#include "app/records/Captions.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/SkipOnFailure.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QCoreApplication>

#include <exception>
#include <vector>

namespace vialdex {

namespace {

MessageBoxRequest noNameMessage()
{
    return {QCoreApplication::translate("vialdex::SaveDelete", "  No chemical name. Record is not saved.  "),
            QCoreApplication::translate("vialdex::SaveDelete", " Record Save Error "), MessageButtons::Ok,
            MessageIcon::None};
}

MessageBoxRequest emptyTableMessage()
{
    return {QCoreApplication::translate("vialdex::SaveDelete",
                                        "              Database is empty !!!                             "),
            QCoreApplication::translate("vialdex::SaveDelete", "Database Empty Message"), MessageButtons::Ok,
            MessageIcon::Information};
}

MessageBoxRequest confirmDeleteMessage()
{
    return {QCoreApplication::translate("vialdex::SaveDelete", " Are you sure, you want to delete this record?"),
            QCoreApplication::translate("vialdex::SaveDelete", "Delete Current Record"), MessageButtons::YesNo,
            MessageIcon::Question, 2};
}

MessageBoxRequest deletedMessage()
{
    return {QCoreApplication::translate("vialdex::SaveDelete", "Your selected record has been deleted forever"),
            QCoreApplication::translate("vialdex::SaveDelete", "Record Delete Message"), MessageButtons::Ok,
            MessageIcon::Information};
}

MessageBoxRequest nothingSavedMessage()
{
    return {QCoreApplication::translate("vialdex::SaveDelete", "No record was open for change, so nothing was saved."),
            kVialdexCaption, MessageButtons::Ok, MessageIcon::Information};
}

MessageBoxRequest giveUpNewRecordQuestion()
{
    return {
        QCoreApplication::translate("vialdex::SaveDelete", "The new record has not been saved. Give it up and search?"),
        kVialdexCaption, MessageButtons::YesNo, MessageIcon::Question, 2};
}

const TranslatedText kNotSaved{"vialdex::SaveDelete",
                               QT_TRANSLATE_NOOP("vialdex::SaveDelete", "The record was not saved.")};
const TranslatedText kTryAgain{
    "vialdex::SaveDelete",
    QT_TRANSLATE_NOOP("vialdex::SaveDelete", "What you typed is still in the window. Choose Update to try again, or "
                                             "empty the Chemical Name and choose Update to give the record up.")};
const TranslatedText kNoDatabase{
    "vialdex::SaveDelete",
    QT_TRANSLATE_NOOP("vialdex::SaveDelete",
                      "No database is open to store it in: Vialdex could not open \"%1\" when it started.")};
const TranslatedText kCopyOrGiveUp{
    "vialdex::SaveDelete",
    QT_TRANSLATE_NOOP("vialdex::SaveDelete", "What you typed is still in the window, to be copied elsewhere. Empty "
                                             "the Chemical Name and choose Update to give the record up.")};

// A delete that the database refused (disk full, file not writable) is
// told, with its reason, rather than passed over: the user must know that
// the record was not deleted.
void reportFailure(Form1 &form, const QString &what, const std::exception &e)
{
    form.platform().showMessage(&form, failureMessage(what, QString::fromUtf8(e.what())));
}

// A record that could not be stored stays open in its editing mode with
// everything typed, as the user left it before Update: nothing of the mode
// was changed yet.
void keepRecordOpen(Form1 &form, const QString &reason, const QString &whatNow)
{
    form.platform().showMessage(&form,
                                failureMessage(kNotSaved, asSentence(reason) + QStringLiteral("\n\n") + whatNow));
}

void returnToNormalMode(Form1 &form)
{
    SwitchCloseButton(&form, true);
    setNormalMode(form);
}

bool hasOpenChange(Form1 &form)
{
    const DataBinding &binding = form.Data1();
    return binding.hasRecordset() && binding.recordset().editMode() != RecordStore::EditMode::None;
}

// What the user typed into the link-host boxes becomes the record's links.
// Only while a change is open: otherwise the boxes may hold the link hosts,
// which must never flow back into a record.
void copyLinksIntoRecord(Form1 &form)
{
    setBoxText(form.ui.Link1txt, form.ui.Text1->text());
    setBoxText(form.ui.Link2txt, form.ui.Text2->text());
}

// The record is given up and nothing typed into it stays on show; the first
// record is shown (moving the cursor drops the open change).
void refuseRecordWithoutName(Form1 &form)
{
    form.platform().showMessage(&form, noNameMessage());
    form.ui.mnuUpdate->setEnabled(false);
    form.Data1().refillBoxes();
    firstRecord(form);
}

// True when the record is stored. A failed store leaves the file as it was
// and the change open, for another try. A new record stored into a table
// that was empty is shown: the cursor stays where it was, on no record, and
// the save would look failed.
bool storeOpenChange(Form1 &form)
{
    RecordStore &records = form.Data1().recordset();
    const bool adding = records.editMode() == RecordStore::EditMode::Adding;
    try {
        form.Data1().writeBoxesToRecord();
        records.Update();
    } catch (const std::exception &e) {
        keepRecordOpen(form, QString::fromUtf8(e.what()), kTryAgain);
        return false;
    }
    if (adding && records.AbsolutePosition() < 0)
        skipOnFailure([&records] { records.MoveLast(); }); // where a new record joins the order
    return true;
}

// Edit found no record, so what was typed has nowhere to go. The boxes show
// the current record (none) again, so that nothing unsaved looks saved.
void dropTypingWithoutRecord(Form1 &form)
{
    form.Data1().refillBoxes();
    form.platform().showMessage(&form, nothingSavedMessage());
}

// True when the user typed into the blank new record or chose its picture.
bool newRecordHoldsInput(Form1 &form)
{
    return form.Data1().boxesChanged() || !form.ui.Text1->text().isEmpty() || !form.ui.Text2->text().isEmpty();
}

bool userConfirmsDelete(Form1 &form)
{
    return form.platform().showMessage(&form, confirmDeleteMessage()) == MessageResult::Yes;
}

// The boxes that Delete blanks while the record goes.
std::vector<QWidget *> recordDisplayBoxes(const Form1 &form)
{
    std::vector<QWidget *> boxes(form.entryFields().begin(), form.entryFields().end());
    boxes.insert(boxes.end(), {form.ui.Link1txt, form.ui.Link2txt, form.ui.Text8});
    return boxes;
}

QStringList boxTexts(const std::vector<QWidget *> &boxes)
{
    QStringList texts;
    for (const QWidget *box : boxes)
        texts << boxText(box);
    return texts;
}

void setBoxTexts(const std::vector<QWidget *> &boxes, const QStringList &texts)
{
    for (std::size_t i = 0; i < boxes.size(); ++i)
        setBoxText(boxes[i], texts.at(static_cast<qsizetype>(i)));
}

// True when the record is gone. Its structure picture (or the structure
// drawn from its SMILES) goes with the blanked boxes. When the database
// refuses, the window shows the record again, as it is still there.
bool deleteShownRecord(Form1 &form)
{
    const std::vector<QWidget *> boxes = recordDisplayBoxes(form);
    const QStringList shown = boxTexts(boxes);
    setBoxTexts(boxes, QStringList(shown.size(), QString()));
    clearEmptyPicture(form);
    try {
        form.Data1().recordset().Delete();
        return true;
    } catch (const std::exception &e) {
        setBoxTexts(boxes, shown);
        showRecordDisplay(form);
        reportFailure(form, QCoreApplication::translate("vialdex::SaveDelete", "The record was not deleted."), e);
        return false;
    }
}

// The record after the deleted one, or the new last record when the last
// one went.
void moveOffDeletedRecord(Form1 &form)
{
    skipOnFailure([&form] { form.Data1().recordset().MoveNext(); });
    skipOnFailure([&form] {
        if (form.Data1().recordset().Eof())
            form.Data1().recordset().MoveLast();
    });
}

} // namespace

// The window goes back to Normal mode before each message that ends the
// editing mode, and after the store only once it succeeded: a record that
// could not be stored stays open as it was.
void updateRecord(Form1 &form)
{
    const bool changeOpen = hasOpenChange(form);
    if (changeOpen)
        copyLinksIntoRecord(form);
    if (form.ui.nametxt->toPlainText().isEmpty()) {
        returnToNormalMode(form);
        refuseRecordWithoutName(form);
        return;
    }
    if (!form.Data1().hasRecordset()) {
        keepRecordOpen(form, kNoDatabase.text().arg(form.Data1().databaseName()), kCopyOrGiveUp);
        return;
    }
    if (isOverRecordLimit(form)) {
        returnToNormalMode(form);
        tellRecordLimit(form);
        return;
    }
    if (changeOpen && !storeOpenChange(form))
        return;
    returnToNormalMode(form);
    if (!changeOpen)
        dropTypingWithoutRecord(form);
    refreshPositionLabel(form);
    showRecordDisplay(form);
}

bool giveUpNewRecord(Form1 &form)
{
    if (newRecordHoldsInput(form)
        && form.platform().showMessage(&form, giveUpNewRecordQuestion()) != MessageResult::Yes)
        return false;
    const QString searchText = form.ui.searchtxt->text();
    returnToNormalMode(form);
    form.ui.searchtxt->setText(searchText); // for the search that follows
    skipOnFailure([&form] { form.Data1().recordset().CancelUpdate(); });
    refreshPositionLabel(form);
    showRecordDisplay(form);
    return true;
}

void deleteRecord(Form1 &form)
{
    form.ui.browsebtn->setEnabled(false);
    if (recordCount(form).value_or(1) < 1) { // an unknown count lets the delete fail by itself
        form.platform().showMessage(&form, emptyTableMessage());
        return;
    }
    if (!userConfirmsDelete(form) || !deleteShownRecord(form))
        return;
    form.platform().showMessage(&form, deletedMessage());
    moveOffDeletedRecord(form);
    showRecordDisplay(form);
}

} // namespace vialdex
