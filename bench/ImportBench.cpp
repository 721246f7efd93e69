// The import benchmark: a program of its own, run by hand.
//
//   vialdex_import_bench [csv rows] [sd molecules]
//
// Writes a CSV file of realistic records and imports it into an empty
// database the way File > Database > Import... does (read, check with the
// database's names and keys, one-transaction store with keys), beside the
// sqlite3 shell's .import of the same file into a bare table; then an SD
// file, read by the program's reader and by RDKit's own Python reader to
// SMILES. Each step runs in a process of its own, so that its peak memory
// is its own.
#include "app/chemistry/SmilesChemistry.h"
#include "app/export/RecordFiles.h"
#include "app/import/ColumnMatch.h"
#include "app/import/DelimitedText.h"
#include "app/import/RowCheck.h"
#include "app/import/SdFile.h"
#include "app/records/store/RecordSet.h"
#include "bench/ChildRun.h"
#include "bench/RealisticRecords.h"
#include "data/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace vialdex;
using bench::Measured;
using bench::runMeasured;

namespace {

QTextStream out(stdout);

// Records made one at a time, so that writing the files holds none.
RecordFeed madeUpRecords(qint64 count)
{
    return [count](const RecordVisitor &visit) {
        for (qint64 i = 0; i < count; ++i)
            if (!visit(bench::realisticRecord(i)))
                return false;
        return true;
    };
}

// The import as the command does it, without its windows.
int importCsv(const QString &csv, const QString &database)
{
    const ImportTable table = readDelimitedFile(csv);
    const std::vector<ChemicalRecord> records = recordsOf(table, matchColumns(table.headers, {}));
    RecordSet set(database);
    DuplicateIndex known;
    set.forEachIdentity([&known](const RecordIdentity &identity) {
        known.add(identity.name, identity.cas, identity.smiles, QString::number(identity.position));
    });
    chemistry::SmilesChemistry chemistry;
    const auto problems = checkRecords(records, FieldRules{}, known, chemistry);
    set.addRecords(records, 1000000);
    return problems ? 0 : 1;
}

int readSd(const QString &sd)
{
    return readSdFile(sd).rows.empty() ? 1 : 0;
}

void row(const QString &what, const Measured &m, double floorSeconds)
{
    out << QStringLiteral("  %1 %2 s  %3 MB  ratio %4%5\n")
               .arg(what, -34)
               .arg(m.seconds, 8, 'f', 2)
               .arg(m.peakMb, 7, 'f', 0)
               .arg(floorSeconds > 0 ? m.seconds / floorSeconds : 0.0, 6, 'f', 2)
               .arg(m.ok ? QString() : QStringLiteral("  FAILED"));
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--import-csv"))
        return importCsv(args.value(2), args.value(3));
    if (args.value(1) == QLatin1String("--read-sd"))
        return readSd(args.value(2));

    const qint64 csvRows = args.value(1, QStringLiteral("1000000")).toLongLong();
    const qint64 sdMolecules = args.value(2, QStringLiteral("100000")).toLongLong();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("lab.csv"));
    const QString sd = dir.filePath(QStringLiteral("lab.sdf"));
    exportRecordFile(csv, RecordFileFormat::Csv, madeUpRecords(csvRows));
    exportRecordFile(sd, RecordFileFormat::Sd, madeUpRecords(sdMolecules));

    out << QStringLiteral("CSV import, %1 rows into an empty database\n").arg(csvRows);
    const QString bare = dir.filePath(QStringLiteral("bare.db"));
    const Measured floor =
        runMeasured(QStringLiteral("/usr/bin/sqlite3"),
                    {bare, QStringLiteral(".mode csv"), QStringLiteral(".import %1 DATA1").arg(csv)});
    row(QStringLiteral("sqlite3 .import, bare table"), floor, floor.seconds);
    const QString database = dir.filePath(QStringLiteral("Vialdex.mdb"));
    createDatabaseFile(database, {});
    row(QStringLiteral("Vialdex: read, check, store, keys"),
        runMeasured(app.applicationFilePath(), {QStringLiteral("--import-csv"), csv, database}), floor.seconds);

    out << QStringLiteral("SD file, %1 molecules read to SMILES\n").arg(sdMolecules);
    const Measured rdkit = runMeasured(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys\nfrom rdkit import Chem\nn=0\nfor m in Chem.ForwardSDMolSupplier(open(sys.argv[1],'rb')):\n"
             "    n+=1\n    s=Chem.MolToSmiles(m) if m else ''\n"),
         sd});
    row(QStringLiteral("RDKit's Python reader"), rdkit, rdkit.seconds);
    row(QStringLiteral("Vialdex's SD reader"),
        runMeasured(app.applicationFilePath(), {QStringLiteral("--read-sd"), sd}), rdkit.seconds);
    return 0;
}
