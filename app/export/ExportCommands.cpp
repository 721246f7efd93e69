#include "app/export/ExportCommands.h"

#include "app/export/ExportError.h"
#include "app/export/RecordBlock.h"
#include "app/export/RecordFiles.h"
#include "app/export/RecordPrint.h"
#include "app/export/TargetPath.h"
#include "app/export/WorkbookExport.h"
#include "app/records/Captions.h"
#include "app/records/FailureMessage.h"
#include "app/records/Form1.h"
#include "app/records/SkipOnFailure.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"
#include "platform/TextBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPrinter>

#include <optional>

namespace vialdex {

namespace {

const TranslatedText kSingleRecordFilter{
    "vialdex::ExportCommands",
    QT_TRANSLATE_NOOP("vialdex::ExportCommands",
                      "Simple Text File|*.txt|Microsoft Word Document|*.doc|Microsoft Excel Document|*.xls")};
const TranslatedText kWorkbookFilter{
    "vialdex::ExportCommands",
    QT_TRANSLATE_NOOP("vialdex::ExportCommands",
                      "Microsoft Excel Document|*.xls|Excel Workbook|*.xlsx|CSV File (UTF-8)|*.csv|SD File|*.sdf")};

// The kinds of file Entire Database writes, in the order of the filter list.
enum class TableFile { Xls = 1, Xlsx, Csv, Sd };

// The file to export to, chosen in the save dialog with the first filter
// entry shown. The dialog is a new one on each use and starts without a file
// name, so no earlier use (a picture, a database, another export) ever
// offers its file to be written.
std::optional<ChosenFile> askForExportFile(Form1 &form, const QString &filter)
{
    FileDialogRequest request;
    request.filter = filter;
    request.filterIndex = 1;
    std::optional<ChosenFile> chosen = form.platform().saveFileName(&form, request);
    if (chosen && namesNoFile(chosen->fileName))
        return std::nullopt;
    return chosen;
}

// The record as the bound boxes show it at this moment.
ChemicalRecord shownRecord(Form1 &form)
{
    ChemicalRecord shown;
    for (const BoundBox &bound : form.Data1().boundBoxes())
        shown[bound.column] = boxText(bound.box);
    return shown;
}

// The writers' messages say what failed and why in one sentence.
void showFailure(Form1 &form, const ExportError &error)
{
    form.platform().showMessage(&form, failureMessage(error.message()));
}

// The name's extension decides; a name without one of the four follows the
// filter entry the user chose.
TableFile chosenKind(const ChosenFile &chosen)
{
    const QString suffix = QFileInfo(chosen.fileName).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return TableFile::Xlsx;
    if (suffix == QLatin1String("xls"))
        return TableFile::Xls;
    if (suffix == QLatin1String("csv"))
        return TableFile::Csv;
    if (suffix == QLatin1String("sdf"))
        return TableFile::Sd;
    return chosen.filterIndex >= 1 && chosen.filterIndex <= 4 ? TableFile(chosen.filterIndex) : TableFile::Xls;
}

// The records of DATA1 in table order, read through the window's record set
// when the export asks for them. A window without a usable record set makes
// that read fail, which the export reports.
RecordFeed tableRecords(Form1 &form)
{
    return [&form](const RecordVisitor &visit) { return form.Data1().recordset().forEachRecord(visit); };
}

qint64 tableRecordCount(Form1 &form)
{
    qint64 count = 0;
    skipOnFailure([&form, &count] { count = form.Data1().recordset().RecordCount(); });
    return count;
}

RecordFileOutcome exportTable(Form1 &form, const ChosenFile &chosen, qint64 count)
{
    const auto progress = form.platform().showProgress(
        &form, QCoreApplication::translate("vialdex::ExportCommands", "Exporting the database..."), count,
        Cancel::Offered);
    const auto report = [&progress](qint64 done) { return progress->setDone(done); };
    switch (chosenKind(chosen)) {
    case TableFile::Csv:
        return exportRecordFile(chosen.fileName, RecordFileFormat::Csv, tableRecords(form), report);
    case TableFile::Sd:
        return exportRecordFile(chosen.fileName, RecordFileFormat::Sd, tableRecords(form), report);
    case TableFile::Xlsx:
        return {exportWorkbook(chosen.fileName, WorkbookFormat::Xlsx, count, tableRecords(form), report), {}};
    case TableFile::Xls:
        break;
    }
    return {exportWorkbook(chosen.fileName, WorkbookFormat::Xls, count, tableRecords(form), report), {}};
}

// The records an SD file holds without a structure, the first twenty named.
QString withoutStructureNote(const QStringList &records)
{
    if (records.isEmpty())
        return QString();
    constexpr qsizetype kNamed = 20;
    QString note =
        QCoreApplication::translate("vialdex::ExportCommands",
                                    "\n\nThese records have no structure that can be drawn from their SMILES code and "
                                    "were written without one: %1")
            .arg(records.mid(0, kNamed).join(QStringLiteral("; ")));
    if (records.size() > kNamed)
        note += QCoreApplication::translate("vialdex::ExportCommands", "; and %1 more").arg(records.size() - kNamed);
    return note + u'.';
}

QString writtenRecords(qint64 count)
{
    const QString number = QLocale(QLocale::English).toString(count);
    return count == 1 ? QCoreApplication::translate("vialdex::ExportCommands", "1 record was")
                      : QCoreApplication::translate("vialdex::ExportCommands", "%1 records were").arg(number);
}

void tellOutcome(Form1 &form, const RecordFileOutcome &result, const ChosenFile &chosen, qint64 count)
{
    const QString sheet = QString::fromLatin1(kExportSheetName);
    const QString &path = chosen.fileName;
    const bool workbook = chosenKind(chosen) == TableFile::Xls || chosenKind(chosen) == TableFile::Xlsx;
    QString text;
    switch (result.outcome) {
    case ExportOutcome::Written:
        text = workbook
                   ? QCoreApplication::translate("vialdex::ExportCommands",
                                                 "The database was exported: %1 written to the sheet \"%2\" of \"%3\".")
                         .arg(writtenRecords(count), sheet, shownPath(path))
                   : QCoreApplication::translate("vialdex::ExportCommands",
                                                 "The database was exported: %1 written to \"%2\".%3")
                         .arg(writtenRecords(count), shownPath(path), withoutStructureNote(result.withoutStructure));
        break;
    case ExportOutcome::SheetAlreadyPresent:
        text = QCoreApplication::translate(
                   "vialdex::ExportCommands",
                   "The database was not exported: the workbook \"%1\" already has a sheet \"%2\". "
                   "The workbook was left as it was. Choose another file name to export the database.")
                   .arg(shownPath(path), sheet);
        break;
    case ExportOutcome::Cancelled:
        return; // the user stopped it and knows
    }
    form.platform().showMessage(&form, {text, kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
}

} // namespace

void exportSingleRecord(Form1 &form)
{
    form.ui.browsebtn->setEnabled(false);
    const std::optional<ChosenFile> chosen = askForExportFile(form, kSingleRecordFilter);
    if (!chosen)
        return;
    try {
        appendRecordBlock(chosen->fileName, shownRecord(form));
    } catch (const ExportError &error) {
        showFailure(form, error);
    }
}

void exportEntireDatabase(Form1 &form)
{
    form.ui.browsebtn->setEnabled(false);
    const std::optional<ChosenFile> chosen = askForExportFile(form, kWorkbookFilter);
    if (!chosen)
        return;
    const qint64 count = tableRecordCount(form);
    try {
        tellOutcome(form, exportTable(form, *chosen, count), *chosen, count);
    } catch (const ExportError &error) {
        showFailure(form, error);
    }
}

void printShownRecord(Form1 &form)
{
    form.ui.browsebtn->setEnabled(false);
    const std::unique_ptr<QPrinter> printer = form.platform().showPrintDialog(&form);
    if (!printer)
        return;
    try {
        printRecord(*printer, shownRecord(form), form.ui.chemstrimagebox->pixmap().toImage());
    } catch (const ExportError &error) {
        showFailure(form, error);
    }
}

} // namespace vialdex
