/*
 * Keeps what structure search needs about each DATA1 row in SQLite side tables and holds an
 * in-memory StructureIndex built from them. At an open, prepare makes the tables or mends them
 * where they differ from DATA1, then loads the index. During a transaction, beginChange comes
 * first, then write, remove and clear change the tables at once but only note the change for the
 * index; beforeCommit stamps the tables, and committed brings the index up to date. Exact searches
 * ask the Canonical column, others run as StructureSearch objects on a shared index.
 */
#include "app/structures/StructureTable.h"

#include "app/records/store/RecordStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>

namespace vialdex::structures {

namespace {

// As SQLite keeps them in sqlite_schema, so that the program's own tables
// are recognised by their whole text.
struct SchemaObject {
    const char *type;
    const char *name;
    const char *sql;
};
// The order matters: the index comes after the table it is on. holdsOwnTables compares these texts
// exactly, so changing even a space here makes the tables in existing files count as foreign, and
// prepare drops and refills them.
constexpr std::array<SchemaObject, 5> kOwnObjects = {{
    {"table", "DATA1_STRUCTURE",
     "CREATE TABLE DATA1_STRUCTURE (Row INTEGER PRIMARY KEY, Smiles TEXT, Canonical TEXT, Pattern BLOB, "
     "AtomKinds INTEGER, Morgan BLOB)"},
    {"table", "DATA1_STRUCTURE_MOLECULE", "CREATE TABLE DATA1_STRUCTURE_MOLECULE (Row INTEGER PRIMARY KEY, Molecule BLOB)"},
    {"table", "DATA1_STRUCTURE_GRAPH", "CREATE TABLE DATA1_STRUCTURE_GRAPH (Row INTEGER PRIMARY KEY, Graph BLOB)"},
    {"index", "DATA1_STRUCTURE_CANONICAL", "CREATE INDEX DATA1_STRUCTURE_CANONICAL ON DATA1_STRUCTURE (Canonical)"},
    {"table", "DATA1_STRUCTURE_STAMP", "CREATE TABLE DATA1_STRUCTURE_STAMP (Stamp INTEGER)"},
}};

// The records made again at an open are read and stored in batches of this
// many; the facts of a batch are taken on two threads.
constexpr std::size_t kBatch = 2048;

// A transaction that changes more rows has the index read again after it
// commits, rather than holding every change in memory until then.
constexpr std::size_t kMostPending = 65536;

// A NULL gives a null QString and an empty text an empty one; storeFacts relies on the difference
// when it writes the code back.
QString textOf(const SQLite::Column &column)
{
    return column.isNull() ? QString() : QString::fromUtf8(column.getText(), column.getBytes());
}

template<std::size_t N>
std::array<std::uint64_t, N> wordsOfBlob(const SQLite::Column &column)
{
    std::array<std::uint64_t, N> words{};
    // A blob of another size, or NULL, leaves all words zero instead of being read past its end.
    if (column.getBytes() == static_cast<int>(sizeof words))
        std::memcpy(words.data(), column.getBlob(), sizeof words); // the file holds the words as this machine does: little-endian
    return words;
}

qint64 userVersion(SQLite::Database &db)
{
    return db.execAndGet("PRAGMA user_version").getInt64();
}

// The tables that hold a row each for each row of DATA1.
constexpr std::array<const char *, 3> kRowTables = {"DATA1_STRUCTURE", "DATA1_STRUCTURE_MOLECULE",
                                                    "DATA1_STRUCTURE_GRAPH"};

// Stores the row's blob, or NULL for none, with a statement of two
// parameters.
void storeBlob(SQLite::Statement &store, qint64 row, const std::string *blob)
{
    store.reset();
    // SQLite keeps bindings over a reset, so without this a row with no blob would store the blob
    // of the row before.
    store.clearBindings();
    store.bind(1, static_cast<std::int64_t>(row));
    if (blob)
        store.bind(2, blob->data(), static_cast<int>(blob->size()));
    store.exec();
}

// Reads the stored molecules of a search's candidates through the record
// set's own connection: no other can read the file while it is held, and
// SQLite serialises the threads' use of it.
class TableMoleculeReader : public MoleculeReader {
public:
    explicit TableMoleculeReader(SQLite::Database &db)
        : m_read(db, "SELECT Molecule FROM DATA1_STRUCTURE_MOLECULE WHERE Row = ?")
    {
    }

    std::optional<std::string> read(qint64 row) override
    {
        m_read.reset();
        m_read.bind(1, static_cast<std::int64_t>(row));
        if (!m_read.executeStep() || m_read.getColumn(0).isNull())
            return std::nullopt;
        const SQLite::Column molecule = m_read.getColumn(0);
        return std::string(static_cast<const char *>(molecule.getBlob()), static_cast<std::size_t>(molecule.getBytes()));
    }

private:
    SQLite::Statement m_read;
};

} // namespace

StructureTable::StructureTable(SQLite::Database &db) : m_db(db) {}

StructureTable::~StructureTable()
{
    stopSearches();
}

StructureTable *StructureTable::of(const RecordStore &records)
{
    return dynamic_cast<StructureTable *>(records.sideTable(kName));
}

// SQLite compares object names without regard to case, so the lookup does too.
bool StructureTable::holdsOwnTables() const
{
    SQLite::Statement held(m_db, "SELECT type, sql FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
    for (const SchemaObject &object : kOwnObjects) {
        held.reset();
        held.bind(1, object.name);
        if (!held.executeStep() || held.getColumn(0).getString() != object.type ||
            held.getColumn(1).getString() != object.sql)
            return false;
    }
    return true;
}

// beforeCommit writes the stamp, so a user_version changed without it no longer equals the stamp.
// An empty stamp table counts as not current.
bool StructureTable::stampIsCurrent() const
{
    SQLite::Statement stamp(m_db, "SELECT Stamp FROM DATA1_STRUCTURE_STAMP");
    return stamp.executeStep() && stamp.getColumn(0).getInt64() == userVersion(m_db);
}

bool StructureTable::hasWork(bool changedLastByProgram) const
{
    // The order of the tests matters: stampIsCurrent can prepare its statement only if the stamp
    // table is there, which holdsOwnTables has just shown.
    return !changedLastByProgram || !holdsOwnTables() || !stampIsCurrent();
}

// Work on a few records is over before a progress window could be read.
bool StructureTable::needsWork(bool changedLastByProgram)
{
    // With 2047 records this says no even when hasWork says yes; prepare then does the work
    // without calling progress.
    return hasWork(changedLastByProgram) &&
           m_db.execAndGet("SELECT count(*) FROM DATA1").getInt64() >= static_cast<std::int64_t>(kBatch);
}

// Whatever holds the tables' names goes (an object of another program, or
// tables of the program's older making), then the tables are made empty.
void StructureTable::makeTables()
{
    // The kept statements were prepared for the tables about to go; storeFacts makes new ones when
    // it next runs.
    m_store.reset();
    m_storeMolecule.reset();
    m_storeGraph.reset();
    for (auto object = kOwnObjects.rbegin(); object != kOwnObjects.rend(); ++object) {
        SQLite::Statement kind(m_db, "SELECT type FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
        kind.bind(1, object->name);
        if (!kind.executeStep())
            continue;
        const std::string type = kind.getColumn(0).getString();
        // An open SELECT would make SQLite refuse the DROP as locked, so it is reset once the type
        // is copied out.
        kind.reset();
        if (type != "table" && type != "view" && type != "index")
            throw SQLite::Exception("an object of another kind has the name " + std::string(object->name));
        m_db.exec("DROP " + type + " " + object->name);
    }
    for (const SchemaObject &object : kOwnObjects)
        m_db.exec(object.sql);
}

bool StructureTable::prepare(bool changedLastByProgram, const OpenProgress &progress)
{
    const bool work = hasWork(changedLastByProgram);
    const OpenProgress shown = needsWork(changedLastByProgram) ? progress : OpenProgress{};
    if (work) {
        if (!holdsOwnTables())
            makeTables();
        mend(shown);
    }
    loadIndex();
    // mend reports nothing when no row differs, so the final 100 is given here as well.
    if (work && shown)
        shown(100);
    return work;
}

// Writes one row to each of the three tables, also for a code without a structure: NULL then
// stands in the columns of the facts. A missing row therefore means not yet made, which is what
// mend looks for.
void StructureTable::storeFacts(qint64 row, const QString &smiles, const std::optional<StructureFacts> &facts)
{
    if (!m_store)
        m_store = std::make_unique<SQLite::Statement>(
            m_db, "INSERT OR REPLACE INTO DATA1_STRUCTURE (Row, Smiles, Canonical, Pattern, AtomKinds, Morgan) "
                  "VALUES (?, ?, ?, ?, ?, ?)");
    if (!m_storeMolecule)
        m_storeMolecule = std::make_unique<SQLite::Statement>(
            m_db, "INSERT OR REPLACE INTO DATA1_STRUCTURE_MOLECULE (Row, Molecule) VALUES (?, ?)");
    if (!m_storeGraph)
        m_storeGraph = std::make_unique<SQLite::Statement>(
            m_db, "INSERT OR REPLACE INTO DATA1_STRUCTURE_GRAPH (Row, Graph) VALUES (?, ?)");
    SQLite::Statement &store = *m_store;
    store.reset();
    store.clearBindings();
    store.bind(1, static_cast<std::int64_t>(row));
    if (!smiles.isNull())
        store.bind(2, smiles.toStdString());
    if (facts) {
        store.bind(3, facts->canonical);
        store.bind(4, facts->pattern.data(), static_cast<int>(sizeof facts->pattern));
        store.bind(5, static_cast<std::int64_t>(facts->atomKinds)); // the same 64 bits, as SQLite's signed integer
        store.bind(6, facts->morgan.data(), static_cast<int>(sizeof facts->morgan));
    }
    store.exec();
    storeBlob(*m_storeMolecule, row, facts ? &facts->molecule : nullptr);
    // An empty graph is stored as NULL; loadIndex gives it back as an empty view, and a search
    // then falls back on the stored molecule.
    storeBlob(*m_storeGraph, row, facts && !facts->graph.empty() ? &facts->graph : nullptr);
}

// Makes again the rows whose SMILES code is not DATA1's, and removes the
// stray ones. A VACUUM that numbered the rows anew, a file of an older
// making and one edited by hand all come down to this.
void StructureTable::mend(const OpenProgress &progress)
{
    for (const char *table : kRowTables)
        m_db.exec("DELETE FROM " + std::string(table) + " WHERE Row NOT IN (SELECT rowid FROM DATA1)");
    std::vector<qint64> rows;
    {
        // IS NOT treats two NULLs as equal, so a record without a code is not made again each
        // time, and the CAST lets a code stored as a number compare as text. The rows are all
        // collected before storeFacts writes to the tables this statement reads, as SQLite leaves
        // open whether a running SELECT sees such changes.
        SQLite::Statement differing(m_db, "SELECT d.rowid FROM DATA1 d LEFT JOIN DATA1_STRUCTURE s ON s.Row = d.rowid "
                                          "LEFT JOIN DATA1_STRUCTURE_MOLECULE m ON m.Row = d.rowid "
                                          "LEFT JOIN DATA1_STRUCTURE_GRAPH g ON g.Row = d.rowid "
                                          "WHERE s.Row IS NULL OR m.Row IS NULL OR g.Row IS NULL "
                                          "OR s.Smiles IS NOT CAST(d.SMILES AS TEXT)");
        while (differing.executeStep())
            rows.push_back(differing.getColumn(0).getInt64());
    }
    SQLite::Statement read(m_db, "SELECT CAST(SMILES AS TEXT) FROM DATA1 WHERE rowid = ?");
    for (std::size_t first = 0; first < rows.size(); first += kBatch) {
        const std::size_t end = std::min(first + kBatch, rows.size());
        std::vector<QString> codes;
        for (std::size_t i = first; i < end; ++i) {
            read.reset();
            read.bind(1, static_cast<std::int64_t>(rows[i]));
            read.executeStep();
            codes.push_back(textOf(read.getColumn(0)));
        }
        const std::vector<std::optional<StructureFacts>> facts = structureFactsOfAll(codes);
        for (std::size_t i = first; i < end; ++i)
            storeFacts(rows[i], codes[i - first], facts[i - first]);
        // With 5000 rows the batches end at 2048, 4096 and 5000, which gives 40, 81 and 100.
        if (progress)
            progress(static_cast<int>(100 * end / rows.size()));
    }
}

void StructureTable::loadIndex()
{
    stopSearches();
    auto index = std::make_shared<StructureIndex>();
    {
        // total gives 0.0 where sum would give NULL for an empty table, and it is a floating-point
        // number, hence getDouble below.
        SQLite::Statement sizes(m_db, "SELECT count(*), (SELECT total(length(Graph)) FROM DATA1_STRUCTURE_GRAPH) "
                                      "FROM DATA1_STRUCTURE WHERE Morgan IS NOT NULL");
        sizes.executeStep();
        index->reserve(static_cast<std::size_t>(sizes.getColumn(0).getInt64()),
                       static_cast<std::size_t>(sizes.getColumn(1).getDouble()));
    }
    SQLite::Statement rows(m_db, "SELECT s.Row, s.Morgan, s.AtomKinds, g.Graph FROM DATA1_STRUCTURE s "
                                 "LEFT JOIN DATA1_STRUCTURE_GRAPH g ON g.Row = s.Row "
                                 "WHERE s.Morgan IS NOT NULL ORDER BY s.Row");
    while (rows.executeStep()) {
        // The graph's bytes belong to SQLite and last only until the next executeStep; a NULL
        // graph gives an empty view.
        const SQLite::Column graph = rows.getColumn(3);
        index->put(rows.getColumn(0).getInt64(), wordsOfBlob<kMorganWords>(rows.getColumn(1)),
                   static_cast<std::uint64_t>(rows.getColumn(2).getInt64()),
                   std::string_view(static_cast<const char *>(graph.getBlob()), static_cast<std::size_t>(graph.getBytes())));
    }
    m_index = std::move(index);
}

// Changes left from a transaction that never reached committed are dropped here, so they cannot
// slip into the index with the next one.
void StructureTable::beginChange()
{
    m_pending.clear();
    m_reloadAfterCommit = false;
}

void StructureTable::note(Change change)
{
    if (m_reloadAfterCommit)
        return;
    // The change that finds 65536 already waiting empties the list, and later ones go unnoted
    // until committed reads the tables again or clear starts the list afresh.
    if (m_pending.size() >= kMostPending) {
        m_pending = {};
        m_reloadAfterCommit = true;
        return;
    }
    m_pending.push_back(change);
}

namespace {

struct FactsMadeAhead : MadeAhead {
    explicit FactsMadeAhead(std::optional<StructureFacts> made) : facts(std::move(made)) {}
    std::optional<StructureFacts> facts;
};

} // namespace

void StructureTable::write(qint64 row, const ChemicalRecord &record)
{
    writeMade(row, record, makeAhead(record));
}

std::unique_ptr<MadeAhead> StructureTable::makeAhead(const ChemicalRecord &record) const
{
    return std::make_unique<FactsMadeAhead>(structureFactsOf(record[Column::SMILES]));
}

void StructureTable::writeMade(qint64 row, const ChemicalRecord &record, std::unique_ptr<MadeAhead> made)
{
    // made must come from this class's makeAhead: another type throws std::bad_cast, and null may
    // not be passed. facts refers into made, which lives until the end of the call.
    const std::optional<StructureFacts> &facts = dynamic_cast<const FactsMadeAhead &>(*made).facts;
    storeFacts(row, record[Column::SMILES], facts);
    if (facts)
        note({Change::Kind::Put, row, facts->morgan, facts->atomKinds, facts->graph});
    else
        note({Change::Kind::Erase, row});
}

void StructureTable::remove(qint64 row)
{
    for (const char *table : kRowTables) {
        SQLite::Statement remove(m_db, "DELETE FROM " + std::string(table) + " WHERE Row = ?");
        remove.bind(1, static_cast<std::int64_t>(row));
        remove.exec();
    }
    note({Change::Kind::Erase, row});
}

void StructureTable::clear()
{
    for (const char *table : kRowTables)
        m_db.exec("DELETE FROM " + std::string(table));
    // Nothing noted before matters once all rows go. Resetting the flag also lets note take
    // changes again, so Clear comes first in the list and later writes follow it.
    m_pending.clear();
    m_reloadAfterCommit = false;
    note({Change::Kind::Clear});
}

// The stamp takes user_version as it is now, so any change of it in this transaction must come
// before this call. The DELETE keeps the table at one row, the one stampIsCurrent reads.
void StructureTable::beforeCommit()
{
    SQLite::Statement stamp(m_db, "INSERT INTO DATA1_STRUCTURE_STAMP (Stamp) VALUES (?)");
    stamp.bind(1, static_cast<std::int64_t>(userVersion(m_db)));
    m_db.exec("DELETE FROM DATA1_STRUCTURE_STAMP");
    stamp.exec();
}

// A search still running holds the index it started with; a change then
// goes to a copy.
StructureIndex &StructureTable::indexToChange()
{
    if (m_index.use_count() > 1)
        m_index = std::make_shared<StructureIndex>(*m_index);
    return *m_index;
}

void StructureTable::committed()
{
    if (m_reloadAfterCommit) {
        m_reloadAfterCommit = false;
        loadIndex();
        return;
    }
    if (m_pending.empty())
        return;
    StructureIndex &index = indexToChange();
    // Replayed in the order they were made: a Put of row 7 and then an Erase of it leaves no row
    // 7, the other way round leaves it there.
    for (const Change &change : m_pending) {
        switch (change.kind) {
        case Change::Kind::Put:
            index.put(change.row, change.morgan, change.atomKinds, change.graph);
            break;
        case Change::Kind::Erase:
            index.erase(change.row);
            break;
        case Change::Kind::Clear:
            index.clear();
            break;
        }
    }
    m_pending.clear();
}

std::vector<qint64> StructureTable::exactRows(const StructureQuery &query) const
{
    // Rows without a structure have NULL in Canonical, which = never matches.
    SQLite::Statement same(m_db, "SELECT Row FROM DATA1_STRUCTURE WHERE Canonical = ? ORDER BY Row");
    same.bind(1, query.canonical());
    std::vector<qint64> rows;
    while (same.executeStep())
        rows.push_back(same.getColumn(0).getInt64());
    return rows;
}

std::shared_ptr<StructureSearch> StructureTable::search(StructureQuery query, StructureSearchSink sink,
                                                        std::chrono::steady_clock::duration timeAllowed)
{
    // The list holds weak pointers, so a search ends when its owners let go of it; those gone are
    // cleared out here.
    std::erase_if(m_searches, [](const std::weak_ptr<StructureSearch> &search) { return search.expired(); });
    SQLite::Database &db = m_db;
    // Each thread of a Substructure search calls the maker once and so gets a statement of its
    // own. db refers to the connection, which must outlive the search.
    auto search = std::make_shared<StructureSearch>(
        std::move(query), m_index, [&db] { return std::make_unique<TableMoleculeReader>(db); }, std::move(sink),
        timeAllowed);
    m_searches.push_back(search);
    return search;
}

void StructureTable::stopSearches()
{
    for (const std::weak_ptr<StructureSearch> &held : m_searches) {
        // The lock keeps the search alive while it is waited for, even if its owner lets go
        // meanwhile.
        if (const std::shared_ptr<StructureSearch> search = held.lock()) {
            search->stop();
            search->wait();
        }
    }
    m_searches.clear();
}

// The name registered here is the one StructureTable::of looks up.
void registerStructureTable()
{
    registerSideTable(StructureTable::kName,
                      [](SQLite::Database &db) { return std::make_unique<StructureTable>(db); });
}

} // namespace vialdex::structures
