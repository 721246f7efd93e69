#include "app/recordlist/RecordListCommand.h"

#include "app/navigation/Navigation.h"
#include "app/recordlist/RecordListWindow.h"
#include "app/records/Form1.h"
#include "files/ProgramFiles.h"

#include <QAction>

namespace vialdex {

namespace {

const QString kEditingRefusal =
    QStringLiteral("The main window has a record open in New Data or Edit Data mode. Save it with "
                   "Record > Update (Ctrl+U) before choosing another record.");
const QString kRecordGone = QStringLiteral("That record is no longer in the database.");

// The main window's written rule: an enabled Edit item is the Normal mode.
QString moveMainWindow(Form1 &form, qint64 row)
{
    if (!form.ui.mnuEdit->isEnabled())
        return kEditingRefusal;
    try {
        const int position = form.Data1().recordset().positionOfRow(row);
        if (position < 0)
            return kRecordGone;
        moveToPosition(form, position);
        return {};
    } catch (const RecordSetError &e) {
        return e.message();
    }
}

RecordStore *recordSetOf(Form1 &form)
{
    return form.Data1().hasRecordset() ? &form.Data1().recordset() : nullptr;
}

} // namespace

void showRecordList(Form1 &form)
{
    auto *list = form.findChild<RecordListWindow *>();
    if (!list) {
        list = new RecordListWindow([&form] { return recordSetOf(form); },
                                    [&form](qint64 row) { return moveMainWindow(form, row); },
                                    recordListSettingsPath(form.recordsFolder()), &form);
        form.Data1().setRecordsChangedHandler([list] { list->recordsChanged(); });
    }
    list->show();
    list->raise();
    list->activateWindow();
}

} // namespace vialdex
