/*
 * Runs an import from the file dialog to the closing message. importRecords asks for the file and
 * turns exceptions into messages; importChosenFile opens the source, has its columns mapped and
 * shows the result; checkAndStore between them reads what the database holds, checks the rows,
 * lets the user decide about problems and writes. An empty optional or null source from a step
 * means that the import stopped there, and the callers then return without a message of their own.
 */
#include "app/importwindow/ImportCommand.h"

#include "app/import/ImportFile.h"
#include "app/import/ImportSteps.h"
#include "app/import/RowCheck.h"
#include "app/importwindow/MappingWindow.h"
#include "app/importwindow/ProblemsWindow.h"
#include "app/importwindow/ProgressGate.h"
#include "app/records/Captions.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/FieldFacts.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>

namespace vialdex {

namespace {

// The user-visible texts of the command.
QString commandText(const char *text)
{
    // The context string is the key under which translations are looked up, so changing it would
    // lose them for every text of this command.
    return QCoreApplication::translate("vialdex::ImportCommand", text);
}

// A dismissed dialog and a name that namesNoFile() turns down both come back as nothing, so the
// caller has one case to handle.
std::optional<QString> askForImportFile(Form1 &form)
{
    FileDialogRequest request;
    request.title = commandText("Import");
    request.filter = kImportFilter;
    std::optional<QString> chosen = form.platform().openFileName(&form, request);
    if (chosen && namesNoFile(*chosen))
        return std::nullopt;
    return chosen;
}

std::array<QString, kColumnCount> windowCaptions()
{
    std::array<QString, kColumnCount> captions;
    for (Column column : kAllColumns)
        captions[columnIndex(column)] = fieldFacts(column).caption;
    return captions;
}

FieldRules fieldRules()
{
    FieldRules rules;
    for (Column column : kAllColumns) {
        const FieldFacts facts = fieldFacts(column);
        rules[columnIndex(column)] = {facts.caption, facts.typedLimit};
    }
    return rules;
}

void saveProblemList(Form1 &form, QWidget *parent, const std::vector<RowProblem> &problems)
{
    FileDialogRequest request;
    request.filter = commandText("CSV Files|*.csv");
    const std::optional<ChosenFile> chosen = form.platform().saveFileName(parent, request);
    if (!chosen || namesNoFile(chosen->fileName))
        return;
    QSaveFile file(chosen->fileName);
    // The steps run in this order and stop at the first failure. QSaveFile replaces the chosen
    // file only in commit(), so a failed open or write leaves an earlier list of that name
    // untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(problemsCsv(problems)) < 0 || !file.commit())
        form.platform().showMessage(
            parent, failureMessage(commandText("The list of problems was not saved."), file.errorString()));
}

// The rows to store after the user's choice; nothing for Cancel.
std::optional<ChosenRows> chosenRows(Form1 &form, const CheckedFile &checked)
{
    ChosenRows chosen = everyRow(checked);
    if (checked.problems.empty())
        return chosen;
    ProblemsWindow window(checked.problems, checked.rowCount, &form);
    // The lambda holds references to the window and the checked file; both outlive exec(), and the
    // connection ends with the window. The problems saved are the full list, whatever choice
    // follows.
    QObject::connect(window.saveButton(), &QPushButton::clicked, &window,
                     [&form, &window, &checked] { saveProblemList(form, &window, checked.problems); });
    window.exec();
    switch (window.choice()) {
    case ImportChoice::AllRows:
        return chosen;
    case ImportChoice::Cancel:
        return std::nullopt;
    case ImportChoice::RowsWithoutProblems:
        break;
    }
    leaveOutRowsWithProblems(chosen, checked.problems);
    return chosen;
}

void tellImported(Form1 &form, std::size_t count)
{
    // The English locale groups the digits, so 12345 records are told as 12,345.
    form.platform().showMessage(&form, {commandText("%1 records were imported.")
                                            .arg(QLocale(QLocale::English).toString(static_cast<qint64>(count))),
                                        kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
}

// The record set lent to the steps that use it on threads of their own,
// given back however the import ends.
class RecordsetLoan {
public:
    // Lending in the constructor and taking back in the destructor covers early returns and
    // exceptions alike.
    explicit RecordsetLoan(DataBinding &binding) : m_binding(binding) { m_binding.lendRecordset(); }
    ~RecordsetLoan() { m_binding.takeBackRecordset(); }
    // A copy would take the record set back a second time, so copying is ruled out.
    RecordsetLoan(const RecordsetLoan &) = delete;
    RecordsetLoan &operator=(const RecordsetLoan &) = delete;

private:
    DataBinding &m_binding;
};

// The rows of the file checked against the database and each other, and
// those the user chose stored; the new rows, nothing when the import
// stopped short.
std::optional<std::vector<qint64>> checkAndStore(Form1 &form, ImportSource &source, const ColumnMapping &mapping)
{
    Platform &platform = form.platform();
    RecordStore &set = form.Data1().recordset();
    // The loan lasts until this function returns, through the problems window and the writing as
    // well. It must be declared before the first step that works on the record set.
    const RecordsetLoan loan(form.Data1());
    const std::optional<DatabaseIdentities> database =
        runWithProgress(platform, &form, commandText("Reading the database..."), set.RecordCount(),
                        [&set](const ImportProgress &progress) { return databaseIdentities(set, progress); });
    if (!database)
        return std::nullopt;
    // The check starts from the keys and rows just read from the database, so that reading has to
    // be complete before any row of the file is looked at.
    RowCheck check(fieldRules(), database->keys, describedInDatabase(set, database->rows));
    const std::optional<CheckedFile> checked =
        runWithProgress(platform, &form, commandText("Checking the rows..."), source.size(),
                        [&](const ImportProgress &progress) { return checkRows(source, mapping, check, progress); });
    if (!checked)
        return std::nullopt;
    const std::optional<ChosenRows> chosen = chosenRows(form, *checked);
    // The count is 0 when, for example, every row has a problem and the user keeps only rows
    // without one; nothing is written then, and no message of success follows.
    if (!chosen || chosen->count == 0)
        return std::nullopt;
    return runWithProgress(
        platform, &form, commandText("Importing the records..."), chosen->count, [&](const ImportProgress &progress) {
            return set.writeRecords(chosen->count, chosenRecords(source, mapping, *chosen), kMaxRecords, progress);
        });
}

void importChosenFile(Form1 &form, const QString &fileName)
{
    Platform &platform = form.platform();
    const std::unique_ptr<ImportSource> source =
        runWithProgress(platform, &form, commandText("Reading the file..."), QFileInfo(fileName).size(),
                        [&fileName](const ImportProgress &progress) { return openImportSource(fileName, progress); });
    if (!source)
        return;
    if (source->firstRows().rows.empty()) {
        platform.showMessage(&form, failureMessage(commandText("The file \"%1\" holds no records.").arg(fileName)));
        return;
    }
    // The mapping window opens with a proposal made by matching the file's headers with the
    // captions of the fields; the mapping is taken from it only after the user accepts.
    MappingWindow mappingWindow(source->firstRows(), matchColumns(source->headers(), windowCaptions()), &form);
    if (mappingWindow.exec() != QDialog::Accepted)
        return;
    const std::optional<std::vector<qint64>> stored = checkAndStore(form, *source, mappingWindow.mapping());
    if (!stored)
        return;
    // By now checkAndStore has returned and its loan has ended, so the record set is back with the
    // form. The new rows join it before the display is refreshed, and the message comes last.
    form.Data1().recordset().joinRecords(*stored);
    showRecordDisplay(form);
    tellImported(form, stored->size());
}

} // namespace

void importRecords(Form1 &form)
{
    form.ui.browsebtn->setEnabled(false);
    const std::optional<QString> fileName = askForImportFile(form);
    if (!fileName)
        return;
    // Both kinds of failure arrive here from whichever step threw them, after the destructors on
    // the way have given back the record set.
    try {
        importChosenFile(form, *fileName);
    } catch (const ImportError &error) {
        form.platform().showMessage(&form, failureMessage(error.message()));
    } catch (const RecordSetError &error) {
        form.platform().showMessage(&form, failureMessage(commandText("Nothing was imported."), error.message()));
    }
}

} // namespace vialdex
