/*
 * Joins the record list window to the main window in both directions. recordListOf makes the
 * RecordListWindow on first use and hands it two callbacks: recordSetOf, through which it reads
 * the records, and moveMainWindow, through which a chosen row moves the main window. News of
 * changed records goes to the list through the handler set on form.Data1(). The context menu
 * action reaches the same window and starts a similarity search there.
 */
#include "app/recordlist/RecordListCommand.h"
#include "translation/TranslatedText.h"

#include "app/navigation/Navigation.h"
#include "app/recordlist/RecordListWindow.h"
#include "app/records/Form1.h"
#include "files/ProgramFiles.h"
#include "app/records/store/RecordStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>

namespace vialdex {

namespace {

const TranslatedText kEditingRefusal{
    "vialdex::RecordListCommand",
    QT_TRANSLATE_NOOP("vialdex::RecordListCommand",
                      "The main window has a record open in New Data or Edit Data mode. Save it with "
                      "Record > Update (Ctrl+U) before choosing another record.")};
const TranslatedText kRecordGone{
    "vialdex::RecordListCommand",
    QT_TRANSLATE_NOOP("vialdex::RecordListCommand", "That record is no longer in the database.")};

// The main window's written rule: an enabled Edit item is the Normal mode.
QString moveMainWindow(Form1 &form, qint64 row)
{
    // Checked before the cursor is touched. The list shows the returned text in its status line;
    // an empty string means the move was carried out.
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

// None while the record set is lent to a step on another thread.
RecordStore *recordSetOf(Form1 &form)
{
    const DataBinding &binding = form.Data1();
    return binding.hasRecordset() && !binding.recordsetLent() ? &binding.recordset() : nullptr;
}

RecordListWindow &recordListOf(Form1 &form)
{
    // The list is a child of the form, so findChild finds it again and no pointer needs storing.
    // Closing merely hides it, as it is not set to be deleted on close, so the handler set below
    // can keep a plain pointer and is set just once.
    auto *list = form.findChild<RecordListWindow *>();
    if (!list) {
        list = new RecordListWindow([&form] { return recordSetOf(form); },
                                    [&form](qint64 row) { return moveMainWindow(form, row); },
                                    recordListSettingsPath(form.recordsFolder()), &form);
        form.Data1().setRecordsChangedHandler([list] { list->recordsChanged(); });
    }
    return *list;
}

// The row id of the record the main window shows, or -1.
qint64 shownRow(RecordStore &records)
{
    // Positions count from 0 and index rowsInOrder() directly: position 2 gives the third row id.
    const int position = records.AbsolutePosition();
    if (position < 0)
        return -1;
    return records.rowsInOrder().at(static_cast<std::size_t>(position));
}

void findSimilarStructures(Form1 &form)
{
    RecordStore *records = recordSetOf(form);
    RecordListWindow &list = recordListOf(form);
    // Shown before the search starts, so that progress written to the status line while structures
    // are read can be seen.
    showRecordList(form);
    try {
        list.findSimilar(records ? records->value(Column::SMILES) : QString(), records ? shownRow(*records) : -1);
    } catch (const RecordSetError &) {
        list.findSimilar({}, -1); // the list tells that there is no code to search for
    }
}

} // namespace

void addFindSimilarStructures(Form1 &form)
{
    auto *findSimilar = new QAction(QObject::tr("&Find Similar Structures"), form.ui.chemstrimagebox);
    findSimilar->setObjectName(QStringLiteral("mnuFindSimilarStructures"));
    QObject::connect(findSimilar, &QAction::triggered, &form, [&form] { findSimilarStructures(form); });
    form.ui.chemstrimagebox->addAction(findSimilar);
    // With this policy Qt builds the context menu from the widget's own actions, so no menu code
    // is needed.
    form.ui.chemstrimagebox->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void showRecordList(Form1 &form)
{
    RecordListWindow *list = &recordListOf(form);
    list->show();
    list->raise();
    list->activateWindow();
}

} // namespace vialdex
