#include "app/importwindow/ImportCommand.h"

#include "app/chemistry/SmilesChemistry.h"
#include "app/import/ImportFile.h"
#include "app/import/RowCheck.h"
#include "app/importwindow/MappingWindow.h"
#include "app/importwindow/ProblemsWindow.h"
#include "app/records/Captions.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/FailureMessage.h"
#include "app/records/FieldFacts.h"
#include "app/records/Form1.h"
#include "app/records/RecordLimit.h"
#include "platform/ChameleonButton.h"
#include "platform/Platform.h"

#include <QLocale>
#include <QPushButton>
#include <QSaveFile>

#include <set>

namespace vialdex {

namespace {

std::optional<QString> askForImportFile(Form1 &form)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Import");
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

// A progress view's report, called by the steps as they go.
auto reportTo(ProgressView &view)
{
    return [&view](auto done) { return view.setDone(static_cast<qint64>(done)); };
}

// The records of the database by name, CAS number and structure, read one
// row at a time; nothing when the user cancelled.
std::optional<DuplicateIndex> databaseIdentities(Form1 &form)
{
    RecordStore &set = form.Data1().recordset();
    const auto view = form.platform().showProgress(&form, QStringLiteral("Reading the database..."), set.RecordCount(),
                                                   Cancel::Offered);
    DuplicateIndex index;
    bool cancelled = false;
    set.forEachIdentity([&](const RecordIdentity &identity) {
        if (cancelled || (identity.position % 1024 == 0 && !view->setDone(identity.position))) {
            cancelled = true;
            return;
        }
        index.add(identity.name, identity.cas, identity.smiles,
                  QStringLiteral("record %1 in the database, \"%2\"").arg(identity.position + 1).arg(identity.name));
    });
    if (cancelled)
        return std::nullopt;
    return index;
}

void saveProblemList(Form1 &form, QWidget *parent, const std::vector<RowProblem> &problems)
{
    FileDialogRequest request;
    request.filter = QStringLiteral("CSV Files|*.csv");
    const std::optional<ChosenFile> chosen = form.platform().saveFileName(parent, request);
    if (!chosen || namesNoFile(chosen->fileName))
        return;
    QSaveFile file(chosen->fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(problemsCsv(problems)) < 0 || !file.commit())
        form.platform().showMessage(
            parent, failureMessage(QStringLiteral("The list of problems was not saved."), file.errorString()));
}

// The records to store after the user's choice; nothing for Cancel.
std::optional<std::vector<ChemicalRecord>> chosenRecords(Form1 &form, std::vector<ChemicalRecord> records,
                                                         const std::vector<RowProblem> &problems)
{
    if (problems.empty())
        return records;
    ProblemsWindow window(problems, records.size(), &form);
    QObject::connect(window.saveButton(), &QPushButton::clicked, &window,
                     [&form, &window, &problems] { saveProblemList(form, &window, problems); });
    window.exec();
    switch (window.choice()) {
    case ImportChoice::AllRows:
        return records;
    case ImportChoice::Cancel:
        return std::nullopt;
    case ImportChoice::RowsWithoutProblems:
        break;
    }
    std::set<std::size_t> wrong;
    for (const RowProblem &problem : problems)
        wrong.insert(problem.row);
    std::vector<ChemicalRecord> clean;
    for (std::size_t row = 0; row < records.size(); ++row)
        if (!wrong.contains(row))
            clean.push_back(std::move(records[row]));
    return clean;
}

void tellImported(Form1 &form, std::size_t count)
{
    form.platform().showMessage(&form, {QStringLiteral("%1 records were imported.")
                                            .arg(QLocale(QLocale::English).toString(static_cast<qint64>(count))),
                                        kVialdexCaption, MessageButtons::Ok, MessageIcon::Information});
}

void importChosenFile(Form1 &form, const QString &fileName)
{
    const ImportTable table = readImportFile(fileName);
    if (table.rows.empty()) {
        form.platform().showMessage(&form,
                                    failureMessage(QStringLiteral("The file \"%1\" holds no records.").arg(fileName)));
        return;
    }
    MappingWindow mappingWindow(table, matchColumns(table.headers, windowCaptions()), &form);
    if (mappingWindow.exec() != QDialog::Accepted)
        return;
    std::vector<ChemicalRecord> records = recordsOf(table, mappingWindow.mapping());

    const std::optional<DuplicateIndex> database = databaseIdentities(form);
    if (!database)
        return;
    chemistry::SmilesChemistry chemistry;
    std::optional<std::vector<RowProblem>> problems;
    {
        const auto view = form.platform().showProgress(&form, QStringLiteral("Checking the rows..."),
                                                       static_cast<qint64>(records.size()), Cancel::Offered);
        problems = checkRecords(records, fieldRules(), *database, chemistry, reportTo(*view));
    }
    if (!problems)
        return;
    const std::optional<std::vector<ChemicalRecord>> chosen = chosenRecords(form, std::move(records), *problems);
    if (!chosen || chosen->empty())
        return;
    bool stored = false;
    {
        const auto view = form.platform().showProgress(&form, QStringLiteral("Importing the records..."),
                                                       static_cast<qint64>(chosen->size()), Cancel::Offered);
        stored = form.Data1().recordset().addRecords(*chosen, kMaxRecords, reportTo(*view));
    }
    if (!stored)
        return;
    showRecordDisplay(form);
    tellImported(form, chosen->size());
}

} // namespace

void importRecords(Form1 &form)
{
    form.ui.browsebtn->setEnabled(false);
    const std::optional<QString> fileName = askForImportFile(form);
    if (!fileName)
        return;
    try {
        importChosenFile(form, *fileName);
    } catch (const ImportError &error) {
        form.platform().showMessage(&form, failureMessage(error.message()));
    } catch (const RecordSetError &error) {
        form.platform().showMessage(&form, failureMessage(QStringLiteral("Nothing was imported."), error.message()));
    }
}

} // namespace vialdex
