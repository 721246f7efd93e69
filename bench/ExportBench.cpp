// Times the whole-table export: 65,535 records to an Excel 97-2003 workbook
// and 1,000,000 records to an Excel workbook (.xlsx), next to the same rows
// written by Perl's Spreadsheet::WriteExcel and Python's xlsxwriter (in its
// constant-memory mode), as ratios, with the peak memory of each.
//
//   vialdex_export_bench [--dir FOLDER] [--xls-rows N] [--xlsx-rows N]
//
// Every writer runs in a process of its own, so that its peak memory is its
// own. The rows are realisticRecord(0 ...); the other writers read them from
// a tab-separated file written before the timing, and pay for reading it as
// the program pays for making them.
#include "RealisticRecords.h"
#include "export/WorkbookExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <vector>

extern char **environ;

using namespace vialdex;
using namespace vialdex::bench;

namespace {

QTextStream out(stdout);

const QString kPerl = QStringLiteral("/usr/bin/perl");
const QString kPython = QStringLiteral("/usr/bin/python3");

struct Measured {
    double seconds = 0;
    double peakMb = 0;
    bool ok = false;
};

// Runs the program to its end; its wall time and peak resident memory.
Measured runMeasured(const QString &program, const QStringList &arguments)
{
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        storage.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measured measured;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return measured;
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
    const WorkbookFormat chosen = format == QLatin1String("xlsx") ? WorkbookFormat::Xlsx : WorkbookFormat::Xls;
    return exportWorkbook(path, chosen, rows, feed, [](qint64) { return true; }) == ExportOutcome::Written ? 0 : 1;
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

void report(const QString &what, const Measured &ours, const Measured &theirs, const QString &theirName,
            const QString &goal, bool met)
{
    const auto line = [](const QString &name, const Measured &m) {
        return QStringLiteral("  %1 %2 s   peak %3 MB%4\n")
            .arg(name, -44)
            .arg(m.seconds, 9, 'f', 2)
            .arg(m.peakMb, 7, 'f', 1)
            .arg(m.ok ? QString() : QStringLiteral("   FAILED"));
    };
    out << what << '\n' << line(QStringLiteral("Vialdex"), ours) << line(theirName, theirs);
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

    const QString self = QCoreApplication::applicationFilePath();
    const Measured xls = runMeasured(self, {QStringLiteral("--child"), QStringLiteral("xls"), QString::number(xlsRows),
                                            dir.filePath(QStringLiteral("bench-vialdex.xls"))});
    const Measured perl = runMeasured(kPerl, {script("writeexcel_bench.pl"), rows, QString::number(xlsRows),
                                              dir.filePath(QStringLiteral("bench-writeexcel.xls"))});
    report(QStringLiteral("%1 records to an Excel 97-2003 workbook (.xls)").arg(xlsRows), xls, perl,
           QStringLiteral("Perl Spreadsheet::WriteExcel"), QStringLiteral("ratio <= 0.5, peak < 200 MB"),
           xls.ok && perl.ok && xls.seconds * 2 <= perl.seconds && xls.peakMb < 200);

    const Measured xlsx = runMeasured(self, {QStringLiteral("--child"), QStringLiteral("xlsx"),
                                             QString::number(xlsxRows), dir.filePath(QStringLiteral("bench-vialdex.xlsx"))});
    const Measured python = runMeasured(kPython, {script("xlsxwriter_bench.py"), rows, QString::number(xlsxRows),
                                                  dir.filePath(QStringLiteral("bench-xlsxwriter.xlsx"))});
    report(QStringLiteral("%1 records to an Excel workbook (.xlsx)").arg(xlsxRows), xlsx, python,
           QStringLiteral("Python xlsxwriter"), QStringLiteral("ratio <= 1, peak < 200 MB"),
           xlsx.ok && python.ok && xlsx.seconds <= python.seconds && xlsx.peakMb < 200);

    for (const QString &name : dir.entryList({QStringLiteral("bench-*")}, QDir::Files))
        out << QStringLiteral("  %1 %2 MB\n").arg(name, -28).arg(QFileInfo(dir.filePath(name)).size() / 1e6, 8, 'f', 1);
    return 0;
}
