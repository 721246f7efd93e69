#include "Search.h"

#include "editing/SaveDelete.h"
#include "editing/WindowModes.h"
#include "records/Captions.h"
#include "records/DisplayRefresh.h"
#include "records/Form1.h"
#include "records/RecordLimit.h"
#include "records/SkipOnFailure.h"
#include "records/TextBoxes.h"

#include "ChameleonButton.h"
#include "Platform.h"

namespace vialdex {

namespace {

void showNoMatchMessage(Form1 &form)
{
    form.platform().showMessage(&form, {QStringLiteral(" No record found for this specific Search   "),
                                        QStringLiteral("Vialdex Search Result"), MessageButtons::Ok,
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
