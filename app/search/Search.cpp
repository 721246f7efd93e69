/*
 * Runs the search command from the window's chosen column and search text. Leaving New Data mode
 * comes first, then the record limit check, then the find. The picture and link displays are
 * refreshed whether or not a record matched, and before the no-match message is shown. The two
 * steps at the end run even when the limit check fails.
 */
#include "app/search/Search.h"

#include "app/editing/SaveDelete.h"
#include "app/editing/WindowModes.h"
#include "app/records/Captions.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "app/records/SkipOnFailure.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"

#include <QCoreApplication>

namespace vialdex {

namespace {

void showNoMatchMessage(Form1 &form)
{
    form.platform().showMessage(
        &form, {QCoreApplication::translate("vialdex::Search", " No record found for this specific Search   "),
                QCoreApplication::translate("vialdex::Search", "Vialdex Search Result"), MessageButtons::Ok,
                MessageIcon::Information});
}

// A link box whose link is empty shows its placeholder.
void showLinkPlaceholders(Form1 &form)
{
    if (boxText(form.ui.Link1txt).isEmpty())
        form.ui.Text1->setText(kNoLink1);
    if (boxText(form.ui.Link2txt).isEmpty())
        form.ui.Text2->setText(kNoLink2);
}

} // namespace

void searchRecords(Form1 &form)
{
    // The user can only be asked in New Data mode; when giveUpNewRecord returns false, the search
    // ends before it has changed anything.
    if (isNewDataMode(form) && !giveUpNewRecord(form))
        return;
    if (checkRecordLimit(form)) {
        skipOnFailure([&] {
            form.Data1().recordset().FindFirst(form.selectedSearchColumn(), form.ui.searchtxt->text());
        });
        refreshStructurePicture(form);
        refreshLinkHosts(form);
        skipOnFailure([&] {
            if (form.Data1().recordset().NoMatch())
                showNoMatchMessage(form);
        });
    }
    clearEmptyPicture(form);
    showLinkPlaceholders(form);
}

} // namespace vialdex
