/*
 * Looks at exported workbooks from outside the program and supplies records to export.
 * readWorkbook and checkBiffPositions each run a Python script in a process of its own and wait
 * for it to end. What readWorkbook returns can be compared directly with expectedRows, since both
 * use Rows.
 */
#include "tests/export/WorkbookCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace vialdex::test {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString script(const char *name) { return QStringLiteral(VIALDEX_EXPORT_TESTS_DIR "/") + QLatin1String(name); }

// A cell counts only if the JSON holds it as a string: QJsonValue::toString gives a null QString
// for a bare number.
Rows rowsOf(const QJsonArray &array)
{
    Rows rows;
    for (const QJsonValue &row : array) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

} // namespace

WorkbookContent readWorkbook(const QString &path)
{
    QProcess reader;
    reader.start(kPython, {script("read_workbook.py"), path});
    reader.waitForFinished(-1);
    WorkbookContent content;
    // After a crash or a non-zero exit code only error is filled and the sheets stay empty, so
    // callers check error before they index into sheets.
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        content.error = QString::fromUtf8(reader.readAllStandardError());
        return content;
    }
    const QJsonObject json = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    for (const QJsonValue &sheet : json.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject object = sheet.toObject();
        content.sheets << SheetContent{object.value(QStringLiteral("name")).toString(),
                                       rowsOf(object.value(QStringLiteral("rows")).toArray())};
    }
    for (const QJsonValue &name : json.value(QStringLiteral("names")).toArray())
        content.names << name.toString();
    const QJsonObject streams = json.value(QStringLiteral("streams")).toObject();
    for (auto it = streams.begin(); it != streams.end(); ++it)
        content.streams.insert(it.key(), it.value().toString());
    content.containerReadByXlrd = json.value(QStringLiteral("containerReadByXlrd")).toBool();
    return content;
}

QString checkBiffPositions(const QString &path)
{
    QProcess checker;
    // Error output is merged into the result, so a script that breaks off returns its complaint
    // and cannot be taken for "ok".
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(kPython, {script("check_biff_positions.py"), path});
    checker.waitForFinished(-1);
    return QString::fromUtf8(checker.readAll()).trimmed();
}

Rows expectedRows(const std::vector<ChemicalRecord> &records)
{
    Rows rows;
    QStringList header;
    for (Column column : kAllColumns)
        header << QString::fromLatin1(columnName(column));
    rows << header;
    for (const ChemicalRecord &record : records) {
        QStringList row;
        for (const QString &value : record.values)
            row << (value.isNull() ? QString(QLatin1String("")) : value);
        rows << row;
    }
    return rows;
}

RecordFeed feedOf(const std::vector<ChemicalRecord> &records, int *calls)
{
    // The records are copied into the feed, which may outlive the caller's vector. calls is kept
    // as a pointer and has to live as long as the feed. The result is false when the visitor
    // stopped early.
    return [records, calls](const RecordVisitor &visit) {
        if (calls)
            ++*calls;
        for (const ChemicalRecord &record : records) {
            if (!visit(record))
                return false;
        }
        return true;
    };
}

RecordFeed generatedFeed(qint64 count, std::function<ChemicalRecord(qint64)> make)
{
    return [count, make](const RecordVisitor &visit) {
        for (qint64 i = 0; i < count; ++i) {
            if (!visit(make(i)))
                return false;
        }
        return true;
    };
}

QStringList folderEntries(const QString &folder)
{
    // Sorted by name, so two listings can be compared directly. QDir::System adds entries such as
    // broken links, which would otherwise be left out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace vialdex::test
