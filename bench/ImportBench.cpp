// The import benchmark: a program of its own, run by hand.
//
//   vialdex_import_bench [csv rows] [sd molecules]   (0 molecules: no SD file)
//   vialdex_import_bench --write-files <folder> [csv rows] [sd molecules]
//   vialdex_import_bench --import <file> <database>
//
// The second form only writes lab.csv, lab.sdf and an empty database,
// empty.mdb, into the folder, and the third imports one file into a copy of
// it, so that a profiler can watch one step alone.
//
// Writes a CSV file of a lab's records (see labRecord) and imports it into
// an empty database the way File > Database > Import... does (the file read
// to check every row against the database and itself, then read again to
// store every row with its keys, text index and structure data in one
// transaction), beside
// the sqlite3 shell's .import of the same file into a bare table; then an
// SD file, read by the program's reader and by RDKit's own Python reader to
// SMILES, and imported whole. Each step runs in a process of its own, so
// that its peak memory is its own.
#include "app/export/RecordFiles.h"
#include "app/import/ImportFile.h"
#include "app/import/ImportSteps.h"
#include "app/records/store/RecordSet.h"
#include "app/structures/StructureTable.h"
#include "bench/ChildRun.h"
#include "bench/RealisticRecords.h"
#include "data/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

using namespace vialdex;
using bench::Measured;
using bench::runMeasured;

namespace {

QTextStream out(stdout);

// A valid EC number near n: its check digit is the sum of its first six
// digits, each times its place, modulo 11 (never 10).
QString ecNumber(qint64 n)
{
    for (;; ++n) {
        const QString digits = QString::number(200000 + n % 700000);
        int sum = 0;
        for (int k = 0; k < 6; ++k)
            sum += digits.at(k).digitValue() * (k + 1);
        if (sum % 11 < 10)
            return QStringLiteral("%1-%2-%3").arg(digits.left(3), digits.mid(3)).arg(sum % 11);
    }
}

// A row of a lab's file: the realistic record with a structure of its own,
// whose formula and weight agree with it, and a valid EC number; one row
// in a hundred has a wrong CAS check digit and one in two hundred the name
// of the row before, so that the check has something to list. The
// structure is a chain of carbon runs joined by oxygens, the runs' lengths
// spelling the row number in base 3, so that no two rows share one.
ChemicalRecord labRecord(qint64 i)
{
    ChemicalRecord r = bench::realisticRecord(i);
    QString smiles;
    int carbons = 0;
    int oxygens = 0;
    for (qint64 rest = i, place = 0; place < 13; ++place, rest /= 3) {
        const int run = 1 + static_cast<int>(rest % 3);
        smiles += QString(run, QLatin1Char('C')) + QLatin1Char('O');
        carbons += run;
        ++oxygens;
    }
    const int hydrogens = 2 * carbons + 2; // saturated, without rings
    r[Column::SMILES] = smiles;
    r[Column::MolFormula] = QStringLiteral("C%1H%2O%3").arg(carbons).arg(hydrogens).arg(oxygens);
    r[Column::MolWeight] = QString::number(carbons * 12.011 + hydrogens * 1.008 + oxygens * 15.999, 'f', 2);
    r[Column::EC] = ecNumber(i);
    if (i % 100 == 99) {
        QString &cas = r[Column::CAS];
        cas.back() = QChar(u'0' + (cas.back().digitValue() + 1) % 10);
    }
    if (i % 200 == 150)
        r[Column::Name] = bench::realisticRecord(i - 1)[Column::Name];
    return r;
}

// Records made one at a time, so that writing the files holds none.
RecordFeed madeUpRecords(qint64 count)
{
    return [count](const RecordVisitor &visit) {
        for (qint64 i = 0; i < count; ++i)
            if (!visit(labRecord(i)))
                return false;
        return true;
    };
}

// The processor time of this process so far, on every core.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The import as the command does it, without its windows: the file read
// twice, to check it and to store every row.
int importFile(const QString &file, const QString &database)
{
    structures::registerStructureTable(); // as the program keeps it
    QElapsedTimer step;
    step.start();
    const double atStart = processorSeconds();
    const std::unique_ptr<ImportSource> source = openImportSource(file);
    const ColumnMapping mapping = matchColumns(source->headers(), {});
    RecordSet set(database);
    const std::optional<DatabaseIdentities> identities = databaseIdentities(set, {});
    RowCheck check(FieldRules{}, identities->keys, describedInDatabase(set, identities->rows));
    const std::optional<CheckedFile> checked = checkRows(*source, mapping, check, {});
    const double checking = static_cast<double>(step.restart()) / 1000.0;
    const double checkingProcessor = processorSeconds() - atStart;
    const ChosenRows chosen = everyRow(*checked);
    const bool stored = set.addRecords(chosen.count, chosenRecords(*source, mapping, chosen), 1000000);
    out << QStringLiteral("    read and check %1 s (%2 s of processor time; %3 problems in %4 rows), "
                          "store %5 s (%6 s)\n")
               .arg(checking, 0, 'f', 2)
               .arg(checkingProcessor, 0, 'f', 2)
               .arg(checked->problems.size())
               .arg(checked->rowCount)
               .arg(static_cast<double>(step.elapsed()) / 1000.0, 0, 'f', 2)
               .arg(processorSeconds() - atStart - checkingProcessor, 0, 'f', 2);
    out.flush();
    return stored ? 0 : 1;
}

int readSd(const QString &sd)
{
    qint64 molecules = 0;
    openImportSource(sd)->readRows([&molecules](RowBatch &rows) {
        molecules += static_cast<qint64>(rows.size());
        return true;
    });
    return molecules > 0 ? 0 : 1;
}

void row(const QString &what, const Measured &m, double floorSeconds)
{
    out << QStringLiteral("  %1 %2 s (%3 s of processor time)  %4 MB  ratio %5%6\n")
               .arg(what, -34)
               .arg(m.seconds, 8, 'f', 2)
               .arg(m.cpuSeconds, 7, 'f', 2)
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
    if (args.value(1) == QLatin1String("--import"))
        return importFile(args.value(2), args.value(3));
    if (args.value(1) == QLatin1String("--read-sd"))
        return readSd(args.value(2));

    const bool onlyFiles = args.value(1) == QLatin1String("--write-files");
    const int counts = onlyFiles ? 3 : 1;
    const qint64 csvRows = args.value(counts, QStringLiteral("1000000")).toLongLong();
    const qint64 sdMolecules = args.value(counts + 1, QStringLiteral("100000")).toLongLong();
    QTemporaryDir temporary;
    const QDir dir(onlyFiles ? args.value(2) : temporary.path());
    const QString csv = dir.filePath(QStringLiteral("lab.csv"));
    const QString sd = dir.filePath(QStringLiteral("lab.sdf"));
    exportRecordFile(csv, RecordFileFormat::Csv, madeUpRecords(csvRows));
    exportRecordFile(sd, RecordFileFormat::Sd, madeUpRecords(sdMolecules));
    if (onlyFiles) {
        createDatabaseFile(dir.filePath(QStringLiteral("empty.mdb")), {});
        return 0;
    }

    out << QStringLiteral("CSV import, %1 rows into an empty database\n").arg(csvRows);
    const QString bare = dir.filePath(QStringLiteral("bare.db"));
    const Measured floor =
        runMeasured(QStringLiteral("/usr/bin/sqlite3"),
                    {bare, QStringLiteral(".mode csv"), QStringLiteral(".import %1 DATA1").arg(csv)});
    row(QStringLiteral("sqlite3 .import, bare table"), floor, floor.seconds);
    const QString database = dir.filePath(QStringLiteral("Vialdex.mdb"));
    createDatabaseFile(database, {});
    row(QStringLiteral("Vialdex: read, check, store, keys"),
        runMeasured(app.applicationFilePath(), {QStringLiteral("--import"), csv, database}), floor.seconds);

    if (sdMolecules == 0)
        return 0;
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
    const QString sdDatabase = dir.filePath(QStringLiteral("VialdexSd.mdb"));
    createDatabaseFile(sdDatabase, {});
    row(QStringLiteral("Vialdex: read, check, store, keys"),
        runMeasured(app.applicationFilePath(), {QStringLiteral("--import"), sd, sdDatabase}), rdkit.seconds);
    return 0;
}
