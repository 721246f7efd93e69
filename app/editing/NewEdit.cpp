#include "app/editing/NewEdit.h"

#include "app/editing/CloseButton.h"
#include "app/editing/WindowModes.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"
#include "platform/TextBoxes.h"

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

// The value of the record open for change as stored; empty without one.
QString storedValue(Form1 &form, Column column)
{
    QString value;
    skipOnFailure([&form, &value, column] { value = form.Data1().recordset().value(column); });
    return value;
}

// While editing, Text1 and Text2 hold the complete links instead of their
// hosts, shown from their beginning. Taken from the record: the boxes may
// hold what an earlier command left in them.
void showFullLinks(Form1 &form)
{
    for (auto [linkBox, column] : {std::pair{form.ui.Text1, Column::Link1}, std::pair{form.ui.Text2, Column::Link2}}) {
        linkBox->setText(storedValue(form, column));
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
    form.Data1().refillBoxes(); // the record as stored, whatever the boxes held before
    showFullLinks(form);
    loadStructurePicture(form);
    refreshPositionLabel(form);
}

} // namespace vialdex
