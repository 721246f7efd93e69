/*
 * Exports a feed of records as one worksheet, into a new or existing .xls or a new .xlsx.
 * exportWorkbook() refuses a bad target or too many records, resolves links and picks the format.
 * Both branches then pull the records through writeRows(), which hands the header and each row to
 * a sink and so keeps limits, progress and cancelling alike. exportXls() gathers the whole sheet
 * in memory and creates its PendingFile afterwards, while exportXlsx() needs that file from the
 * start because its writer takes rows as they come. In both, commit() comes last, so a cancel or
 * an exception leaves before it.
 */
#include "app/export/WorkbookExport.h"

#include "app/export/BiffWorkbook.h"
#include "app/export/CompoundFile.h"
#include "app/export/ExportError.h"
#include "app/export/PendingFile.h"
#include "app/export/TargetPath.h"
#include "app/export/XlsxWorkbook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <array>
#include <optional>
#include <span>

namespace vialdex {

namespace {

using RowSink = std::function<void(std::span<const QString>)>;

const QString kSheetName = QString::fromLatin1(kExportSheetName);
const QString kWorkbookStream = QStringLiteral("Workbook");

// Groups digits the English way whatever the user's locale, so 65535 shows as "65,535".
QString count(qint64 number) { return QLocale(QLocale::English).toString(number); }

ExportError tooManyRecords(WorkbookFormat format, qint64 records)
{
    if (format == WorkbookFormat::Xls)
        return ExportError(
            QCoreApplication::translate("vialdex::WorkbookExport",
                                        "The export failed: the database holds %1 records, but an Excel 97-2003 "
                                        "worksheet holds at most %2 records below its header row. Nothing was "
                                        "written. Export as an Excel Workbook (*.xlsx), which holds them all.")
                .arg(count(records), count(kMaxXlsRecords)));
    return ExportError(
        QCoreApplication::translate("vialdex::WorkbookExport",
                                    "The export failed: the database holds %1 records, but an Excel worksheet "
                                    "holds at most %2 records below its header row. Nothing was written.")
            .arg(count(records), count(kMaxXlsxRecords)));
}

ExportError notAWorkbook(const QString &path)
{
    return ExportError(
        QCoreApplication::translate(
            "vialdex::WorkbookExport",
            "The export failed: the file \"%1\" is not an Excel 97-2003 workbook. It was left as it was.")
            .arg(shownPath(path)));
}

ExportError unreadableWorkbook(const QString &path, biff::WorkbookReadError::Reason reason)
{
    switch (reason) {
    case biff::WorkbookReadError::Reason::Encrypted:
        return ExportError(
            QCoreApplication::translate("vialdex::WorkbookExport",
                                        "The export failed: the workbook \"%1\" is protected by a password. "
                                        "It was left as it was.")
                .arg(shownPath(path)));
    case biff::WorkbookReadError::Reason::Damaged:
        return ExportError(
            QCoreApplication::translate("vialdex::WorkbookExport",
                                        "The export failed: the workbook \"%1\" is damaged. It was left as it was.")
                .arg(shownPath(path)));
    // Gets no message of its own: it leaves the switch and is reported like a file that is no
    // compound file or has no workbook stream.
    case biff::WorkbookReadError::Reason::NotBiff8:
        break;
    }
    return notAWorkbook(path);
}

// Beyond the checks of every export file: an .xlsx is written only where
// no file is, an .xls only into a plain file.
void checkTarget(const QString &path, WorkbookFormat format)
{
    checkTargetPath(path);
    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (format == WorkbookFormat::Xlsx)
        throw ExportError(
            QCoreApplication::translate("vialdex::WorkbookExport",
                                        "The export failed: the file \"%1\" already exists. An Excel Workbook "
                                        "(*.xlsx) is always written as a new file, so no file is overwritten: "
                                        "choose a new file name, or export as an Excel 97-2003 workbook (*.xls) "
                                        "to add the sheet to an existing workbook.")
                .arg(shownPath(path)));
    // Folders were refused by checkTargetPath(), so this catches what is neither a folder nor a
    // regular file, such as a pipe or a device.
    if (!info.isFile())
        throw notAWorkbook(path);
}

void checkCellTexts(const ChemicalRecord &record, qint64 recordNumber)
{
    for (Column column : kAllColumns) {
        // Lengths are UTF-16 units, as QString counts them, so a character outside the basic plane
        // counts as two. The same limit is applied to both formats.
        const qsizetype length = record[column].size();
        if (length > biff::kMaxCellText)
            throw ExportError(
                QCoreApplication::translate("vialdex::WorkbookExport",
                                            "The export failed: record %1 holds %2 characters in the column %3, "
                                            "but an Excel cell holds at most %4. Nothing was written.")
                    .arg(count(recordNumber), count(length), QString::fromLatin1(columnName(column)),
                         count(biff::kMaxCellText)));
    }
}

// Sends the header row and every record of the feed to the sink. False when
// the progress callback cancelled.
bool writeRows(WorkbookFormat format, qint64 recordCount, const RecordFeed &feed, const ExportProgress &progress,
               const RowSink &sink)
{
    std::array<QString, kColumnCount> header;
    for (Column column : kAllColumns)
        header[columnIndex(column)] = QString::fromLatin1(columnName(column));
    sink(header);

    // The header row is not counted in done, so a full .xls sheet has 1 + 65535 = 65536 rows.
    const qint64 maxRecords = format == WorkbookFormat::Xls ? kMaxXlsRecords : kMaxXlsxRecords;
    qint64 done = 0;
    bool cancelled = false;
    // The feed calls this once per record. With 65535 records done in an .xls export, one more is
    // refused, and the message then names at least 65536 even if recordCount said less.
    const RecordVisitor visit = [&](const ChemicalRecord &record) {
        // The count was checked before; this holds when the table grew since.
        if (done == maxRecords)
            throw tooManyRecords(format, std::max(recordCount, done + 1));
        // Runs before the sink, so an overlong value stops the export before its row is added.
        // done still counts only finished records here, hence the + 1 for a record number that
        // starts at 1.
        checkCellTexts(record, done + 1);
        sink(record.values);
        ++done;
        // The order of the && matters: an empty callback is never called, and a set one only at
        // each full step. The flag, not the feed's return value, later tells that the export was
        // cancelled.
        cancelled = progress && done % kProgressStep == 0 && !progress(done);
        return !cancelled;
    };
    try {
        feed(visit);
    } catch (const ExportError &) {
        throw;
    } catch (const std::exception &error) {
        throw ExportError(
            QCoreApplication::translate("vialdex::WorkbookExport",
                                        "The export failed: the records could not be read (%1). Nothing was written.")
                .arg(QString::fromUtf8(error.what())));
    }
    // Reports what is left after the last full step: 2500 records give calls at 1000, 2000 and
    // 2500, while for 3000 the visitor has made the last call already. An empty table gives no
    // call. A false here still cancels, although every row has been sent.
    if (!cancelled && progress && done % kProgressStep != 0)
        cancelled = !progress(done);
    return !cancelled;
}

// The container stays beside the workbook read from it because exportXls() hands it to
// writeCompoundFile() along with the changed stream.
struct ExistingXls {
    ole::CompoundFile container;
    biff::ExistingWorkbook workbook;
};

// Nothing means that no file is there and a new workbook is to be made. A file that is there but
// cannot be used throws instead, so it is not mistaken for a free place.
std::optional<ExistingXls> readExistingXls(const QString &path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    auto container = ole::CompoundFile::open(path);
    if (!container)
        throw notAWorkbook(path);
    auto stream = container->stream(kWorkbookStream);
    if (!stream)
        throw notAWorkbook(path);
    try {
        return ExistingXls{std::move(*container), biff::ExistingWorkbook(std::move(*stream))};
    } catch (const biff::WorkbookReadError &error) {
        throw unreadableWorkbook(path, error.reason());
    }
}

ExportOutcome exportXls(const QString &path, qint64 recordCount, const RecordFeed &feed,
                        const ExportProgress &progress)
{
    // Done before the feed starts, so an unreadable workbook, or one that already has the sheet,
    // ends the export without a record being visited.
    std::optional<ExistingXls> existing = readExistingXls(path);
    if (existing && existing->workbook.hasSheet(kSheetName))
        return ExportOutcome::SheetAlreadyPresent;

    biff::SharedStrings newStrings;
    // An existing workbook's own table is extended, so that the new sheet's string numbers
    // continue those its cells already use. The sheet builder must get the same table that goes
    // into the stream.
    biff::SharedStrings &strings = existing ? existing->workbook.strings() : newStrings;
    biff::SheetBuilder sheet(strings, existing ? existing->workbook.cellFormat() : biff::kNewWorkbookCellFormat);
    if (!writeRows(WorkbookFormat::Xls, recordCount, feed, progress,
                   [&sheet](std::span<const QString> row) { sheet.addRow(row); }))
        return ExportOutcome::Cancelled;

    // Built only after the last row, because until then rows may still add strings to the table.
    const QByteArray stream = existing ? existing->workbook.withSheet(kSheetName, sheet)
                                       : biff::newWorkbookStream(kSheetName, strings, sheet);
    // Created only now, so a cancel or a failed read above has no pending file to clear up.
    PendingFile file(path);
    try {
        ole::writeCompoundFile(file.path(), kWorkbookStream, stream, existing ? &existing->container : nullptr);
    } catch (const ole::WriteError &error) {
        throw ExportError(writeFailureMessage(path, error.reason()));
    }
    file.commit(existing.has_value());
    return ExportOutcome::Written;
}

ExportOutcome exportXlsx(const QString &path, qint64 recordCount, const RecordFeed &feed,
                         const ExportProgress &progress)
{
    // Declared before the writer, so on a cancel the writer is destroyed first and the pending
    // file after it.
    PendingFile file(path);
    try {
        xlsx::SheetWriter writer(file.path(), kSheetName);
        if (!writeRows(WorkbookFormat::Xlsx, recordCount, feed, progress,
                       [&writer](std::span<const QString> row) { writer.addRow(row); }))
            return ExportOutcome::Cancelled;
        // Must come before commit(): libxlsxwriter puts the .xlsx together only when the workbook
        // is closed.
        writer.finish();
    } catch (const xlsx::WriteError &error) {
        throw ExportError(writeFailureMessage(path, error.reason()));
    }
    // False because checkTarget() lets an .xlsx through only where no file is. The writer's scope
    // ended with the try block, so it no longer exists at this point.
    file.commit(false);
    return ExportOutcome::Written;
}

} // namespace

ExportOutcome exportWorkbook(const QString &path, WorkbookFormat format, qint64 recordCount,
                             const RecordFeed &feed, const ExportProgress &progress)
{
    checkTarget(path, format);
    // A count equal to the limit passes. writeRows() tests again, since this number was taken
    // before the records are read.
    if (recordCount > (format == WorkbookFormat::Xls ? kMaxXlsRecords : kMaxXlsxRecords))
        throw tooManyRecords(format, recordCount);
    // A link is followed: the workbook it points at is the one changed.
    const QFileInfo info(path);
    // Qt gives an empty canonical path for a file that does not exist, so a new file keeps the
    // path as given.
    const QString target = info.exists() ? info.canonicalFilePath() : path;
    return format == WorkbookFormat::Xls ? exportXls(target, recordCount, feed, progress)
                                         : exportXlsx(target, recordCount, feed, progress);
}

} // namespace vialdex
