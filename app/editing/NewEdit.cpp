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
// hosts.
void showFullLinks(Form1 &form)
{
    form.ui.Text1->setText(form.ui.Link1txt->toPlainText());
    form.ui.Text2->setText(form.ui.Link2txt->toPlainText());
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
    skipOnFailure([&form] { form.Data1().refreshPositionLabel(); });
}

} // namespace vialdex
