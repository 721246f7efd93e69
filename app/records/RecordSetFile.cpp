#include "RecordSetFile.h"

#include "RecordSetSql.h"
#include "TextKey.h"

#include <QFileInfo>
#include <QHash>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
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
            QStringLiteral("The database \"%1\" cannot be used: %2").arg(QFileInfo(path).absoluteFilePath(), why)};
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
        throw DatabaseOpenError(DatabaseOpenError::Reason::NoTable,
                                QStringLiteral("The database \"%1\" holds no table DATA1.")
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

// Writes the keys of every row of DATA1 into the empty key table; the rows
// read so far count for weight in progress.
void fillKeyTable(SQLite::Database &db, ProgressShare &progress, double weight)
{
    const qint64 lastRow = db.execAndGet("SELECT ifnull(max(rowid), 0) FROM DATA1").getInt64();
    SQLite::Statement insert(db, utf8(QStringLiteral("INSERT INTO DATA1_FIND VALUES (%1)")
                                          .arg(sqlList(placeholders(kSearchColumns.size() + 1)))));
    SQLite::Statement rows(db, utf8(QStringLiteral("SELECT rowid, %1 FROM DATA1").arg(sqlList(columnNames(kSearchColumns)))));
    for (qint64 count = 0; rows.executeStep(); ++count) {
        const qint64 row = rows.getColumn(0).getInt64();
        insert.reset();
        insert.bind(1, static_cast<std::int64_t>(row));
        for (std::size_t i = 0; i < kSearchColumns.size(); ++i)
            insert.bind(static_cast<int>(i) + 2, utf8(textKey(columnText(rows.getColumn(static_cast<int>(i) + 1)))));
        insert.exec();
        if (count % 1024 == 0 && lastRow > 0)
            progress.reachedAt(weight * static_cast<double>(row) / static_cast<double>(lastRow));
    }
}

} // namespace

FileInspection inspectDatabaseFile(SQLite::Database &db, const QString &path)
{
    refuseWithoutTable(db, path);
    refuseUnusableColumns(db, path);
    refuseForeignTriggers(db, path);
    return {inWalMode(db)};
}

bool prepareKeyTable(SQLite::Database &db, const FileInspection &inspection, const OpenProgress &progress)
{
    const SchemaObject table = keyTableObject();
    const bool keysCurrent = !inspection.writeAheadLog && holdsAsItIs(db, table)
                             && ownChangeStamp(db) == changeCounter(db);
    std::vector<SchemaObject> triggersToMake;
    for (const SchemaObject &trigger : ownTriggers())
        if (!holdsAsItIs(db, trigger))
            triggersToMake.push_back(trigger);
    std::vector<SchemaObject> indexesToMake;
    for (const SchemaObject &index : ownIndexes())
        if (!keysCurrent || !holdsAsItIs(db, index)) // a rebuilt table comes without indexes
            indexesToMake.push_back(index);
    if (keysCurrent && triggersToMake.empty() && indexesToMake.empty())
        return false;

    // A rebuilt table is filled before its indexes are made; filling weighs
    // as much as making them all.
    const double indexWeight = static_cast<double>(indexesToMake.size());
    const double fillWeight = keysCurrent ? 0.0 : std::max(indexWeight, 1.0);
    ProgressShare share(progress, fillWeight + indexWeight);
    if (!keysCurrent) {
        makeObject(db, table);
        fillKeyTable(db, share, fillWeight);
    }
    for (const SchemaObject &trigger : triggersToMake)
        makeObject(db, trigger);
    double done = fillWeight;
    for (const SchemaObject &index : indexesToMake) {
        makeObject(db, index);
        share.reachedAt(++done);
    }
    return true;
}

void stampOwnChange(SQLite::Database &db)
{
    // Committing writes the header once more, which moves the counter by one.
    const auto stamp = static_cast<qint32>(changeCounter(db) + 1);
    db.exec("PRAGMA user_version = " + std::to_string(stamp));
}

} // namespace vialdex
