#include "app/records/store/RecordSetFile.h"

#include "app/records/store/RecordSetSql.h"
#include "app/records/store/TextKey.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vialdex {

namespace {

const QString kKeyTable = QStringLiteral("DATA1_FIND");

// An entry of sqlite_schema: what the program makes, or what a file holds.
struct SchemaObject {
    QString type; // table, index, trigger or view
    QString name;
    QString sql;
};

// As SQLite keeps them in sqlite_schema, so that the program's own objects
// are recognised by their whole text.
SchemaObject keyTableObject()
{
    QStringList keyColumns;
    for (const QString &name : columnNames(kSearchColumns))
        keyColumns << name + QStringLiteral(" TEXT");
    return {QStringLiteral("table"), kKeyTable,
            QStringLiteral("CREATE TABLE DATA1_FIND (Row INTEGER PRIMARY KEY, %1)").arg(sqlList(keyColumns))};
}

std::vector<SchemaObject> ownTriggers()
{
    const QString trigger = QStringLiteral("trigger");
    return {
        {trigger, QStringLiteral("DATA1_FIND_insert"),
         QStringLiteral("CREATE TRIGGER DATA1_FIND_insert AFTER INSERT ON DATA1 BEGIN "
                        "INSERT OR REPLACE INTO DATA1_FIND (Row) VALUES (new.rowid); END")},
        {trigger, QStringLiteral("DATA1_FIND_update"),
         QStringLiteral("CREATE TRIGGER DATA1_FIND_update AFTER UPDATE ON DATA1 BEGIN "
                        "DELETE FROM DATA1_FIND WHERE Row = old.rowid; "
                        "INSERT OR REPLACE INTO DATA1_FIND (Row) VALUES (new.rowid); END")},
        {trigger, QStringLiteral("DATA1_FIND_delete"),
         QStringLiteral("CREATE TRIGGER DATA1_FIND_delete AFTER DELETE ON DATA1 BEGIN "
                        "DELETE FROM DATA1_FIND WHERE Row = old.rowid; END")},
    };
}

// Each key leads to its rows in table order; the orders by name read the
// name index (and its descending twin, for Z to A with ties in table order)
// without sorting; each other key followed by the name leads a find in an
// order by name straight to its first match. They are made after the table
// is filled, which builds each in one sorted pass.
std::vector<SchemaObject> ownIndexes()
{
    const QString index = QStringLiteral("index");
    std::vector<SchemaObject> indexes;
    for (const QString &name : columnNames(kSearchColumns))
        indexes.push_back({index, QStringLiteral("DATA1_FIND_%1").arg(name),
                           QStringLiteral("CREATE INDEX DATA1_FIND_%1 ON DATA1_FIND (%1)").arg(name)});
    indexes.push_back({index, QStringLiteral("DATA1_FIND_NameDescending"),
                       QStringLiteral("CREATE INDEX DATA1_FIND_NameDescending ON DATA1_FIND (Name DESC, Row)")});
    for (const QString &name : columnNames(std::span(kSearchColumns).subspan(1)))
        indexes.push_back({index, QStringLiteral("DATA1_FIND_%1_Name").arg(name),
                           QStringLiteral("CREATE INDEX DATA1_FIND_%1_Name ON DATA1_FIND (%1, Name)").arg(name)});
    return indexes;
}

// The object of that name in the file; names are not case-sensitive.
std::optional<SchemaObject> schemaEntry(SQLite::Database &db, const QString &name)
{
    SQLite::Statement query(db, "SELECT type, name, sql FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
    query.bind(1, utf8(name));
    if (!query.executeStep())
        return std::nullopt;
    return SchemaObject{columnText(query.getColumn(0)), columnText(query.getColumn(1)), columnText(query.getColumn(2))};
}

bool holdsAsItIs(SQLite::Database &db, const SchemaObject &own)
{
    const std::optional<SchemaObject> held = schemaEntry(db, own.name);
    return held && held->type == own.type && held->sql == own.sql;
}

// Removes whatever object has the name of one of the program's own, so that
// the program's own can be made in its place.
void dropObjectNamed(SQLite::Database &db, const QString &name)
{
    const std::optional<SchemaObject> held = schemaEntry(db, name);
    if (!held)
        return;
    static const QStringList kinds{QStringLiteral("table"), QStringLiteral("index"), QStringLiteral("trigger"),
                                   QStringLiteral("view")};
    if (!kinds.contains(held->type))
        throw SQLite::Exception("an object of an unknown kind has the name " + utf8(name));
    db.exec(utf8(QStringLiteral("DROP %1 %2").arg(held->type.toUpper(), name)));
}

void makeObject(SQLite::Database &db, const SchemaObject &own)
{
    dropObjectNamed(db, own.name);
    db.exec(utf8(own.sql));
}

// The refusals. None of them changes the file.

DatabaseOpenError unusable(const QString &path, const QString &why)
{
    return {DatabaseOpenError::Reason::Unusable,
            QCoreApplication::translate("vialdex::RecordSetFile", "The database \"%1\" cannot be used: %2")
                .arg(QFileInfo(path).absoluteFilePath(), why)};
}

// SQLite's rule for the affinity of a declared column type: under INTEGER,
// REAL and NUMERIC affinity, text that looks like a number is stored as a
// number ("007" becomes 7, "58.080" becomes 58.08).
bool changesStoredText(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    const auto has = [&type](const char *part) { return type.contains(QLatin1String(part)); };
    if (has("INT"))
        return true;
    if (has("CHAR") || has("CLOB") || has("TEXT") || has("BLOB") || type.isEmpty())
        return false;
    return true; // REAL, FLOA, DOUB and everything else: REAL or NUMERIC
}

void refuseWithoutTable(SQLite::Database &db, const QString &path)
{
    if (!db.tableExists("DATA1"))
        throw DatabaseOpenError(
            DatabaseOpenError::Reason::NoTable,
            QCoreApplication::translate("vialdex::RecordSetFile", "The database \"%1\" holds no table DATA1.")
                .arg(QFileInfo(path).absoluteFilePath()));
}

void refuseUnusableColumns(SQLite::Database &db, const QString &path)
{
    QHash<QString, QString> declaredTypes; // by column name in lower case
    SQLite::Statement columns(db, "PRAGMA table_info(DATA1)");
    while (columns.executeStep())
        declaredTypes.insert(columnText(columns.getColumn(1)).toLower(), columnText(columns.getColumn(2)));
    for (const QString &name : columnNames()) {
        const auto type = declaredTypes.constFind(name.toLower());
        if (type == declaredTypes.constEnd())
            throw unusable(path, QStringLiteral("its table DATA1 has no column %1.").arg(name));
        if (changesStoredText(*type))
            throw unusable(path, QStringLiteral("the column %1 of its table DATA1 has the number type %2, under "
                                                "which SQLite changes values such as \"007\" or \"58.080\" as it "
                                                "stores them. Vialdex stores every value exactly as typed.")
                                     .arg(name, *type));
    }
    // Every statement of the record set names the rows of DATA1 by rowid.
    bool hasRowNumbers = !declaredTypes.contains(QStringLiteral("rowid"));
    if (hasRowNumbers) {
        try {
            SQLite::Statement probe(db, "SELECT rowid FROM DATA1 LIMIT 0");
        } catch (const SQLite::Exception &) {
            hasRowNumbers = false; // a WITHOUT ROWID table
        }
    }
    if (!hasRowNumbers)
        throw unusable(path, QStringLiteral("its table DATA1 has no row numbers (it is a table WITHOUT ROWID, or "
                                            "it has a column named rowid)."));
}

// A trigger of another program would run whenever Vialdex stores a record.
void refuseForeignTriggers(SQLite::Database &db, const QString &path)
{
    QStringList ownNames;
    for (const SchemaObject &trigger : ownTriggers())
        ownNames << trigger.name.toLower();
    QStringList foreign;
    SQLite::Statement triggers(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND "
                                   "(tbl_name = 'DATA1' COLLATE NOCASE OR tbl_name = 'DATA1_FIND' COLLATE NOCASE) "
                                   "ORDER BY name");
    while (triggers.executeStep()) {
        const QString name = columnText(triggers.getColumn(0));
        if (!ownNames.contains(name.toLower()))
            foreign << QLatin1Char('"') + name + QLatin1Char('"');
    }
    if (!foreign.isEmpty())
        throw unusable(path, QStringLiteral("it holds triggers that Vialdex does not know, which would run whenever "
                                            "Vialdex stores a record: %1. Remove them with an SQLite tool, or "
                                            "restore a backup.")
                                 .arg(foreign.join(QStringLiteral(", "))));
}

bool inWalMode(SQLite::Database &db)
{
    SQLite::Statement mode(db, "PRAGMA journal_mode");
    return mode.executeStep() && columnText(mode.getColumn(0)).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// The change counter of the file's header (bytes 24 to 27), read through
// SQLite's own handle on the file: opening the file a second time and
// closing it would drop the locks that SQLite holds on it.
quint32 changeCounter(SQLite::Database &db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        throw SQLite::Exception("the database file cannot be reached");
    unsigned char bytes[4] = {};
    if (file->pMethods->xRead(file, bytes, sizeof bytes, 24) != SQLITE_OK)
        throw SQLite::Exception("the header of the database file cannot be read");
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | quint32(bytes[3]);
}

// The stamp is kept in the header's user version, which a dump does not
// carry over: a file loaded from a dump never looks like the program's own.
quint32 ownChangeStamp(SQLite::Database &db)
{
    return static_cast<quint32>(db.execAndGet("PRAGMA user_version").getInt());
}

// Reports the share of the work done, in whole percents, each time it grows.
class ProgressShare {
public:
    ProgressShare(const OpenProgress &report, double total) : m_report(report), m_total(total) {}

    double total() const { return m_total; }

    void reachedAt(double done)
    {
        if (m_total <= 0)
            return;
        const int percent = static_cast<int>(100.0 * std::min(done, m_total) / m_total);
        if (m_report && percent > m_shown) {
            m_shown = percent;
            m_report(percent);
        }
    }

private:
    const OpenProgress &m_report;
    double m_total;
    int m_shown = -1;
};

// The keys of the row that a statement selecting rowid and the search
// columns of DATA1 stands on.
KeyRow keysOfRow(SQLite::Statement &data)
{
    KeyRow keyRow{data.getColumn(0).getInt64(), {}};
    for (std::size_t i = 0; i < kSearchColumns.size(); ++i)
        keyRow.keys[i] = utf8(textKey(columnText(data.getColumn(static_cast<int>(i) + 1))));
    return keyRow;
}

// Whether the key table's row that a statement stands on holds these keys.
bool holdsKeys(SQLite::Statement &held, const KeyRow &keyRow)
{
    for (std::size_t i = 0; i < kSearchColumns.size(); ++i) {
        const SQLite::Column key = held.getColumn(static_cast<int>(i) + 1);
        if (key.isNull() || key.getString() != keyRow.keys[i])
            return false; // a NULL key is stale
    }
    return true;
}

QString selectKeySources()
{
    return QStringLiteral("SELECT rowid, %1 FROM DATA1 ORDER BY rowid").arg(sqlList(columnNames(kSearchColumns)));
}

qint64 lastRowOfData1(SQLite::Database &db)
{
    return db.execAndGet("SELECT ifnull(max(rowid), 0) FROM DATA1").getInt64();
}

// The share of a scan of DATA1 in row order that is done at a row.
double scannedShare(qint64 row, qint64 lastRow)
{
    return lastRow > 0 ? static_cast<double>(std::min(row, lastRow)) / static_cast<double>(lastRow) : 1.0;
}

// Writes the keys of every row of DATA1 into the empty key table.
void fillKeyTable(SQLite::Database &db, ProgressShare &progress, double from, double weight)
{
    const qint64 lastRow = lastRowOfData1(db);
    KeyRowWriter writer(db);
    SQLite::Statement data(db, utf8(selectKeySources()));
    for (qint64 count = 0; data.executeStep(); ++count) {
        const KeyRow keyRow = keysOfRow(data);
        writer.write(keyRow);
        if (count % 1024 == 0)
            progress.reachedAt(from + weight * scannedShare(keyRow.row, lastRow));
    }
}

// Goes through DATA1 and the key table side by side in row order and
// writes every key row that is missing, stray or not what the values of
// DATA1 give. Gives up, returning false and writing nothing, as soon as so
// many rows differ that rebuilding the table and its indexes is quicker (a
// VACUUM that numbered the rows anew, an emptied key table).
bool reconcileKeyTable(SQLite::Database &db, ProgressShare &progress, double from, double weight)
{
    const qint64 lastRow = lastRowOfData1(db);
    const std::size_t mostRowsToWrite = static_cast<std::size_t>(std::max<qint64>(1024, lastRow / 20));
    std::vector<KeyRow> toWrite;
    std::vector<qint64> toRemove;
    {
        SQLite::Statement data(db, utf8(selectKeySources()));
        SQLite::Statement held(db, utf8(QStringLiteral("SELECT Row, %1 FROM DATA1_FIND ORDER BY Row")
                                            .arg(sqlList(columnNames(kSearchColumns)))));
        bool moreData = data.executeStep();
        bool moreHeld = held.executeStep();
        for (qint64 count = 0; moreData || moreHeld; ++count) {
            const qint64 dataRow = moreData ? data.getColumn(0).getInt64() : std::numeric_limits<qint64>::max();
            const qint64 heldRow = moreHeld ? held.getColumn(0).getInt64() : std::numeric_limits<qint64>::max();
            if (heldRow < dataRow) {
                toRemove.push_back(heldRow);
                moreHeld = held.executeStep();
            } else {
                KeyRow keyRow = keysOfRow(data);
                if (heldRow != dataRow || !holdsKeys(held, keyRow))
                    toWrite.push_back(std::move(keyRow));
                if (heldRow == dataRow)
                    moreHeld = held.executeStep();
                moreData = data.executeStep();
            }
            if (toWrite.size() + toRemove.size() > mostRowsToWrite)
                return false;
            if (count % 1024 == 0)
                progress.reachedAt(from + weight * scannedShare(std::min(dataRow, heldRow), lastRow));
        }
    }
    KeyRowWriter writer(db);
    for (qint64 row : toRemove)
        writer.remove(row);
    for (const KeyRow &keyRow : toWrite)
        writer.write(keyRow);
    return true;
}

// The keys that the triggers marked stale (NULL) when another program
// changed or added a row, written from DATA1 as it is now. Returns whether
// there were any.
bool fillStaleKeys(SQLite::Database &db)
{
    std::vector<qint64> staleRows;
    {
        SQLite::Statement stale(db, "SELECT Row FROM DATA1_FIND WHERE Name IS NULL");
        while (stale.executeStep())
            staleRows.push_back(stale.getColumn(0).getInt64());
    }
    KeyRowWriter writer(db);
    SQLite::Statement data(db, utf8(QStringLiteral("SELECT rowid, %1 FROM DATA1 WHERE rowid = ?")
                                        .arg(sqlList(columnNames(kSearchColumns)))));
    for (qint64 row : staleRows) {
        data.reset();
        data.bind(1, static_cast<std::int64_t>(row));
        if (data.executeStep())
            writer.write(keysOfRow(data));
        else
            writer.remove(row);
    }
    return !staleRows.empty();
}

std::vector<SchemaObject> notHeldAsTheyAre(SQLite::Database &db, const std::vector<SchemaObject> &objects)
{
    std::vector<SchemaObject> missing;
    for (const SchemaObject &object : objects)
        if (!holdsAsItIs(db, object))
            missing.push_back(object);
    return missing;
}

// SQLite overwrites deleted pages with zeros (secure delete, as Debian
// builds it); the pages of a key table that is rebuilt hold nothing but keys
// of records still there, and zeroing them doubled the writing.
class DeletedKeyPagesLeftAsTheyAre {
public:
    explicit DeletedKeyPagesLeftAsTheyAre(SQLite::Database &db)
        : m_db(db), m_setting(db.execAndGet("PRAGMA secure_delete").getInt())
    {
        m_db.exec("PRAGMA secure_delete = OFF");
    }
    ~DeletedKeyPagesLeftAsTheyAre() { m_db.exec("PRAGMA secure_delete = " + std::to_string(m_setting)); }
    DeletedKeyPagesLeftAsTheyAre(const DeletedKeyPagesLeftAsTheyAre &) = delete;
    DeletedKeyPagesLeftAsTheyAre &operator=(const DeletedKeyPagesLeftAsTheyAre &) = delete;

private:
    SQLite::Database &m_db;
    int m_setting;
};

void rebuildKeyTable(SQLite::Database &db, ProgressShare &progress, double from, double weight)
{
    {
        const DeletedKeyPagesLeftAsTheyAre quickDrop(db);
        makeObject(db, keyTableObject()); // the old table goes with its indexes
    }
    fillKeyTable(db, progress, from, weight);
}

} // namespace

FileInspection inspectDatabaseFile(SQLite::Database &db, const QString &path)
{
    refuseWithoutTable(db, path);
    refuseUnusableColumns(db, path);
    refuseForeignTriggers(db, path);
    return {inWalMode(db)};
}

// A file that the program changed last needs at most its stale keys filled
// (should a copy of it have reached the same change counter) and some of its
// schema made again. Otherwise every key is checked against DATA1, and the
// key table is rebuilt when that finds too many wrong, or when the table
// itself is not the program's own.
bool prepareKeyTable(SQLite::Database &db, const FileInspection &inspection, const OpenProgress &progress)
{
    const bool tableHeld = holdsAsItIs(db, keyTableObject());
    const bool changedLastByProgram = !inspection.writeAheadLog && ownChangeStamp(db) == changeCounter(db);
    const std::vector<SchemaObject> triggersToMake = notHeldAsTheyAre(db, ownTriggers());
    std::vector<SchemaObject> indexesToMake = notHeldAsTheyAre(db, ownIndexes());
    const bool staleKeysFilled = tableHeld && changedLastByProgram && fillStaleKeys(db);
    if (tableHeld && changedLastByProgram && triggersToMake.empty() && indexesToMake.empty())
        return staleKeysFilled;

    // The share of each part of the work, counted in indexes made: the
    // check and the filling weigh as much as making half the indexes. When
    // the check finds little to write, the parts that follow are skipped.
    const bool checked = tableHeld && !changedLastByProgram;
    const bool mayRebuild = !tableHeld || checked;
    const double allIndexes = static_cast<double>(ownIndexes().size());
    const double checkWeight = checked ? allIndexes / 2 : 0.0;
    const double fillWeight = mayRebuild ? allIndexes / 2 : 0.0;
    const double indexWeight = mayRebuild ? allIndexes : static_cast<double>(indexesToMake.size());
    ProgressShare share(progress, checkWeight + fillWeight + indexWeight);

    const bool rebuild = !tableHeld || (checked && !reconcileKeyTable(db, share, 0.0, checkWeight));
    if (rebuild) {
        rebuildKeyTable(db, share, checkWeight, fillWeight);
        indexesToMake = ownIndexes();
    }
    for (const SchemaObject &trigger : triggersToMake)
        makeObject(db, trigger);
    double done = checkWeight + fillWeight;
    for (const SchemaObject &index : indexesToMake) {
        makeObject(db, index);
        done += indexWeight / static_cast<double>(indexesToMake.size());
        share.reachedAt(done);
    }
    share.reachedAt(share.total());
    return true;
}

KeyRow keyRowOf(qint64 row, const ChemicalRecord &record)
{
    KeyRow keyRow{row, {}};
    for (std::size_t i = 0; i < kSearchColumns.size(); ++i)
        keyRow.keys[i] = utf8(textKey(record[kSearchColumns[i]]));
    return keyRow;
}

KeyRowWriter::KeyRowWriter(SQLite::Database &db)
    : m_write(db, utf8(QStringLiteral("INSERT OR REPLACE INTO DATA1_FIND VALUES (%1)")
                           .arg(sqlList(placeholders(kSearchColumns.size() + 1))))),
      m_remove(db, "DELETE FROM DATA1_FIND WHERE Row = ?")
{
}

// A writer is kept for many runs: a run that failed was told then, and its
// failure must not come back at the next run's reset (tryReset).
void KeyRowWriter::write(const KeyRow &keyRow)
{
    m_write.tryReset();
    m_write.bind(1, static_cast<std::int64_t>(keyRow.row));
    for (std::size_t i = 0; i < keyRow.keys.size(); ++i)
        m_write.bind(static_cast<int>(i) + 2, keyRow.keys[i]);
    m_write.exec();
}

void KeyRowWriter::remove(qint64 row)
{
    m_remove.tryReset();
    m_remove.bind(1, static_cast<std::int64_t>(row));
    m_remove.exec();
}

void dropKeyIndexes(SQLite::Database &db)
{
    for (const SchemaObject &index : ownIndexes())
        dropObjectNamed(db, index.name);
}

void makeKeyIndexes(SQLite::Database &db)
{
    for (const SchemaObject &index : ownIndexes())
        makeObject(db, index);
}

void stampOwnChange(SQLite::Database &db)
{
    // Committing writes the header once more, which moves the counter by one.
    const auto stamp = static_cast<qint32>(changeCounter(db) + 1);
    db.exec("PRAGMA user_version = " + std::to_string(stamp));
}

bool changedLastByProgram(SQLite::Database &db)
{
    const bool empty = db.execAndGet("PRAGMA page_count").getInt64() == 0; // not even a header
    return !empty && !inWalMode(db) && ownChangeStamp(db) == changeCounter(db);
}

// Every column as TEXT, so that SQLite stores each value as the text given.
void makeEmptyDatabaseFile(const QString &path)
{
    QStringList definitions;
    for (const QString &name : columnNames())
        definitions << name + QStringLiteral(" TEXT");
    try {
        SQLite::Database db(utf8(path), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Transaction transaction(db);
        if (SQLite::Statement(db, "SELECT 1 FROM sqlite_schema").executeStep())
            throw RecordSetError(QCoreApplication::translate("vialdex::RecordSet",
                                                             "The file \"%1\" already holds a database.")
                                     .arg(QFileInfo(path).absoluteFilePath()));
        db.exec(utf8(QStringLiteral("CREATE TABLE DATA1 (%1)").arg(sqlList(definitions))));
        transaction.commit();
    } catch (const SQLite::Exception &e) {
        throw RecordSetError(plainDatabaseReason(e.getErrorCode(), QString::fromUtf8(e.what()), 0));
    }
}

} // namespace vialdex
