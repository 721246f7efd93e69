// The shared database under load: a private PostgreSQL server (started and
// stopped by tests/support/pg_server.sh, in a folder of its own) with a
// table of made-up records, then
//   1. each command of the window once at a time, median of many runs, as
//      the file's benchmark measures them;
//   2. a number of simulated users at once, each on a connection of its own,
//      each a loop of moves, finds, word searches, edits and adds, bounded
//      in count and time: throughput, 50th and 99th percentile times, and
//      every change accounted for against the server's records at the end
//      (each stored edit moved one row version, each add made one row, each
//      refused edit was another user's).
//   vialdex_shared_bench [--records N] [--users N] [--operations N] [--seconds N]

#include "app/shared/PgConnection.h"
#include "app/shared/SharedRecordSet.h"
#include "bench/RealisticRecords.h"
#include "bench/Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

using namespace vialdex;

namespace {

// With the defaults the load part makes at most 20 x 2,000 = 40,000 steps, fewer when the 60
// seconds run out first. The record count also sets the range from which search values are drawn
// later.
struct Settings {
    qint64 records = 1000000;
    int users = 20;
    int operations = 2000;
    int seconds = 60;
};

// Arguments are taken in pairs after the program's name, so "--users 50 --seconds 10" sets two
// fields and leaves the other defaults. A pair with an unknown name is passed over, a last name
// without a value is ignored, and text that is not a number gives 0.
Settings readSettings(const QStringList &arguments)
{
    Settings settings;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments[i];
        const int value = arguments[i + 1].toInt();
        if (name == QLatin1String("--records"))
            settings.records = value;
        else if (name == QLatin1String("--users"))
            settings.users = value;
        else if (name == QLatin1String("--operations"))
            settings.operations = value;
        else if (name == QLatin1String("--seconds"))
            settings.seconds = value;
    }
    return settings;
}

// The tests' private server in a folder of the benchmark's own: started
// here, stopped and removed at the end.
class PrivateServer {
public:
    PrivateServer()
    {
        // A temporary directory is open to its owner alone. The execute bit for others lets a
        // server that runs as another user pass through it to the pg folder inside, without
        // letting that user list it.
        QFile::setPermissions(m_parent.path(), QFile::permissions(m_parent.path()) | QFile::ExeOther);
        control(QStringLiteral("start"));
        // The bench database does not exist yet, so this connection goes to the postgres database
        // that initdb makes. The connection is a temporary and closes at the end of the statement.
        PgConnection(conninfo(QStringLiteral("postgres"))).exec("CREATE DATABASE bench");
    }
    ~PrivateServer() { control(QStringLiteral("stop")); }
    QString conninfo(const QString &database = QStringLiteral("bench")) const
    {
        // libpq takes a host that begins with a slash as the directory of a Unix socket, so the
        // folder itself is the server's address.
        return QStringLiteral("host=%1 dbname=%2 user=vialdex_admin").arg(folder(), database);
    }

    // Where the server keeps its socket; a place for the benchmark's files.
    QString folder() const { return m_parent.path() + QStringLiteral("/pg"); }

private:
    void control(const QString &action) const
    {
        // execute waits for the script to end. It gives a negative value when the script cannot be
        // started or crashes, so those cases throw just as a non-zero exit does.
        if (QProcess::execute(QStringLiteral(VIALDEX_PG_SERVER_SCRIPT), {action, folder()}) != 0)
            throw std::runtime_error("the private server did not " + action.toStdString());
    }

    // Members are destroyed after the destructor's body has run, so the server has been told to
    // stop before the directory that holds it is removed.
    QTemporaryDir m_parent;
};

// COPY's text format: backslash, tab and line ends escaped, \N for NULL.
QByteArray copyField(const QString &value)
{
    // A null string and an empty one stay different in the table: null becomes NULL, while an
    // empty value is written as a field of no characters.
    if (value.isNull())
        return QByteArrayLiteral("\\N");
    QByteArray text = value.toUtf8();
    // Backslashes must be doubled first. A tab becomes \t here; were the backslashes doubled last,
    // that would turn into \\t, which COPY reads back as a backslash and the letter t.
    text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
    return text;
}

// The records go in through psql's COPY, far quicker than a statement a
// record; the table is the one the store makes.
void fill(const QString &conninfo, const QString &folder, qint64 count)
{
    // The time printed at the end covers it all: making the tables, writing the file, COPY, and
    // the VACUUM.
    QElapsedTimer timer;
    timer.start();
    { SharedRecordSet makesTheTables(conninfo); }
    QFile data(folder + QStringLiteral("/records.tsv"));
    if (!data.open(QIODevice::WriteOnly))
        throw std::runtime_error("the records cannot be written for COPY");
    for (qint64 i = 0; i < count; ++i) {
        const ChemicalRecord record = bench::realisticRecord(i);
        QByteArray line;
        // Fields are written in index order, with a tab before each one but the first. The column
        // list built below from kAllColumns has to name the columns in this same order, or values
        // would land in the wrong columns.
        for (std::size_t c = 0; c < kColumnCount; ++c)
            line += (c ? "\t" : "") + copyField(record.values[c]);
        data.write(line + '\n');
    }
    data.close();
    QStringList columns;
    for (Column c : kAllColumns)
        columns << QString::fromLatin1(columnName(c)).toLower();
    QProcess psql;
    // \copy makes psql read the file and send it over the connection, so the server's own user
    // needs no right to read it. A table column that is not in the list gets its default.
    psql.start(QStringLiteral("/usr/bin/psql"),
               {conninfo, QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qc"),
                QStringLiteral("\\copy data1 (%1) FROM '%2'").arg(columns.join(QLatin1Char(',')), data.fileName())});
    // The -1 waits without a limit, since the default of 30 seconds could cut off a large load.
    // False here means that psql did not start.
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0)
        throw std::runtime_error("COPY failed: " + psql.readAllStandardError().toStdString());
    data.remove();
    // Planner statistics and the visibility map are brought up to date now, so the timed queries
    // do not depend on when autovacuum gets to the new table.
    PgConnection(conninfo).exec("VACUUM ANALYZE data1");
    std::printf("stored %lld records in %.1f s\n", static_cast<long long>(count), timer.elapsed() / 1000.0);
}

// ---- one command at a time ----

void singleCommands(const QString &conninfo, qint64 count)
{
    QElapsedTimer timer;
    timer.start();
    SharedRecordSet records(conninfo);
    std::printf("\nopen (the order of %lld row ids read): %.1f ms\n", static_cast<long long>(count),
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    constexpr int kRuns = 200;
    // A fixed seed draws the same positions in every run with the same record count, so two runs
    // time the same work.
    std::mt19937_64 random(7);
    // Draws from 0 to count - 11, that is 0 to 999,989 at a million records, which keeps clear of
    // the last ten. The count must be above 10 for the range to hold anything.
    const auto somewhere = [&] { return static_cast<int>(random() % static_cast<quint64>(count - 10)); };
    const auto row = [](const char *name, double ms) { std::printf("  %-40s %8.3f ms\n", name, ms); };
    std::printf("median of %d runs at %lld records:\n", kRuns, static_cast<long long>(count));
    // The set stays open through all the rows below, and each command starts from where the one
    // before left it. MovePrevious therefore has the rows MoveNext went over to walk back through.
    row("MoveNext", bench::medianMs(kRuns, [&](int) { records.MoveNext(); }));
    row("MovePrevious", bench::medianMs(kRuns, [&](int) { records.MovePrevious(); }));
    row("MoveFirst", bench::medianMs(kRuns, [&](int) { records.MoveFirst(); }));
    row("MoveLast", bench::medianMs(kRuns, [&](int) { records.MoveLast(); }));
    row("go to a position", bench::medianMs(kRuns, [&](int) { records.setAbsolutePosition(somewhere()); }));
    // The value to look for is made inside the timed call, so the figure includes the making of
    // one record.
    row("FindFirst by name", bench::medianMs(kRuns, [&](int) {
            records.FindFirst(Column::Name, bench::realisticRecord(somewhere())[Column::Name]);
        }));
    row("FindFirst by CAS number", bench::medianMs(kRuns, [&](int) {
            records.FindFirst(Column::CAS, bench::realisticRecord(somewhere())[Column::CAS]);
        }));
    row("FindFirst without a match", bench::medianMs(kRuns, [&](int) {
            records.FindFirst(Column::CAS, bench::missingValue(Column::CAS));
        }));
    row("other holder of the CAS number shown",
        bench::medianMs(kRuns, [&](int) { records.otherHolderOfCurrentValue(Column::CAS); }));
    // Each run writes a different text, so no update stores the value it has just stored. The jump
    // to a random record is passed as a separate callable, apart from the three calls being
    // measured.
    row("Edit, a value, Update", bench::medianMs(kRuns, [&](int i) {
            records.Edit();
            records.setValue(Column::Solubility, QStringLiteral("edit %1").arg(i));
            records.Update();
        }, [&](int) { records.setAbsolutePosition(somewhere()); }));
    row("AddNew, a name, Update", bench::medianMs(kRuns, [&](int i) {
            records.AddNew();
            records.setValue(Column::Name, QStringLiteral("ADDED BY THE BENCHMARK %1").arg(i));
            records.Update();
        }));
    row("Delete", bench::medianMs(kRuns, [&](int) { records.Delete(); },
                                  [&](int) { records.setAbsolutePosition(somewhere()); }));
    // This figure is a median of 20 runs and the two order reads below are medians of 5, not of
    // the number in the heading.
    row("record list: 200 rows holding a word", bench::medianMs(20, [&](int) {
            records.rowsHoldingWords(QStringLiteral("acid"), 200);
        }));
    row("record list: one record by row id", bench::medianMs(kRuns, [&](int) {
            records.recordAtRow(somewhere() + 1); // the rows were numbered from 1
        }));
    row("Sort A-Z (the whole order read again)", bench::medianMs(5, [&](int) { records.Refresh(RecordSource::AtoZ); }));
    row("Refresh in table order", bench::medianMs(5, [&](int) { records.Refresh(RecordSource::Table); }));
}

// ---- many users at once ----

enum class Step { Move, Find, Words, Edit, Add };
// The switch has no default, so a compiler can warn when a new step lacks a name. The empty string
// is reached only by a value outside the enumeration.
const char *stepName(Step step)
{
    switch (step) {
    case Step::Move: return "move";
    case Step::Find: return "find";
    case Step::Words: return "word search";
    case Step::Edit: return "edit and Update";
    case Step::Add: return "add";
    }
    return "";
}

// Each user's thread fills a tally of its own, and manyUsers adds them up once the threads have
// ended, so the counters need no lock.
struct UserTally {
    std::map<Step, std::vector<double>> times; // milliseconds
    qint64 storedEdits = 0;
    qint64 refusedEdits = 0;
    qint64 adds = 0;
    qint64 failures = 0;
};

// The record set is opened inside the user's thread, so its opening uses up part of the time
// before the shared deadline. The deadline is looked at between steps only: a step begun before it
// is finished and counted.
UserTally runUser(const QString &conninfo, int user, const Settings &settings, qint64 count,
                  std::chrono::steady_clock::time_point deadline)
{
    UserTally tally;
    SharedRecordSet records(conninfo);
    std::mt19937_64 random(static_cast<quint64>(user) + 1);
    const auto somewhere = [&] { return static_cast<int>(random() % static_cast<quint64>(records.RecordCount())); };
    for (int i = 0; i < settings.operations && std::chrono::steady_clock::now() < deadline; ++i) {
        const quint64 dice = random() % 100;
        // Shares of the steps: 55% moves, 15% finds, 5% word searches, 20% edits and 5% adds. A
        // dice of 72 fails the first two tests and is below 75, so it is a word search.
        const Step step = dice < 55 ? Step::Move : dice < 70 ? Step::Find : dice < 75 ? Step::Words
                        : dice < 95 ? Step::Edit : Step::Add;
        QElapsedTimer timer;
        timer.start();
        try {
            switch (step) {
            case Step::Move:
                // About half of the moves go one record on; the others, and those made at the end
                // of the set, jump to a random position.
                if (random() % 2 == 0 && !records.Eof())
                    records.MoveNext();
                else
                    records.setAbsolutePosition(somewhere());
                break;
            case Step::Find:
                // Drawn below the number of records loaded at the start, not below the present
                // count, because only those rows were made by realisticRecord.
                records.FindFirst(Column::CAS, bench::realisticRecord(static_cast<qint64>(random() % count))[Column::CAS]);
                break;
            case Step::Words:
                records.rowsHoldingWords(QStringLiteral("acid %1").arg(random() % 10), 200);
                break;
            case Step::Edit:
                // Moving and Edit stand outside the inner try, so an error there counts as a
                // failed step. Only an error from Update counts as a refused edit, and
                // CancelUpdate then ends the edit before the next step.
                records.setAbsolutePosition(somewhere());
                records.Edit();
                records.setValue(Column::SpecialNote, QStringLiteral("user %1, step %2").arg(user).arg(i));
                try {
                    records.Update();
                    ++tally.storedEdits;
                } catch (const RecordSetError &) {
                    ++tally.refusedEdits; // another user changed or deleted it since Edit
                    records.CancelUpdate();
                }
                break;
            case Step::Add:
                records.AddNew();
                // manyUsers counts the added rows by the start of this name; the two texts must be
                // changed together.
                records.setValue(Column::Name, QStringLiteral("ADDED BY USER %1 AT STEP %2").arg(user).arg(i));
                records.Update();
                ++tally.adds;
                break;
            }
        } catch (const RecordSetError &) {
            ++tally.failures;
        }
        // Refused and failed steps are timed too, and an edit's time includes the move to its
        // record.
        tally.times[step].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return tally;
}

// Takes a copy because nth_element reorders it. The index is rounded down: for 200 times and a
// share of 0.99 it is 0.99 x 199 = 197.01, so element 197. No times give 0.
double percentile(std::vector<double> times, double share)
{
    if (times.empty())
        return 0;
    const auto at = static_cast<std::size_t>(share * static_cast<double>(times.size() - 1));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
    return times[at];
}

// The sum of every row's version less one: how many stored updates the rows
// went through.
qint64 updatesOnRecord(PgConnection &connection)
{
    // A row at version 1 adds nothing, so new rows leave the sum as it is; coalesce turns the NULL
    // sum of an empty table into 0.
    return connection.exec("SELECT coalesce(sum(row_version - 1), 0) FROM data1").integer(0, 0);
}

bool manyUsers(const QString &conninfo, const Settings &settings, qint64 count)
{
    PgConnection check(conninfo);
    // Both starting figures are read after the single commands have edited, added and deleted
    // rows, so only the users' changes show in the differences.
    const qint64 rowsBefore = check.exec("SELECT count(*) FROM data1").integer(0, 0);
    const qint64 updatesBefore = updatesOnRecord(check);

    std::printf("\n%d users at once, each at most %d steps or %d s:\n", settings.users, settings.operations,
                settings.seconds);
    // Sized before the threads start, so that each writes to its own element and the vector never
    // moves.
    std::vector<UserTally> tallies(static_cast<std::size_t>(settings.users));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.seconds);
    QElapsedTimer timer;
    timer.start();
    {
        std::vector<std::thread> users;
        for (int user = 0; user < settings.users; ++user)
            users.emplace_back([&, user] {
                tallies[static_cast<std::size_t>(user)] = runUser(conninfo, user, settings, count, deadline);
            });
        // Joining has to come before the tallies are read and before the locals the threads refer
        // to go away.
        for (std::thread &user : users)
            user.join();
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    UserTally all;
    for (UserTally &tally : tallies) {
        for (auto &[step, times] : tally.times)
            all.times[step].insert(all.times[step].end(), times.begin(), times.end());
        all.storedEdits += tally.storedEdits;
        all.refusedEdits += tally.refusedEdits;
        all.adds += tally.adds;
        all.failures += tally.failures;
    }
    std::size_t steps = 0;
    std::vector<double> every;
    for (const auto &[step, times] : all.times) {
        steps += times.size();
        // The overall percentiles come from all times pooled together, since percentiles of the
        // separate steps cannot be averaged into them.
        every.insert(every.end(), times.begin(), times.end());
        std::printf("  %-16s %7zu steps   50%%: %7.2f ms   99%%: %7.2f ms\n", stepName(step), times.size(),
                    percentile(times, 0.5), percentile(times, 0.99));
    }
    std::printf("  %-16s %7zu steps   50%%: %7.2f ms   99%%: %7.2f ms\n", "every step", steps, percentile(every, 0.5),
                percentile(every, 0.99));
    std::printf("  throughput: %.0f steps/s over %.1f s (opening each user's order included)\n",
                static_cast<double>(steps) / seconds, seconds);

    const qint64 rowsAfter = check.exec("SELECT count(*) FROM data1").integer(0, 0);
    const qint64 updatesAfter = updatesOnRecord(check);
    const qint64 adderRows =
        check.exec("SELECT count(*) FROM data1 WHERE name LIKE 'ADDED BY USER %'").integer(0, 0);
    std::printf("  changes: %lld edits stored, %lld refused (changed by another user since Edit), %lld adds, "
                "%lld failed steps\n",
                static_cast<long long>(all.storedEdits), static_cast<long long>(all.refusedEdits),
                static_cast<long long>(all.adds), static_cast<long long>(all.failures));
    // The sums work out because no step deletes: a deleted row would take its versions and its
    // count with it. Added rows are checked both by growth and by name, so a lost row and a stray
    // one cannot cancel out.
    const bool editsKept = updatesAfter - updatesBefore == all.storedEdits;
    const bool addsKept = rowsAfter - rowsBefore == all.adds && adderRows == all.adds;
    std::printf("  accounted for: row versions moved by %lld (%s), rows added %lld (%s)\n",
                static_cast<long long>(updatesAfter - updatesBefore), editsKept ? "every stored edit" : "MISMATCH",
                static_cast<long long>(rowsAfter - rowsBefore), addsKept ? "every add" : "MISMATCH");
    // Refused edits are an expected result of users meeting on one row and do not fail the run; a
    // failed step does.
    return editsKept && addsKept && all.failures == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const Settings settings = readSettings(application.arguments());
    try {
        // Declared inside the try, so the server is stopped on success and also when a later step
        // throws, before the message is printed. fill has to come first, as it makes the table the
        // others use.
        PrivateServer server;
        fill(server.conninfo(), server.folder(), settings.records);
        singleCommands(server.conninfo(), settings.records);
        return manyUsers(server.conninfo(), settings, settings.records) ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vialdex_shared_bench: %s\n", e.what());
        return 1;
    }
}
