#include "NewEdit.h"

#include "CloseButton.h"
#include "WindowModes.h"

#include "records/DisplayRefresh.h"
#include "records/Form1.h"
#include "records/SkipOnFailure.h"
#include "records/TextBoxes.h"

#include <QLabel>

namespace vialdex {

namespace {

// The number the new record will get when it is stored.
void showNumberOfNewRecord(Form1 &form)
{
    skipOnFailure([&form] {
        form.ui.record2label->setText(QString::number(form.Data1().recordset().RecordCount() + 1));
    });
}

// While editing, Text1 and Text2 hold the complete links instead of their
// hosts, shown from their beginning.
void showFullLinks(Form1 &form)
{
    for (auto [linkBox, link] : {std::pair{form.ui.Text1, form.ui.Link1txt}, std::pair{form.ui.Text2, form.ui.Link2txt}}) {
        linkBox->setText(boxText(link));
        linkBox->home(false);
    }
}

} // namespace

void newRecord(Form1 &form)
{
    SwitchCloseButton(&form, false);
    skipOnFailure([&form] { form.Data1().recordset().AddNew(); });
    showNumberOfNewRecord(form);
    setNewDataMode(form); // also empties the search box and sets the caption
    clearEmptyPicture(form);
}

void editRecord(Form1 &form)
{
    SwitchCloseButton(&form, false);
    setEditDataMode(form);
    skipOnFailure([&form] { form.Data1().recordset().Edit(); });
    showFullLinks(form);
    loadStructurePicture(form);
    refreshPositionLabel(form);
}

} // namespace vialdex
