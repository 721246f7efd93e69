/*
 * Moves the record cursor of a Form1 and brings the window in line with the record it lands on.
 * The four commands go through navigate, which runs runPrologue and then goToEnd for First and
 * Last or goByOne for Next and Previous; moveToPosition takes a similar path with its own cursor
 * step. The cursor lives in the RecordStore behind form.Data1(), so nothing is kept here between
 * calls. The window is reset first, then the cursor moves, then picture, link hosts and caption
 * are brought up to date.
 */
#include "app/navigation/Navigation.h"

#include "app/records/Captions.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/SkipOnFailure.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "platform/Twips.h"

#include <QAction>

namespace vialdex {

namespace {

enum class Move { First, Last, Next, Previous };

const TranslatedText kFirstRecordCaption{"vialdex::Navigation",
                                         QT_TRANSLATE_NOOP("vialdex::Navigation", "Vialdex - First Record")};
const TranslatedText kLastRecordCaption{"vialdex::Navigation",
                                        QT_TRANSLATE_NOOP("vialdex::Navigation", "Vialdex - Last Record")};

// The steps every command takes before its record work; false when the
// record limit stops the record work.
bool runPrologue(Form1 &form, Move move)
{
    Form1::Controls &ui = form.ui;
    ui.searchtxt->clear();
    form.lockEntryFields();
    // A Previous move leaves its own button and menu item as they are; the other moves switch them
    // on, since there may now be a record to go back to.
    if (move != Move::Previous) {
        ui.previousbtn->setEnabled(true);
        ui.mnuPrevious->setEnabled(true);
    }
    if (move == Move::Next)
        form.setEntryFieldsBackground(colorFromBgr(Form1::kNormalFieldBackground));
    ui.browsebtn->setEnabled(false);
    if (move == Move::Last) {
        ui.Text1->setEnabled(false);
        ui.Text2->setEnabled(false);
    }
    // Asked last, so the window changes above stay in place even when the limit stops the move.
    return checkRecordLimit(form);
}

void moveToEnd(Form1 &form, Move move)
{
    RecordStore &records = form.Data1().recordset();
    if (move == Move::First)
        records.MoveFirst();
    else
        records.MoveLast();
}

void moveByOne(Form1 &form, Move move)
{
    RecordStore &records = form.Data1().recordset();
    if (move == Move::Next)
        records.MoveNext();
    else
        records.MovePrevious();
}

void goToEnd(Form1 &form, Move move)
{
    skipOnFailure([&form, move] { moveToEnd(form, move); });
    refreshStructurePicture(form);
    refreshLinkHosts(form);
    refreshPositionLabel(form);
    form.setWindowTitle(move == Move::First ? kFirstRecordCaption : kLastRecordCaption);
}

// Meaningful straight after moveByOne: Next from the last record leaves Eof() true, and
// stepBackFromEnd then returns to the last record and captions it so.
bool ranPastEnd(Form1 &form, Move move)
{
    const RecordStore &records = form.Data1().recordset();
    return move == Move::Next ? records.Eof() : records.Bof();
}

// Back onto the record at the end that the move ran past. The picture is
// loaded again from Text5 as the move left it, not re-rooted.
void stepBackFromEnd(Form1 &form, Move move)
{
    const Move end = move == Move::Next ? Move::Last : Move::First;
    skipOnFailure([&form, end] { moveToEnd(form, end); });
    refreshLinkHosts(form);
    form.setWindowTitle(end == Move::First ? kFirstRecordCaption : kLastRecordCaption);
    loadStructurePicture(form);
}

void goByOne(Form1 &form, Move move)
{
    // Runs before the cursor moves, whereas goToEnd refreshes the label after its move.
    refreshPositionLabel(form);
    skipOnFailure([&form, move] { moveByOne(form, move); });
    form.setWindowTitle(kVialdexCaption);
    refreshStructurePicture(form);
    refreshLinkHosts(form);
    skipOnFailure([&form, move] {
        if (ranPastEnd(form, move))
            stepBackFromEnd(form, move);
    });
}

void navigate(Form1 &form, Move move)
{
    if (runPrologue(form, move)) {
        if (move == Move::First || move == Move::Last)
            goToEnd(form, move);
        else
            goByOne(form, move);
    }
    // Runs also when the record limit stopped the move.
    clearEmptyPicture(form);
}

} // namespace

void firstRecord(Form1 &form) { navigate(form, Move::First); }
void lastRecord(Form1 &form) { navigate(form, Move::Last); }
void nextRecord(Form1 &form) { navigate(form, Move::Next); }
void previousRecord(Form1 &form) { navigate(form, Move::Previous); }

void moveToPosition(Form1 &form, int position)
{
    // Passing Move::Next picks the prologue steps that enable Previous and reset the background of
    // the entry fields.
    if (runPrologue(form, Move::Next)) {
        skipOnFailure([&form, position] { form.Data1().recordset().setAbsolutePosition(position); });
        form.setWindowTitle(kVialdexCaption);
        refreshStructurePicture(form);
        refreshLinkHosts(form);
    }
    clearEmptyPicture(form);
}

} // namespace vialdex
