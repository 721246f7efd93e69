#pragma once

#include "app/export/WorkbookExport.h"
#include "app/records/store/ChemicalRecord.h"
#include "tests/support/Files.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vialdex::test {

using Rows = QList<QStringList>;

struct SheetContent {
    QString name;
    Rows rows;
};

// A workbook as the independent readers see it (see read_workbook.py).
struct WorkbookContent {
    QList<SheetContent> sheets;
    QStringList names;
    QMap<QString, QString> streams; // every stream but the workbook's, with its SHA-1
    bool containerReadByXlrd = false;
    QString error; // the reader's complaint, empty when it read the file
};

WorkbookContent readWorkbook(const QString &path);

// "ok", or the stream positions of the .xls file that point at the wrong
// record (see check_biff_positions.py).
QString checkBiffPositions(const QString &path);

// The rows an export of the records writes: the column names, then each
// record's values (empty for null), as a reader gives them back.
Rows expectedRows(const std::vector<ChemicalRecord> &records);

// A feed over the records; counts its calls in *calls when given.
RecordFeed feedOf(const std::vector<ChemicalRecord> &records, int *calls = nullptr);

// A feed of generated records, each made by make(i), without holding them.
RecordFeed generatedFeed(qint64 count, std::function<ChemicalRecord(qint64)> make);


// The names in the folder, hidden ones too: nothing left behind.
QStringList folderEntries(const QString &folder);

} // namespace vialdex::test
