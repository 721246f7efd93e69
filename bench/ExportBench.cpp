// Times the whole-table export: 65,535 records to an Excel 97-2003 workbook
// and 1,000,000 records to an Excel workbook (.xlsx), next to the same rows
// written by Perl's Spreadsheet::WriteExcel and Python's xlsxwriter (in its
// constant-memory mode), as ratios, with the peak memory of each. Each size
// is exported twice by the program: from rows made on the fly, which times
// the writers alone, and from a database file of those records read through
// the record store (RecordSet::forEachRecord), as the Entire Database
// command reads them.
//
//   vialdex_export_bench [--dir FOLDER] [--xls-rows N] [--xlsx-rows N]
//
// Every writer runs in a process of its own, so that its peak memory is its
// own. The rows are realisticRecord(0 ...); the other writers read them from
// a tab-separated file written before the timing, and pay for reading it as
// the program pays for making or reading them. The database files are built
// once and kept in FOLDER as store-N.mdb.
#include "app/export/WorkbookExport.h"
#include "app/records/store/RecordSet.h"
#include "bench/ChildRun.h"
#include "bench/RealisticRecords.h"
#include "data/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>

using namespace vialdex;
using namespace vialdex::bench;

namespace {

QTextStream out(stdout);

const QString kPerl = QStringLiteral("/usr/bin/perl");
const QString kPython = QStringLiteral("/usr/bin/python3");

WorkbookFormat formatNamed(const QString &format)
{
    return format == QLatin1String("xlsx") ? WorkbookFormat::Xlsx : WorkbookFormat::Xls;
}

// The child's work: one export of the realistic records.
int exportChild(const QString &format, qint64 rows, const QString &path)
{
    const RecordFeed feed = [rows](const RecordVisitor &visit) {
        for (qint64 i = 0; i < rows; ++i) {
            if (!visit(realisticRecord(i)))
                return false;
        }
        return true;
    };
    return exportWorkbook(path, formatNamed(format), rows, feed, [](qint64) { return true; }) == ExportOutcome::Written
               ? 0
               : 1;
}

// The child's work: one export of a database file's records, read as the
// window reads them: through the record set, in table order. Prints how the
// time divides between opening the record set and the export.
int exportStoreChild(const QString &format, const QString &database, const QString &path)
{
    const auto start = std::chrono::steady_clock::now();
    const RecordSet records(database);
    const auto opened = std::chrono::steady_clock::now();
    const RecordFeed feed = [&records](const RecordVisitor &visit) { return records.forEachRecord(visit); };
    const ExportOutcome outcome =
        exportWorkbook(path, formatNamed(format), records.RecordCount(), feed, [](qint64) { return true; });
    const auto done = std::chrono::steady_clock::now();
    out << QStringLiteral("  (record store: opening %1 s, reading and writing %2 s)\n")
               .arg(std::chrono::duration<double>(opened - start).count(), 0, 'f', 2)
               .arg(std::chrono::duration<double>(done - opened).count(), 0, 'f', 2);
    out.flush();
    return outcome == ExportOutcome::Written ? 0 : 1;
}

// A database file of the first rows realistic records, built once, in a
// process of its own: the memory it takes would otherwise count in the peak
// of every process started later (a new process starts out with the peak of
// the one it was started from).
QString storeFile(const QDir &dir, qint64 rows)
{
    const QString path = dir.filePath(QStringLiteral("store-%1.mdb").arg(rows));
    if (QFile::exists(path))
        return path;
    out << QStringLiteral("Building %1 ...\n").arg(path);
    out.flush();
    const QString building = path + QStringLiteral(".part");
    if (!runMeasured(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--build"), QString::number(rows), building})
             .ok ||
        !QFile::rename(building, path))
        qFatal("cannot build %s", qPrintable(path));
    return path;
}

// The rows for the other writers: a header line, then one line per record,
// values separated by tabs (realistic records hold no tabs or line breaks).
void writeRows(const QString &path, qint64 rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QStringList header;
    for (Column column : kAllColumns)
        header << QString::fromLatin1(columnName(column));
    file.write(header.join(QLatin1Char('\t')).toUtf8() + '\n');
    for (qint64 i = 0; i < rows; ++i) {
        const ChemicalRecord record = realisticRecord(i);
        file.write(QStringList(record.values.begin(), record.values.end()).join(QLatin1Char('\t')).toUtf8() + '\n');
    }
}

QString script(const char *name) { return QStringLiteral(VIALDEX_BENCH_DIR "/") + QLatin1String(name); }

// Printed before the work it names, so that what its process prints
// follows it.
void heading(const QString &what)
{
    out << what << '\n';
    out.flush();
}

void report(const Measured &ours, const Measured &theirs, const QString &theirName, const QString &goal, bool met)
{
    const auto line = [](const QString &name, const Measured &m) {
        return QStringLiteral("  %1 %2 s   peak %3 MB%4\n")
            .arg(name, -44)
            .arg(m.seconds, 9, 'f', 2)
            .arg(m.peakMb, 7, 'f', 1)
            .arg(m.ok ? QString() : QStringLiteral("   FAILED"));
    };
    out << line(QStringLiteral("Vialdex"), ours) << line(theirName, theirs);
    out << QStringLiteral("  ratio (Vialdex time / %1 time) %2   goal: %3 -> %4\n\n")
               .arg(theirName)
               .arg(ours.seconds / theirs.seconds, 0, 'f', 3)
               .arg(goal, met ? QStringLiteral("met") : QStringLiteral("NOT met"));
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--child"))
        return exportChild(args.value(1), args.value(2).toLongLong(), args.value(3));
    if (args.value(0) == QLatin1String("--build")) {
        createDatabaseFile(args.value(2), args.value(1).toLongLong(), realisticRecord);
        return 0;
    }
    if (args.value(0) == QLatin1String("--store-child"))
        return exportStoreChild(args.value(1), args.value(2), args.value(3));

    QString folder;
    qint64 xlsRows = kMaxXlsRecords;
    qint64 xlsxRows = 1000000;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--dir"))
            folder = args[i + 1];
        else if (args[i] == QLatin1String("--xls-rows"))
            xlsRows = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--xlsx-rows"))
            xlsxRows = args[i + 1].toLongLong();
    }
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    for (const QString &name : dir.entryList({QStringLiteral("bench-*")}, QDir::Files))
        dir.remove(name);

    const QString rows = dir.filePath(QStringLiteral("bench-rows.tsv"));
    out << "Writing the rows for the other writers ...\n\n";
    out.flush();
    writeRows(rows, std::max(xlsRows, xlsxRows));

    const QString xlsStore = storeFile(dir, xlsRows);
    const QString xlsxStore = storeFile(dir, xlsxRows);
    out << '\n';

    const QString self = QCoreApplication::applicationFilePath();
    heading(QStringLiteral("%1 records to an Excel 97-2003 workbook (.xls)").arg(xlsRows));
    const Measured xls = runMeasured(self, {QStringLiteral("--child"), QStringLiteral("xls"), QString::number(xlsRows),
                                            dir.filePath(QStringLiteral("bench-vialdex.xls"))});
    const Measured perl = runMeasured(kPerl, {script("writeexcel_bench.pl"), rows, QString::number(xlsRows),
                                              dir.filePath(QStringLiteral("bench-writeexcel.xls"))});
    report(xls, perl, QStringLiteral("Perl Spreadsheet::WriteExcel"), QStringLiteral("ratio <= 0.5, peak < 200 MB"),
           xls.ok && perl.ok && xls.seconds * 2 <= perl.seconds && xls.peakMb < 200);
    heading(QStringLiteral("%1 records from the record store to an Excel 97-2003 workbook (.xls)").arg(xlsRows));
    const Measured xlsFromStore = runMeasured(self, {QStringLiteral("--store-child"), QStringLiteral("xls"), xlsStore,
                                                     dir.filePath(QStringLiteral("bench-store.xls"))});
    report(xlsFromStore, perl, QStringLiteral("Perl Spreadsheet::WriteExcel"),
           QStringLiteral("ratio <= 0.5, peak < 200 MB"),
           xlsFromStore.ok && perl.ok && xlsFromStore.seconds * 2 <= perl.seconds && xlsFromStore.peakMb < 200);

    heading(QStringLiteral("%1 records to an Excel workbook (.xlsx)").arg(xlsxRows));
    const Measured xlsx =
        runMeasured(self, {QStringLiteral("--child"), QStringLiteral("xlsx"), QString::number(xlsxRows),
                           dir.filePath(QStringLiteral("bench-vialdex.xlsx"))});
    const Measured python = runMeasured(kPython, {script("xlsxwriter_bench.py"), rows, QString::number(xlsxRows),
                                                  dir.filePath(QStringLiteral("bench-xlsxwriter.xlsx"))});
    report(xlsx, python, QStringLiteral("Python xlsxwriter"), QStringLiteral("ratio <= 1, peak < 200 MB"),
           xlsx.ok && python.ok && xlsx.seconds <= python.seconds && xlsx.peakMb < 200);
    heading(QStringLiteral("%1 records from the record store to an Excel workbook (.xlsx)").arg(xlsxRows));
    const Measured xlsxFromStore = runMeasured(self, {QStringLiteral("--store-child"), QStringLiteral("xlsx"),
                                                      xlsxStore, dir.filePath(QStringLiteral("bench-store.xlsx"))});
    report(xlsxFromStore, python, QStringLiteral("Python xlsxwriter"), QStringLiteral("ratio <= 1, peak < 200 MB"),
           xlsxFromStore.ok && python.ok && xlsxFromStore.seconds <= python.seconds && xlsxFromStore.peakMb < 200);

    for (const QString &name : dir.entryList({QStringLiteral("bench-*")}, QDir::Files))
        out << QStringLiteral("  %1 %2 MB\n").arg(name, -28).arg(QFileInfo(dir.filePath(name)).size() / 1e6, 8, 'f', 1);
    return 0;
}
