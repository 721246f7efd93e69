// Search by structure at a million records, next to PostgreSQL 15 with the
// RDKit cartridge on the same molecules, in one run.
//
//   vialdex_structure_bench [--no-postgres] [--dir FOLDER] [SIZE]   (default 1,000,000)
//
// --dir keeps the database and the molecules in FOLDER (default: a folder
// in the temporary directory, removed at the end).
// Makes SIZE molecules with a fixed seed (and prints their size
// distribution), stores them as records, times the building of the
// structure table at the first open and its size, then measures Exact,
// Similar (0.7) and five Substructure queries in a child process of its own,
// whose peak memory is that of the record store with the structure search
// alone. The cartridge runs in a private server (initdb, pg_ctl) on a Unix
// socket in a temporary folder, as the user postgres, with GiST indexes on
// the molecules and their Morgan fingerprints; each of its figures is
// printed beside the program's with the ratio.
#include "app/records/store/RecordSet.h"
#include "app/structures/StructureTable.h"
#include "bench/MoleculeGenerator.h"
#include "data/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <SQLiteCpp/SQLiteCpp.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

using namespace vialdex;
using namespace vialdex::bench;
using namespace vialdex::structures;

namespace {

// The report of the parent process. The stream buffers, so functions flush it after finished parts
// to let progress show during long steps; the measuring child writes through a stream of its own.
QTextStream out(stdout);

// The same seed and size give the same molecules, so the figures of two runs can be compared.
constexpr std::uint64_t kSeed = 25;
constexpr int kRuns = 3;
// A query that takes longer is timed once.
constexpr double kLongQueryMs = 2000;

// The code goes both to the program's search and to the cartridge, and the other text is only a
// label. A query's index in the array below names its figure ("sub0" is the first), so parent and
// child must number the same array.
struct NamedQuery {
    const char *what;
    const char *code;
};
// The substructure query set.
constexpr NamedQuery kSubstructures[] = {
    {"ring with substituent", "c1ccccc1Cl"},
    {"functional group (carboxylic acid)", "C(=O)[OH]"},
    {"heteroaromatic (pyridine ring)", "c1ccncc1"},
    {"charged group (ammonium)", "[NX4+]"},
    {"rare (selenium)", "[Se]"},
};

// Sorts its own copy. With an even number of values the upper of the two middle ones is taken: 1,
// 2, 3, 4 gives 3. No values give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The process's own peak (VmHWM): getrusage's ru_maxrss keeps, across the
// exec, the size of the parent that started it, which holds the molecules.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of 0, so the text is read whole and then split. A line
    // "VmHWM: 204800 kB" leaves "204800" after the cut and gives 200 MB; 0 means the figure could
    // not be read.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Every n-th molecule of the set, for the Exact and Similar queries; read
// line by line, so that the searching process's peak memory is not the
// list's.
std::vector<QString> sampleQueries(const QString &smilesFile, int count)
{
    QFile file(smilesFile);
    file.open(QIODevice::ReadOnly);
    std::size_t lines = 0;
    // readLine keeps the line end, so a blank line still holds a character and only the end of the
    // file gives an empty result.
    while (!file.readLine().isEmpty())
        ++lines;
    const std::size_t step = std::max<std::size_t>(1, lines / static_cast<std::size_t>(count));
    file.seek(0);
    std::vector<QString> chosen;
    for (std::size_t line = 0; line < lines && chosen.size() < static_cast<std::size_t>(count); ++line) {
        const QByteArray text = file.readLine();
        // The remainder looked for must be smaller than the step to occur at all: a step of 3 uses
        // 2 instead of 7, and a step of 1 uses 0. What follows the first tab is the molecule; the
        // number before it is dropped.
        if (line % step == std::min<std::size_t>(7, step - 1))
            chosen.push_back(QString::fromUtf8(text).section(QLatin1Char('\t'), 1).trimmed());
    }
    return chosen;
}

// ---- The program's side: run in a child process of its own ----

struct SearchOutcome {
    // All three stay 0 when the query cannot be prepared. Exact searches leave candidates at 0, as
    // they do not go through the search that counts them.
    double ms = 0;
    std::size_t hits = 0;
    std::size_t candidates = 0;
};

// Preparing the query is part of the measured time. Exact is answered directly by a call; the
// other kinds report through callbacks, so this function waits for their end to give one time for
// the whole search.
SearchOutcome timedSearch(StructureTable &table, const QString &code, StructureSearchKind kind)
{
    QElapsedTimer timer;
    timer.start();
    auto prepared = StructureQuery::prepare(code, kind, 0.7);
    // prepare gives a QString in place of a query when it cannot use the code; the outcome is then
    // all zeros.
    if (std::holds_alternative<QString>(prepared))
        return {};
    StructureQuery query = std::get<StructureQuery>(std::move(prepared));
    if (kind == StructureSearchKind::Exact) {
        const std::size_t hits = table.exactRows(query).size();
        return {static_cast<double>(timer.nsecsElapsed()) / 1e6, hits};
    }
    std::mutex mutex;
    std::condition_variable endedSignal;
    bool ended = false;
    std::size_t hits = 0;
    // The callbacks refer to the locals above, so the function must not return before the end is
    // signalled. The mutex guards both the hit count and the flag, as the callbacks may come from
    // another thread.
    const auto search = table.search(
        std::move(query),
        {[&](std::vector<StructureHit> found) {
             const std::lock_guard lock(mutex);
             hits += found.size();
         },
         [&](SearchEnd) {
             const std::lock_guard lock(mutex);
             ended = true;
             // Notifying with the mutex held keeps the waiting function from returning, and so
             // from destroying the condition variable, while it is still being signalled.
             endedSignal.notify_all();
         }},
        std::chrono::minutes(10));
    std::unique_lock lock(mutex);
    // The condition covers a search that ended before the wait began as well as a wake-up without
    // a signal.
    endedSignal.wait(lock, [&] { return ended; });
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, hits, search->candidates()};
}

// Prints "FIGURE name ms hits" lines for the parent.
int measureSearches(const QString &database, const QString &smilesFile)
{
    // The structure table has to be registered before the record set is opened, since the table is
    // then taken from that open record set.
    registerStructureTable();
    QElapsedTimer timer;
    timer.start();
    RecordSet records(database);
    StructureTable &table = *StructureTable::of(records);
    QTextStream figures(stdout);
    // Each line has four parts parted by single spaces, and the parent ignores lines of another
    // shape, so a figure's name must not contain a space. Here the last part carries the number of
    // molecules read instead of hits.
    figures << "FIGURE open " << static_cast<double>(timer.nsecsElapsed()) / 1e6 << " " << table.readableCount()
            << "\n";
    // The peak never falls, so this value has to be taken before the first search; memory figures
    // travel in the place of the milliseconds.
    figures << "FIGURE openpeak " << peakResidentMb() << " 0\n";
    const auto report = [&figures](const QString &name, StructureTable &in, const QString &code,
                                   StructureSearchKind kind) {
        std::vector<double> times;
        SearchOutcome outcome;
        // A run above 2,000 ms ends the loop, so a slow query has one time and a quick one the
        // median of three. The hits and candidates printed are those of the last run.
        for (int run = 0; run < kRuns; ++run) {
            outcome = timedSearch(in, code, kind);
            times.push_back(outcome.ms);
            if (outcome.ms > kLongQueryMs)
                break;
        }
        figures << "FIGURE " << name << " " << median(times) << " " << outcome.hits << "\n";
        // The candidates get a line of their own under a longer name, such as "sub0candidates",
        // with the count in the place of the hits so that the parent's reading fits it unchanged.
        if (kind == StructureSearchKind::Substructure)
            figures << "FIGURE " << name << "candidates 0 " << outcome.candidates << "\n";
        figures.flush();
    };
    const std::vector<QString> samples = sampleQueries(smilesFile, 10);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        report(QStringLiteral("exact%1").arg(i), table, samples[i], StructureSearchKind::Exact);
        report(QStringLiteral("similar%1").arg(i), table, samples[i], StructureSearchKind::Similar);
    }
    for (std::size_t i = 0; i < std::size(kSubstructures); ++i)
        report(QStringLiteral("sub%1").arg(i), table, QString::fromLatin1(kSubstructures[i].code),
               StructureSearchKind::Substructure);
    figures << "FIGURE peak " << peakResidentMb() << " 0\n";
    return 0;
}

// ---- PostgreSQL with the RDKit cartridge ----

// A private server in a folder of its own, run as the user postgres (the
// server refuses root); stopped when this goes away.
class PrivateServer {
public:
    explicit PrivateServer(const QString &folder) : m_folder(folder)
    {
        const passwd *user = getpwnam("postgres");
        if (!user)
            throw std::runtime_error("there is no user postgres");
        for (const QString &path : {m_folder, dataDir()})
            QDir().mkpath(path);
        // initdb and the server run as postgres and must own what they write to. Giving a folder
        // to another user needs root, as does runuser below, so this part of the benchmark has to
        // be started by root.
        for (const QString &path : {m_folder, dataDir()})
            if (chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0)
                throw std::runtime_error("the server's folder cannot be given to postgres");
        run(binary("initdb"), {"-D", dataDir(), "-A", "trust", "-U", "postgres", "-E", "UTF8", "--no-sync"});
        // The -w makes pg_ctl wait until the server takes connections, so SQL can follow at once.
        // An empty listen_addresses leaves only the socket in the folder. Turning fsync off speeds
        // up loading at the cost of crash recovery, which a database thrown away at the end does
        // not need.
        run(binary("pg_ctl"),
            {"-D", dataDir(), "-l", m_folder + "/server.log", "-w", "-o",
             "-k " + m_folder + " -c listen_addresses='' -c fsync=off -c shared_buffers=256MB "
                                "-c maintenance_work_mem=256MB -c work_mem=64MB",
             "start"});
        m_started = true;
    }
    ~PrivateServer()
    {
        // An exception that left a destructor would end the program. The fast stop ends open
        // sessions and -w waits for the shutdown, so the folder is normally no longer in use when
        // it is removed.
        try {
            if (m_started)
                run(binary("pg_ctl"), {"-D", dataDir(), "-m", "fast", "-w", "stop"});
        } catch (const std::runtime_error &) {
            // the folder goes all the same
        }
        QDir(m_folder).removeRecursively();
    }

    // Runs SQL through psql and gives its output.
    QString sql(const QString &statements) const
    {
        // The switches skip the user's psqlrc and leave out headers, alignment and notices such as
        // "Timing is on.", so callers can read bare values. The statements go in through standard
        // input, which allows a whole script and psql's backslash commands. ON_ERROR_STOP turns an
        // SQL error into an exit code, and run then throws.
        return run(QStringLiteral("/usr/bin/psql"),
                   {"-h", m_folder, "-U", "postgres", "-d", "postgres", "-X", "-A", "-t", "-q", "-v",
                    "ON_ERROR_STOP=1"},
                   statements.toUtf8());
    }
    QString folder() const { return m_folder; }

private:
    static QString binary(const char *name) { return QStringLiteral("/usr/lib/postgresql/15/bin/") + name; }
    QString dataDir() const { return m_folder + QStringLiteral("/data"); }

    static QString run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        // The "--" ends runuser's own options; without it, a switch such as -D meant for the
        // program could be taken as one of them.
        QStringList asPostgres{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program};
        asPostgres << arguments;
        process.start(QStringLiteral("/usr/sbin/runuser"), asPostgres);
        process.waitForStarted();
        process.write(input);
        // psql reads until its input ends, so the channel has to be closed or the wait without
        // limit below would never finish.
        process.closeWriteChannel();
        process.waitForFinished(-1);
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        if (process.exitCode() != 0)
            throw std::runtime_error((program + QStringLiteral(" failed: ") +
                                      QString::fromUtf8(process.readAllStandardError()))
                                         .toStdString());
        return output;
    }

    QString m_folder;
    bool m_started = false;
};

// The cartridge as Debian ships it (202209.3) declares @= with "=" as its
// commutator, which is already its own; PostgreSQL 15.20 refuses that
// ("commutator operator = is already the commutator of operator =", RDKit
// issue #7459). When CREATE EXTENSION fails so, the extension's own script
// is run as plain SQL with @= its own commutator and without a negator: the
// operators and index support the benchmark uses are the same.
void installCartridge(const PrivateServer &server)
{
    // CREATE EXTENSION takes effect as a whole or not at all, so a failure leaves no objects
    // behind that the script below would collide with.
    try {
        server.sql(QStringLiteral("CREATE EXTENSION rdkit;"));
        return;
    } catch (const std::runtime_error &) {
    }
    QFile file(QStringLiteral("/usr/share/postgresql/15/extension/rdkit--4.2.0.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the cartridge's extension script cannot be read");
    QStringList kept;
    bool inIdentity = false;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // By custom the \echo line of an extension script ends in \quit, which would make psql
        // stop before the first statement.
        if (line.startsWith(QLatin1String("\\echo")))
            continue;
        // The flag is on only between the head of the @= operator and its closing line, so the
        // clauses of all other operators stay as they are.
        if (line.startsWith(QLatin1String("CREATE OPERATOR @= (")))
            inIdentity = true;
        else if (line.startsWith(QLatin1String(");")))
            inIdentity = false;
        if (inIdentity && line.trimmed().startsWith(QLatin1String("NEGATOR")))
            continue;
        if (inIdentity && line.trimmed().startsWith(QLatin1String("COMMUTATOR")))
            line = QStringLiteral("    COMMUTATOR = '@=',");
        // CREATE EXTENSION normally fills in the library's path. Run as plain SQL, the script
        // needs it put in here; the server resolves $libdir itself.
        kept << line.replace(QLatin1String("MODULE_PATHNAME"), QLatin1String("$libdir/rdkit"));
    }
    server.sql(kept.join(QLatin1Char('\n')));
    out << "  (the cartridge's script was run with @= its own commutator: PostgreSQL 15.20 refuses it as shipped)\n";
}

// Wall time, not processor time, so waiting for the server counts. An exception from the work goes
// through to the caller, and no time is given.
double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// psql's client-side time of a query: \\timing prints it after each result;
// the median of kRuns, or the one run of a query that takes seconds, with
// the count the query gave.
std::pair<double, QString> timedSql(const PrivateServer &server, const QString &setup, const QString &query)
{
    std::vector<double> times;
    QString count;
    const auto runTimes = [&](int runs) {
        // The setup stands before \timing so that its own time is not printed among the query's.
        // Every call is a new psql session, and a setting lasts only as long as its session, so
        // the setup is repeated in each script.
        QString script = QStringLiteral("%1\n\\timing on\n").arg(setup);
        for (int run = 0; run < runs; ++run)
            script += query + QStringLiteral(";\n");
        for (const QString &line : server.sql(script).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // From "Time: 12.345 ms" the second field, 12.345, is taken. Every other line is taken
            // as the query's count, and the last one stays.
            if (line.startsWith(QLatin1String("Time: ")))
                times.push_back(line.section(QLatin1Char(' '), 1, 1).toDouble());
            else
                count = line.trimmed();
        }
    };
    // One run decides: below 2,000 ms two more follow and the median is of three; otherwise the
    // single time stands.
    runTimes(1);
    if (!times.empty() && times.front() < kLongQueryMs)
        runTimes(kRuns - 1);
    return {median(times), count};
}

// A quote inside the text is doubled, so it's becomes 'it''s'. Backslashes, which SMILES uses for
// the geometry at double bonds, need no change under the server's default string rules.
QString quotedSql(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The ratio is the program's time over the cartridge's: 5 ms against 20 ms prints 0.25, so below 1
// the program is quicker. A cartridge time of 0 prints 0, and without cartridge figures the line
// ends after the program's own.
void printSide(const QString &what, double ms, std::size_t hits, std::optional<std::pair<double, QString>> other)
{
    out << QStringLiteral("  %1 %2 ms %3 hits").arg(what, -44).arg(ms, 10, 'f', 3).arg(hits, 8);
    if (other)
        out << QStringLiteral("   cartridge %1 ms %2 hits   ratio %3")
                   .arg(other->first, 10, 'f', 3)
                   .arg(other->second, 8)
                   .arg(other->first > 0 ? ms / other->first : 0.0, 6, 'f', 2);
    out << '\n';
    out.flush();
}

void printSizeDistribution(const std::vector<int> &atoms)
{
    std::vector<int> sorted = atoms;
    std::sort(sorted.begin(), sorted.end());
    // Rounds the index down, so the 10% value of a million molecules is element 99,999 of the
    // sorted list. The list must hold at least one molecule.
    const auto at = [&sorted](double share) { return sorted[static_cast<std::size_t>(share * (sorted.size() - 1))]; };
    out << QStringLiteral("  atoms written: min %1, 10% %2, median %3, 90% %4, max %5\n")
               .arg(sorted.front())
               .arg(at(0.1))
               .arg(at(0.5))
               .arg(at(0.9))
               .arg(sorted.back());
    std::map<int, std::size_t> buckets;
    for (int n : atoms)
        ++buckets[std::min(n / 10, 8)];
    for (const auto &[bucket, count] : buckets)
        out << QStringLiteral("    %1 atoms: %2 molecules\n")
                   .arg(bucket == 8 ? QStringLiteral("80+   ")
                                    : QStringLiteral("%1-%2").arg(bucket * 10, 2).arg(bucket * 10 + 9, -3))
                   .arg(count, 9);
    out.flush();
}

qint64 fileSize(const QString &path)
{
    // A new QFileInfo is made for each call, so the size is read afresh and not taken from an
    // earlier look at the growing file.
    return QFileInfo(path).size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // This comes before all other handling: the child started further down is this same program,
    // and it must only measure, not make molecules or start a server.
    if (args.value(1) == QLatin1String("--measure"))
        return measureSearches(args.value(2), args.value(3));
    // removeAll gives the number of switches taken out, so none found means PostgreSQL is wanted.
    // Taking the switch out, like --dir and its folder below, leaves the size as the first
    // argument wherever it stood.
    const bool withPostgres = !args.removeAll(QStringLiteral("--no-postgres"));
    QTemporaryDir temporary;
    QString folder = temporary.path();
    if (const qsizetype at = args.indexOf(QStringLiteral("--dir")); at > 0) {
        folder = args.value(at + 1);
        args.remove(at, 2);
        QDir().mkpath(folder);
    }
    const qint64 size = args.value(1, QStringLiteral("1000000")).toLongLong();
    const QString database = folder + QStringLiteral("/Vialdex.mdb");
    const QString smilesFile = folder + QStringLiteral("/molecules.tsv");

    out << QStringLiteral("Structure search, %1 molecules (seed %2)\n").arg(size).arg(kSeed);
    std::vector<QString> molecules;
    molecules.reserve(static_cast<std::size_t>(size));
    MoleculeGenerator generator(kSeed);
    std::vector<int> atoms;
    {
        // The block closes the file, and so writes out what is buffered, before the child and
        // sampleQueries read it.
        QFile file(smilesFile);
        file.open(QIODevice::WriteOnly);
        for (qint64 i = 0; i < size; ++i) {
            molecules.push_back(generator.next());
            atoms.push_back(atomsWritten(molecules.back()));
            file.write(QStringLiteral("%1\t%2\n").arg(i + 1).arg(molecules.back()).toUtf8());
        }
    }
    printSizeDistribution(atoms);
    atoms = {};

    // The records are made from the list in memory, so molecules has to stay filled until this
    // call returns. Record i holds the molecule of line i + 1, and its name carries the same
    // number.
    createDatabaseFile(database, size, [&molecules](qint64 i) {
        ChemicalRecord record;
        record[Column::Name] = QStringLiteral("MOLECULE %1").arg(i + 1);
        record[Column::SMILES] = molecules[static_cast<std::size_t>(i)];
        return record;
    });
    molecules = {};
    // Opened and closed at once while the structure table is not yet registered. What other tables
    // the first open makes is then already in the size read next, and the growth measured
    // afterwards is that of the structure table.
    std::unique_ptr<RecordSet>(std::make_unique<RecordSet>(database)); // the key table and text index
    const qint64 before = fileSize(database);
    registerStructureTable();
    std::size_t readable = 0;
    // The time includes opening the record set as well as building the table.
    const double buildSeconds = secondsOf([&] {
        RecordSet records(database);
        readable = StructureTable::of(records)->readableCount();
    });
    out << QStringLiteral("  building the structure table at the first open: %1 s, %2 MB (file %3 MB); "
                          "%4 of %5 molecules read\n")
               .arg(buildSeconds, 0, 'f', 1)
               .arg(static_cast<double>(fileSize(database) - before) / 1e6, 0, 'f', 1)
               .arg(static_cast<double>(fileSize(database)) / 1e6, 0, 'f', 1)
               .arg(readable)
               .arg(size);
    // A row without a canonical form marks a molecule that could not be read; up to five are shown
    // as examples.
    if (readable < static_cast<std::size_t>(size)) {
        SQLite::Database db(database.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement unread(db, "SELECT d.SMILES FROM DATA1 d JOIN DATA1_STRUCTURE s ON s.Row = d.rowid "
                                     "WHERE s.Canonical IS NULL LIMIT 5");
        while (unread.executeStep())
            out << "    not read: " << QString::fromStdString(unread.getColumn(0).getString()) << "\n";
    }
    out.flush();

    // The program's searches, in a process of their own.
    QProcess child;
    child.start(app.applicationFilePath(), {QStringLiteral("--measure"), database, smilesFile});
    // The child is finished before the PostgreSQL server is started, so the two sides do not
    // compete for processor or memory.
    child.waitForFinished(-1);
    std::map<QString, std::pair<double, std::size_t>> figures;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '));
        // Reads back the child's lines, for example "FIGURE sub0 12.5 340" as 12.5 and 340 under
        // sub0. A name that never came reads as 0 and 0 later, since looking it up in the map
        // makes an empty entry.
        if (parts.size() == 4 && parts[0] == QLatin1String("FIGURE"))
            figures[parts[1]] = {parts[2].toDouble(), parts[3].toULongLong()};
    }

    std::optional<PrivateServer> server;
    if (withPostgres) {
        try {
            // The server's folder is not put inside the temporary one, which only its owner may
            // enter and postgres could not reach. The process number keeps runs at the same time
            // apart.
            const QString serverFolder = QDir::tempPath() + QStringLiteral("/vialdex-structure-bench-%1").arg(getpid());
            server.emplace(serverFolder);
            const QString copy = serverFolder + QStringLiteral("/molecules.tsv");
            QFile::copy(smilesFile, copy);
            // COPY with a file name is carried out by the server, which runs as postgres and not
            // as the copy's owner, so others need the right to read it. The copy is made after the
            // server because its constructor makes the folder.
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadOther);
            const double load = secondsOf([&] {
                installCartridge(*server);
                server->sql(QStringLiteral("CREATE TABLE raw (id int, smiles text);"
                                           "COPY raw FROM %1;"
                                           "CREATE TABLE mols AS SELECT id, mol_from_smiles(smiles::cstring) m FROM raw;"
                                           "DROP TABLE raw;")
                                .arg(quotedSql(copy)));
            });
            const double index = secondsOf([&] {
                // The fingerprints get a table and index of their own, which the Similar queries
                // read without touching the molecules. ANALYZE gives the planner figures on which
                // to choose the indexes.
                server->sql(QStringLiteral("CREATE INDEX molidx ON mols USING gist (m);"
                                           "CREATE TABLE fps AS SELECT id, morganbv_fp(m) AS mfp FROM mols;"
                                           "CREATE INDEX fpidx ON fps USING gist (mfp); ANALYZE;"));
            });
            const double megabytes =
                server->sql(QStringLiteral("SELECT pg_total_relation_size('mols') + pg_total_relation_size('fps')"))
                    .trimmed()
                    .toDouble() / 1e6;
            out << QStringLiteral("  cartridge: molecules read in %1 s, GiST indexes and fingerprints in %2 s, %3 MB\n")
                       .arg(load, 0, 'f', 1)
                       .arg(index, 0, 'f', 1)
                       .arg(megabytes, 0, 'f', 1);
        } catch (const std::runtime_error &e) {
            out << "  cartridge: " << e.what() << "; its figures are left out\n";
            // A failure on this side does not end the benchmark: with no server the cartridge
            // function below gives nothing, and the program's figures are printed alone.
            server.reset(); // stopped, its folder removed
        }
    }

    out << QStringLiteral("  opening the database with the structure table: %1 ms\n").arg(figures["open"].first, 0, 'f', 1);
    // The same call on the same file as in the child, so sample i here is the molecule behind
    // "exact" and "similar" number i.
    const std::vector<QString> samples = sampleQueries(smilesFile, 10);
    const auto cartridge = [&](const QString &setup, const QString &query) -> std::optional<std::pair<double, QString>> {
        if (!server)
            return std::nullopt;
        return timedSql(*server, setup, query);
    };
    out << "Exact (canonical SMILES; cartridge @=)\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto &[ms, hits] = figures[QStringLiteral("exact%1").arg(i)];
        printSide(samples[i].left(44), ms, hits,
                  cartridge({}, QStringLiteral("SELECT count(*) FROM mols WHERE m @= %1::mol").arg(quotedSql(samples[i]))));
    }
    out << "Similar, Tanimoto >= 0.7 on Morgan fingerprints (cartridge %)\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto &[ms, hits] = figures[QStringLiteral("similar%1").arg(i)];
        // The % operator compares against this session setting. It has to stay equal to the 0.7
        // that timedSearch passes, or the two sides would answer different questions.
        printSide(samples[i].left(44), ms, hits,
                  cartridge(QStringLiteral("SET rdkit.tanimoto_threshold = 0.7;"),
                            QStringLiteral("SELECT count(*) FROM fps WHERE mfp % morganbv_fp(%1::mol)")
                                .arg(quotedSql(samples[i]))));
    }
    out << "Substructure (cartridge @> with a query molecule)\n";
    for (std::size_t i = 0; i < std::size(kSubstructures); ++i) {
        const auto &[ms, hits] = figures[QStringLiteral("sub%1").arg(i)];
        const QString code = QString::fromLatin1(kSubstructures[i].code);
        // The cast to qmol makes the cartridge read the code as a SMARTS pattern, which terms such
        // as [NX4+] need.
        printSide(QStringLiteral("%1 %2").arg(code, QString::fromLatin1(kSubstructures[i].what)), ms, hits,
                  cartridge({}, QStringLiteral("SELECT count(*) FROM mols WHERE m @> %1::qmol").arg(quotedSql(code))));
        out << QStringLiteral("    %1 records passed the screen and were matched atom by atom\n")
                   .arg(figures[QStringLiteral("sub%1candidates").arg(i)].second);
    }
    // The gap between the two figures is how far the searches raised the peak above that of
    // opening the database.
    out << QStringLiteral("Peak memory of the search process: %1 MB (%2 MB once the database was open)\n")
               .arg(figures["peak"].first, 0, 'f', 1)
               .arg(figures["openpeak"].first, 0, 'f', 1);
    return 0;
}
