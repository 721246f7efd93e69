// Times the record store and the main window at 1,000, 100,000 and 1,000,000
// records, next to the sqlite3 shell doing the same queries on the same file.
//
//   vialdex_bench [--dir FOLDER] [SIZE...]
//
// Each size is built once into FOLDER (default: a folder in the temporary
// directory) and measured in a child process of its own, so that the peak
// memory it reports belongs to that size alone.
#include "app/records/store/RecordSet.h"
#include "app/records/store/TextKey.h"
#include "bench/MaintenanceBench.h"
#include "bench/RealisticRecords.h"
#include "bench/SqliteShell.h"
#include "bench/Timing.h"
#include "bench/WindowBench.h"
#include "data/DatabaseBuilder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <sys/resource.h>

#include <memory>

using namespace vialdex;
using namespace vialdex::bench;

namespace {

QTextStream out(stdout);

// A negative otherMs, the default, means there is nothing to compare with, and the ratio is left
// out. The ratio is ms over otherMs: 3 ms against 2 ms prints 1.50, so a figure above 1 means the
// other program was faster.
void row(const QString &what, double ms, double otherMs = -1, const QString &other = QStringLiteral("sqlite3"))
{
    out << QStringLiteral("  %1 %2 ms").arg(what, -58).arg(ms, 10, 'f', 3);
    if (otherMs > 0)
        out << QStringLiteral("   %1 %2 ms   ratio %3").arg(other).arg(otherMs, 9, 'f', 3).arg(ms / otherMs, 6, 'f', 2);
    out << '\n';
    // Flushed at each row, so that a figure shows as soon as it is measured.
    out.flush();
}

// Linux gives ru_maxrss in KiB, so 204800 becomes 200.
double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Makes an SQL string literal: a quote inside is doubled, so 5'-AMP becomes '5''-AMP'.
QString quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// Ties an order of RecordSet to the SQL that gives the shell the same order; change them together,
// or the ratios compare different work.
struct Order {
    const char *label;
    RecordSource source;
    const char *shellQuery;
    const char *findOrder; // how the shell finds the first match in this order
};

// Row settles ties between equal names and stays ascending in Z to A: with B in rows 1 and 2 and A
// in row 3, A to Z gives 3, 1, 2 and Z to A gives 1, 2, 3.
const Order kOrders[] = {
    {"table order", RecordSource::Table, "SELECT Row FROM DATA1_FIND", "Row"},
    {"A to Z", RecordSource::AtoZ, "SELECT Row FROM DATA1_FIND ORDER BY Name, Row", "Name, Row"},
    {"Z to A", RecordSource::ZtoA, "SELECT Row FROM DATA1_FIND ORDER BY Name DESC, Row", "Name DESC, Row"},
};

// Puts the cursor on record i of the generated table, by its unique CAS number.
void jumpToRecord(RecordSet &set, qint64 i)
{
    set.FindFirst(Column::CAS, realisticRecord(i)[Column::CAS]);
}

void jumpToRandomRecord(RecordSet &set, qint64 size)
{
    jumpToRecord(set, QRandomGenerator::global()->bounded(size));
}

// Each timed run opens the file and also reads a value, so that work put off until the first read
// would count too. The set of the run before is closed in the untimed set-up. The shell lists the
// rows of the whole order and then fetches the first record.
void measureOpening(const QString &file)
{
    for (const Order &order : kOrders) {
        std::unique_ptr<RecordSet> set;
        const double ms = medianMs(5, [&](int) {
            set = std::make_unique<RecordSet>(file, order.source);
            set->value(Column::Name);
        }, [&](int) { set.reset(); });
        set.reset();
        const double shell = shellMedianMs(
            file, QStringLiteral("%1; SELECT * FROM DATA1 WHERE rowid = (%1 LIMIT 1)").arg(order.shellQuery));
        row(QStringLiteral("open and read the first record, %1").arg(order.label), ms, shell);
    }
    // After another program wrote the file, opening checks every search key;
    // after a VACUUM that numbered the rows anew, it rebuilds them.
    const auto openAfter = [&file](const QString &what, const QString &statement) {
        // One run only, as a second open would no longer be the first after the foreign write. If
        // the shell reports failure, the row is left out.
        if (runInShell(file, statement))
            row(what, medianMs(1, [&](int) { RecordSet(file).Close(); }));
    };
    openAfter(QStringLiteral("open after another program changed a record (keys checked)"),
              QStringLiteral("UPDATE DATA1 SET Purity = Purity WHERE rowid = (SELECT max(rowid) FROM DATA1)"));
    // The delete leaves a gap in the row numbers, which VACUUM can close because DATA1 has no
    // integer primary key: rows 1, 2, 3, 4 lose 2 and can become 1, 2, 3.
    openAfter(QStringLiteral("open after a VACUUM numbered the rows anew"),
              QStringLiteral("DELETE FROM DATA1 WHERE rowid = (SELECT min(rowid) FROM DATA1) + 1; VACUUM"));
}

void measureMoves(const QString &file, qint64 size)
{
    RecordSet set(file);
    // size - 1 keeps the last generated record out of the draw, so that MoveNext has a record to
    // move to.
    const auto jump = [&](int) { jumpToRandomRecord(set, size - 1); };
    row(QStringLiteral("MoveNext with the record read"), medianMs(2000, [&](int) { set.MoveNext(); }, jump));
    row(QStringLiteral("MovePrevious with the record read"),
        medianMs(2000, [&](int) { set.MovePrevious(); }, [&](int i) { jump(i); set.MoveNext(); }));
    row(QStringLiteral("MoveFirst with the record read"), medianMs(500, [&](int) { set.MoveFirst(); }, jump));
    row(QStringLiteral("MoveLast with the record read"), medianMs(500, [&](int) { set.MoveLast(); }, jump));
}

void measureFinds(const QString &file, qint64 size)
{
    for (const Order &order : {kOrders[0], kOrders[1]}) {
        auto set = std::make_unique<RecordSet>(file, order.source);
        for (Column column : kSearchColumns) {
            const QString name = QString::fromLatin1(columnName(column));
            QString hitValue;
            const double hit = medianMs(200, [&](int) { set->FindFirst(column, hitValue); }, [&](int) {
                hitValue = realisticRecord(QRandomGenerator::global()->bounded(size))[column];
            });
            const double miss = medianMs(200, [&](int) { set->FindFirst(column, missingValue(column)); });
            const QString sample = realisticRecord(size / 2)[column];
            // Closed while the shell queries the file, and opened again below for the next column.
            set.reset();
            // The shell answers from the same indexes, for the first match
            // in the order.
            const QString shellFind = QStringLiteral("SELECT * FROM DATA1 WHERE rowid = (SELECT Row FROM DATA1_FIND "
                                                     "WHERE %1 = %3 ORDER BY %2 LIMIT 1)")
                                          .arg(name, QString::fromLatin1(order.findOrder));
            // Name and order have filled %1 and %2 of shellFind, which leaves %3 for the value.
            // The value goes through textKey because the shell compares it with the columns of
            // DATA1_FIND, not with the text in DATA1.
            row(QStringLiteral("FindFirst %1, hit, %2").arg(name, QString::fromLatin1(order.label)), hit,
                shellMedianMs(file, shellFind.arg(quoted(textKey(sample)))));
            row(QStringLiteral("FindFirst %1, miss, %2").arg(name, QString::fromLatin1(order.label)), miss,
                shellMedianMs(file, shellFind.arg(quoted(textKey(missingValue(column))))));
            set = std::make_unique<RecordSet>(file, order.source);
        }
    }
}

void measureChanges(const QString &file, qint64 size)
{
    RecordSet set(file);
    // Numbers from size on lie beyond the generated table, so the added records bring CAS numbers
    // of their own.
    qint64 next = size;
    row(QStringLiteral("AddNew + Update, stored durably"), medianMs(30, [&](int) {
        set.AddNew();
        const ChemicalRecord record = realisticRecord(next++);
        for (Column c : kAllColumns)
            set.setValue(c, record[c]);
        set.Update();
    }));
    row(QStringLiteral("Edit + Update, stored durably"), medianMs(30, [&](int i) {
        set.Edit();
        set.setValue(Column::Purity, QStringLiteral("≥ 98.%1 %").arg(i));
        // Name is also a column of DATA1_FIND, so this edit concerns the search keys as well as
        // the record.
        set.setValue(Column::Name, set.value(Column::Name) + QStringLiteral(" E"));
        set.Update();
    }, [&](int) { jumpToRandomRecord(set, size); }));
    // Each run deletes another record: distinct numbers spread over the table.
    row(QStringLiteral("Delete, stored durably"), medianMs(30, [&](int) { set.Delete(); },
                                                            [&](int i) { jumpToRecord(set, i * (size / 31)); }));
    set.Refresh(RecordSource::AtoZ);
    row(QStringLiteral("Delete in the order A to Z, stored durably"),
        medianMs(30, [&](int) { set.Delete(); }, [&](int i) { jumpToRecord(set, i * (size / 31) + 1); }));
}

// The changes come after the moves and finds, which look for generated values that edits and
// deletes take away. Each step closes its own RecordSet before the next one starts.
int measure(qint64 size, const QString &file)
{
    out << QStringLiteral("== %1 records (%2 MB file) ==\n").arg(size).arg(QFileInfo(file).size() / 1048576);
    measureOpening(file);
    measureMoves(file, size);
    measureFinds(file, size);
    measureChanges(file, size);
    measureWindow(file, size, [](const QString &what, double ms) { row(what, ms); });
    measureLongValues([](const QString &what, double ms) { row(what, ms); });
    out << QStringLiteral("  peak resident memory %1 MB\n\n").arg(peakResidentMb(), 0, 'f', 1);
    return 0;
}

// In a process of its own, so that its peak memory shows what the copies
// and the check add to a program that has opened its database.
int measureCopies(qint64 size, const QString &file)
{
    out << QStringLiteral("== %1 records: backup and Select Database ==\n").arg(size);
    // The peak never falls, so the difference printed below is the rise during measureMaintenance,
    // and zero if that stayed under the earlier mark.
    const double before = peakResidentMb();
    measureMaintenance(file,
                       [](const QString &what, double ms, double cpMs) { row(what, ms, cpMs, QStringLiteral("cp")); });
    out << QStringLiteral("  peak resident memory %1 MB, %2 MB more than at the start\n\n")
               .arg(peakResidentMb(), 0, 'f', 1)
               .arg(peakResidentMb() - before, 0, 'f', 1);
    return 0;
}

// Runs this same program again and waits without a time limit, where the default would give up
// after 30 seconds. With forwarded channels the child prints straight to the parent's output.
int runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    return child.exitCode();
}

} // namespace

int main(int argc, char *argv[])
{
    // Must precede the QApplication, which picks its platform plugin when constructed. A value the
    // user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    // These three modes are how runChild calls back into the program. A command line of --dir, a
    // folder and one size also has three arguments, but matches none of them.
    if (args.size() == 3 && args[0] == QLatin1String("--build")) {
        // Record i of the file is realisticRecord(i); the jumps and searches rely on this to know
        // what the table holds.
        createDatabaseFile(args[2], args[1].toLongLong(), realisticRecord);
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("--measure"))
        return measure(args[1].toLongLong(), args[2]);
    if (args.size() == 3 && args[0] == QLatin1String("--copies"))
        return measureCopies(args[1].toLongLong(), args[2]);

    QString folder = QDir::temp().filePath(QStringLiteral("vialdex-bench"));
    if (args.size() >= 2 && args[0] == QLatin1String("--dir")) {
        folder = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty())
        args = {QStringLiteral("1000"), QStringLiteral("100000"), QStringLiteral("1000000")};
    QDir().mkpath(folder);
    for (const QString &size : args) {
        // A file already there is used as it stands, so a change to realisticRecord shows only
        // after the old files are deleted.
        const QString pristine = QDir(folder).filePath(QStringLiteral("bench-%1.mdb").arg(size));
        if (!QFile::exists(pristine) && runChild({QStringLiteral("--build"), size, pristine}) != 0)
            return 1;
        // The measurements change records; they work on a copy.
        const QString copy = QDir(folder).filePath(QStringLiteral("Vialdex.mdb"));
        // QFile::copy does not overwrite, so the copy made for the size before must go first.
        QFile::remove(copy);
        QFile::copy(pristine, copy);
        // The copies run only if the measurements succeeded, and on the pristine file, since the
        // working copy has been changed by then.
        if (runChild({QStringLiteral("--measure"), size, copy}) != 0
            || runChild({QStringLiteral("--copies"), size, pristine}) != 0)
            return 1;
    }
    return 0;
}
