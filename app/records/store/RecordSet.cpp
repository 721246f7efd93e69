#include "app/records/store/RecordSet.h"
#include "translation/TranslatedText.h"

#include "app/records/store/AddedRecords.h"
#include "app/records/store/RecordCursor.h"
#include "app/records/store/RecordSetFile.h"
#include "app/records/store/RecordSetSql.h"
#include "app/records/store/Sentence.h"
#include "app/records/store/SideTable.h"
#include "app/records/store/TextIndex.h"
#include "app/records/store/TextKey.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vialdex {

namespace {

void bindText(SQLite::Statement &statement, int index, const QString &text)
{
    if (text.isNull())
        statement.bind(index);
    else
        statement.bind(index, utf8(text));
}

// Readies a statement kept for many runs for the next one. A statement whose
// last run failed reports that failure again at its reset: the failure was
// told then, and must not fail every later run too (a record whose store
// failed once could never be stored).
void readyForRun(SQLite::Statement &statement)
{
    statement.tryReset();
}

// The columns of a row read with a statement that selects them in order,
// starting at the statement's first result column.
ChemicalRecord recordOf(SQLite::Statement &statement, std::span<const Column> columns)
{
    ChemicalRecord record;
    for (std::size_t i = 0; i < columns.size(); ++i)
        record[columns[i]] = columnText(statement.getColumn(static_cast<int>(i)));
    return record;
}

std::vector<qint64> rowIds(SQLite::Database &db, const char *query)
{
    std::vector<qint64> rows;
    SQLite::Statement statement(db, query);
    while (statement.executeStep())
        rows.push_back(statement.getColumn(0).getInt64());
    return rows;
}

std::size_t searchIndex(Column column)
{
    const auto found = std::find(kSearchColumns.begin(), kSearchColumns.end(), column);
    if (found == kSearchColumns.end())
        throw RecordSetError(QCoreApplication::translate("vialdex::RecordSet", "The column %1 cannot be searched.")
                                 .arg(QString::fromLatin1(columnName(column))));
    return static_cast<std::size_t>(found - kSearchColumns.begin());
}

// The failures of the record store, as the window tells them.
const TranslatedText kDamagedNoChange{
    "vialdex::RecordSet",
    QT_TRANSLATE_NOOP("vialdex::RecordSet", "The database is damaged, so nothing more is stored into it.")};
const TranslatedText kClosed{"vialdex::RecordSet", QT_TRANSLATE_NOOP("vialdex::RecordSet", "The database is closed.")};
const TranslatedText kCurrentUnreadable{"vialdex::RecordSet",
                                        QT_TRANSLATE_NOOP("vialdex::RecordSet", "The current record cannot be read.")};
const TranslatedText kCurrentGone{"vialdex::RecordSet",
                                  QT_TRANSLATE_NOOP("vialdex::RecordSet", "The current record no longer exists.")};
const TranslatedText kRecordGone{"vialdex::RecordSet",
                                 QT_TRANSLATE_NOOP("vialdex::RecordSet", "The record is no longer in the database.")};

bool reportsDamage(const SQLite::Exception &e)
{
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

QString selectColumns(std::span<const Column> columns, const QString &rest)
{
    return QStringLiteral("SELECT %1 FROM DATA1 %2").arg(sqlList(columnNames(columns)), rest);
}

DatabaseOpenError damagedAtOpen(const QString &path)
{
    return {DatabaseOpenError::Reason::Damaged,
            QCoreApplication::translate("vialdex::RecordSet", "The database \"%1\" is damaged and cannot be opened.")
                .arg(QFileInfo(path).absoluteFilePath())};
}

int systemErrorOf(const SQLite::Database *db)
{
    return db ? sqlite3_system_errno(db->getHandle()) : 0;
}

DatabaseOpenError openError(const QString &path, const SQLite::Exception &e, int systemError)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    switch (e.getErrorCode() & 0xff) {
    case SQLITE_CORRUPT:
        return damagedAtOpen(path);
    case SQLITE_NOTADB:
        return {
            DatabaseOpenError::Reason::NotADatabase,
            QCoreApplication::translate("vialdex::RecordSet", "The file \"%1\" is not a Vialdex database.").arg(file)};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {DatabaseOpenError::Reason::InUse,
                QCoreApplication::translate("vialdex::RecordSet", "The database \"%1\" is in use by another program. "
                                                                  "Close that program and start Vialdex again.")
                    .arg(file)};
    default:
        return {DatabaseOpenError::Reason::Other,
                QCoreApplication::translate("vialdex::RecordSet", "The database \"%1\" cannot be opened. %2")
                    .arg(file, plainDatabaseReason(e.getErrorCode(), QString::fromUtf8(e.what()), systemError))};
    }
}

} // namespace

// SQLite's own texts ("attempt to write a readonly database") are for
// programmers; the user reads what happened in words of his own, with the
// system's reason where there is one ("No space left on device").
QString plainDatabaseReason(int errorCode, const QString &engineText, int systemError)
{
    const QString systemReason =
        systemError > 0 ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError))) : QString();
    switch (errorCode & 0xff) {
    case SQLITE_READONLY:
        return QCoreApplication::translate("vialdex::RecordSet",
                                           "The database file is read-only, so nothing can be stored into it.");
    case SQLITE_FULL:
        return QCoreApplication::translate("vialdex::RecordSet", "The disk that holds the database is full.");
    case SQLITE_CORRUPT:
        return QCoreApplication::translate("vialdex::RecordSet", "The database file is damaged.");
    case SQLITE_NOTADB:
        return QCoreApplication::translate("vialdex::RecordSet", "The file is not a database.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QCoreApplication::translate("vialdex::RecordSet", "The database is in use by another program.");
    case SQLITE_CANTOPEN:
        return QCoreApplication::translate("vialdex::RecordSet",
                                           "A file that the database needs could not be opened or created%1.")
            .arg(systemReason);
    case SQLITE_IOERR:
        return QCoreApplication::translate("vialdex::RecordSet", "The database file could not be read or written%1.")
            .arg(systemReason);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QCoreApplication::translate("vialdex::RecordSet",
                                           "Vialdex is not permitted to change the database file.");
    case SQLITE_NOMEM:
        return QCoreApplication::translate("vialdex::RecordSet", "There is not enough memory.");
    case SQLITE_TOOBIG:
        return QCoreApplication::translate("vialdex::RecordSet", "A value is too large to be stored.");
    case SQLITE_NOLFS:
        return QCoreApplication::translate("vialdex::RecordSet", "The database file is too large for this system.");
    default:
        break;
    }
    if (errorCode < 0) // the record store's own words
        return asSentence(engineText);
    return asSentence(QCoreApplication::translate("vialdex::RecordSet", "The database engine reports: ")
                      + engineText.trimmed());
}

RecordSet::RecordSet(const QString &databasePath, RecordSource source, const OpenProgress &progress)
    : m_path(databasePath), m_source(source)
{
    openFile(progress);
    try {
        Refresh(source);
    } catch (const RecordSetError &e) {
        // Without its order (the key table unreadable) the file cannot be used.
        const DatabaseOpenError error = m_damaged ? damagedAtOpen(m_path)
                                                  : DatabaseOpenError(DatabaseOpenError::Reason::Other, e.message());
        Close();
        throw error;
    }
}

RecordSet::~RecordSet() = default;

SQLite::Database &RecordSet::db() const
{
    requireOpen();
    return *m_db;
}

void RecordSet::requireOpen() const
{
    if (!m_db)
        throw RecordSetError(kClosed);
}

namespace {

// Nothing in the file may change what the program's own statements do: no
// function named in the schema runs, the schema cannot be written as data,
// and no trigger runs (the program writes the key table itself).
void configureConnection(SQLite::Database &db)
{
    sqlite3 *handle = db.getHandle();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    db.exec("PRAGMA locking_mode = EXCLUSIVE");
    db.exec("PRAGMA cache_size = -16384");
    db.exec("PRAGMA temp_store = MEMORY");
    db.exec("PRAGMA synchronous = FULL");
}

} // namespace

// Takes the file for exclusive use: the EXCLUSIVE locking mode keeps every
// lock once taken, and the first transaction takes the strongest, so no
// other process can read or write the file until Close(). That transaction
// only reads: the file is checked whole before anything is written, so that
// a file refused stays as it was.
void RecordSet::openFile(const OpenProgress &progress)
{
    const QFileInfo info(m_path);
    if (!info.exists())
        throw DatabaseOpenError(DatabaseOpenError::Reason::Missing,
                                QCoreApplication::translate("vialdex::RecordSet", "The database \"%1\" does not exist.")
                                    .arg(info.absoluteFilePath()));
    if (!info.isFile())
        throw DatabaseOpenError(DatabaseOpenError::Reason::NotADatabase,
                                QStringLiteral("\"%1\" is not a database file.")
                                    .arg(info.absoluteFilePath()));
    try {
        m_db = std::make_unique<SQLite::Database>(utf8(m_path), SQLite::OPEN_READWRITE);
        configureConnection(*m_db);
        for (const auto &[name, make] : registeredSideTables())
            m_sideTables.emplace_back(name, make(*m_db));
        m_db->exec("BEGIN EXCLUSIVE");
        const FileInspection inspection = inspectDatabaseFile(*m_db, m_path);
        m_db->exec("COMMIT");
        m_db->exec("PRAGMA journal_mode = DELETE"); // one file to copy; a WAL file is turned back
        SQLite::Transaction transaction(*m_db, SQLite::TransactionBehavior::EXCLUSIVE);
        if (prepareIndexes(inspection, progress))
            commitOwnChange(transaction);
        else
            transaction.commit();
        prepareStatements();
    } catch (const SQLite::Exception &e) {
        const DatabaseOpenError error = openError(m_path, e, systemErrorOf(m_db.get()));
        Close();
        throw error;
    } catch (const DatabaseOpenError &) {
        Close();
        throw;
    }
}

namespace {

// The progress of one part of a longer piece of work: its share of the whole
// starts at `from` percent and spans `span` percent.
OpenProgress partOf(const OpenProgress &progress, int from, int span)
{
    if (!progress)
        return {};
    return [&progress, from, span](int percent) { progress(from + percent * span / 100); };
}

} // namespace

// The key table, then the text index, then the side tables. The key table
// weighs two, the text index three and a side table five parts of the
// progress, the text index and a side table only when they have long work.
bool RecordSet::prepareIndexes(const FileInspection &inspection, const OpenProgress &progress)
{
    const bool ownLast = !inspection.writeAheadLog && changedLastByProgram(*m_db);
    constexpr int keyWeight = 2;
    const int indexWeight = textIndexNeedsWork(*m_db, ownLast) ? 3 : 0;
    std::vector<int> sideWeights;
    int total = keyWeight + indexWeight;
    for (const auto &side : m_sideTables) {
        sideWeights.push_back(side.second->needsWork(ownLast) ? 5 : 0);
        total += sideWeights.back();
    }
    int from = 0;
    const auto nextPart = [&](int weight) {
        const int start = 100 * from / total;
        from += weight;
        return partOf(progress, start, 100 * from / total - start);
    };
    bool changed = prepareKeyTable(*m_db, inspection, nextPart(keyWeight));
    changed = prepareTextIndex(*m_db, ownLast, nextPart(indexWeight)) || changed;
    for (std::size_t i = 0; i < m_sideTables.size(); ++i)
        changed = m_sideTables[i].second->prepare(ownLast, nextPart(sideWeights[i])) || changed;
    return changed;
}

void RecordSet::prepareStatements()
{
    m_readRecord =
        std::make_unique<SQLite::Statement>(*m_db, utf8(selectColumns(kAllColumns, QStringLiteral("WHERE rowid = ?"))));
    m_insertRecord = std::make_unique<SQLite::Statement>(
        *m_db, utf8(QStringLiteral("INSERT INTO DATA1 (%1) VALUES (%2)")
                        .arg(sqlList(columnNames()), sqlList(placeholders(kColumnCount)))));
    m_keyWriter = std::make_unique<KeyRowWriter>(*m_db);
    m_textIndex = std::make_unique<TextIndexWriter>(*m_db);
}

// Runs work on the database; an SQLite failure becomes a RecordSetError,
// which the window's handlers know how to skip. A report of damage is noted
// and told.
template<typename Work>
decltype(auto) RecordSet::guarded(Work &&work) const
{
    try {
        return std::forward<Work>(work)();
    } catch (const SQLite::Exception &e) {
        if (!reportsDamage(e))
            throw RecordSetError(plainDatabaseReason(e.getErrorCode(), QString::fromUtf8(e.what()),
                                                     systemErrorOf(m_db.get())));
        m_damaged = true;
        tellDamage();
        throw RecordSetError(kDamagedNoChange);
    }
}

void RecordSet::tellDamage() const
{
    if (m_damaged && !m_damageTold && m_onDamage) {
        m_damageTold = true;
        m_onDamage();
    }
}

void RecordSet::setDamageHandler(std::function<void()> handler)
{
    m_onDamage = std::move(handler);
    tellDamage();
}

void RecordSet::refuseChangesWhenDamaged() const
{
    if (m_damaged)
        throw RecordSetError(kDamagedNoChange);
}

void RecordSet::beginOwnChange()
{
    for (const auto &side : m_sideTables)
        side.second->beginChange();
}

void RecordSet::commitOwnChange(SQLite::Transaction &transaction)
{
    stampOwnChange(*m_db);
    for (const auto &side : m_sideTables)
        side.second->beforeCommit();
    transaction.commit();
    for (const auto &side : m_sideTables)
        side.second->committed();
}

SideTable *RecordSet::sideTable(const std::string &name) const
{
    for (const auto &side : m_sideTables)
        if (side.first == name)
            return side.second.get();
    return nullptr;
}

void RecordSet::writeKeys(qint64 row, const ChemicalRecord &record)
{
    m_keyWriter->write(keyRowOf(row, record));
}

void RecordSet::Refresh(RecordSource source)
{
    requireOpen();
    ++m_changeCount;
    m_source = source;
    m_cursor.closeChange(); // re-opening gives up an open change
    m_noMatch = false;
    loadOrder();
    goTo(m_cursor.startStop());
}

// Reads the row ids in the order of the record source. The key table is read
// rather than DATA1 because its rows are far smaller; the orders by name come
// straight from the two indexes on the name key, ties in table order.
void RecordSet::loadOrder()
{
    const char *query = "SELECT Row FROM DATA1_FIND ORDER BY Row";
    if (m_source == RecordSource::AtoZ)
        query = "SELECT Row FROM DATA1_FIND ORDER BY Name, Row";
    else if (m_source == RecordSource::ZtoA)
        query = "SELECT Row FROM DATA1_FIND ORDER BY Name DESC, Row";
    guarded([&] { m_cursor.order().assign(rowIds(db(), query)); });
    m_loadedSlots = m_cursor.order().count();
    m_renamedRows.clear();
}

void RecordSet::Close()
{
    m_readRecord.reset();
    m_insertRecord.reset();
    m_keyWriter.reset();
    m_textIndex.reset();
    m_sideTables.clear();
    for (auto &statement : m_findStatements)
        statement.reset();
    for (auto &statement : m_otherHolderStatements)
        statement.reset();
    for (auto &statement : m_matchStatements)
        statement.reset();
    m_db.reset();
    m_cursor.order().clear();
    m_renamedRows.clear();
    m_cursor.closeChange();
    m_cursor.standAt({Place::BeforeFirst});
}

int RecordSet::RecordCount() const
{
    requireOpen();
    return static_cast<int>(m_cursor.order().count());
}

int RecordSet::AbsolutePosition() const
{
    requireOpen();
    return m_cursor.absolutePosition();
}

void RecordSet::setAbsolutePosition(int position)
{
    requireOpen();
    const CursorStop stop = m_cursor.stopAt(position);
    m_cursor.dropPendingChange();
    goTo(stop);
}

bool RecordSet::Eof() const
{
    requireOpen();
    return m_cursor.eof();
}

bool RecordSet::Bof() const
{
    requireOpen();
    return m_cursor.bof();
}

void RecordSet::MoveFirst()
{
    move(RecordCursor::Move::First);
}

void RecordSet::MoveLast()
{
    move(RecordCursor::Move::Last);
}

void RecordSet::MoveNext()
{
    move(RecordCursor::Move::Next);
}

void RecordSet::MovePrevious()
{
    move(RecordCursor::Move::Previous);
}

void RecordSet::move(RecordCursor::Move move)
{
    requireOpen();
    m_cursor.dropPendingChange();
    goTo(m_cursor.stopFor(move));
}

void RecordSet::goTo(CursorStop stop)
{
    m_cursor.standAt(stop);
    readCurrent();
    m_cursor.notifyReposition();
    tellDamage(); // once the window shows where the cursor stands
}

// A record that cannot be read is current all the same, without values, so
// that the window shows no record rather than the one it showed before.
void RecordSet::readCurrent()
{
    m_current = ChemicalRecord{};
    m_currentRead = false;
    if (!m_cursor.onRecord())
        return;
    try {
        readyForRun(*m_readRecord);
        m_readRecord->bind(1, static_cast<std::int64_t>(m_cursor.row()));
        if (m_readRecord->executeStep()) {
            m_current = recordOf(*m_readRecord, kAllColumns);
            m_currentRead = true;
        }
        m_readRecord->reset();
    } catch (const SQLite::Exception &e) {
        m_readRecord->tryReset();
        m_damaged = m_damaged || reportsDamage(e);
    }
}

void RecordSet::FindFirst(Column column, const QString &text)
{
    requireOpen();
    searchIndex(column); // refuses a column that cannot be searched
    m_cursor.dropPendingChange();
    const QString key = textKey(text);
    const std::optional<std::size_t> first = guarded([&] {
        SQLite::Statement &find = findStatement(column);
        readyForRun(find);
        find.bind(1, utf8(key));
        return m_source == RecordSource::Table ? firstMatchInTableOrder(find)
                                               : firstMatchByName(find, column, key);
    });
    m_noMatch = !first.has_value();
    if (first)
        goTo({Place::OnRecord, *first});
}

std::optional<qint64> RecordSet::otherHolderOfCurrentValue(Column column) const
{
    std::unique_ptr<SQLite::Statement> &other = m_otherHolderStatements[searchIndex(column)];
    if (!m_db || m_cursor.mode() == EditMode::Adding || !m_cursor.onRecord() || !m_currentRead)
        return std::nullopt;
    const QString key = textKey(m_current[column]);
    if (key.isEmpty())
        return std::nullopt;
    const qint64 row = m_cursor.row();
    return guarded([&]() -> std::optional<qint64> {
        if (!other)
            other = std::make_unique<SQLite::Statement>(
                *m_db, utf8(QStringLiteral("SELECT Row FROM DATA1_FIND WHERE %1 = ? AND Row <> ? ORDER BY Row LIMIT 1")
                                .arg(QString::fromLatin1(columnName(column)))));
        readyForRun(*other);
        other->bind(1, utf8(key));
        other->bind(2, static_cast<std::int64_t>(row));
        std::optional<qint64> holder;
        if (other->executeStep())
            holder = other->getColumn(0).getInt64();
        readyForRun(*other); // holds no read of the file between records
        return holder;
    });
}

// Column names come from the program's own table, never from input. In
// table order the lowest row id comes first (SQLite numbers new rows
// upwards, so records added since the order was read have the highest), so
// one match is enough there. In the orders by name the matches come in the
// order of their name keys, as the records were placed when the order was
// read.
SQLite::Statement &RecordSet::findStatement(Column column)
{
    const bool tableOrder = m_source == RecordSource::Table;
    const bool descending = m_source == RecordSource::ZtoA;
    std::unique_ptr<SQLite::Statement> &statement =
        m_findStatements[static_cast<std::size_t>(m_source) * kSearchColumns.size() + searchIndex(column)];
    if (!statement) {
        const QString name = QString::fromLatin1(columnName(column));
        const QString query = tableOrder
            ? QStringLiteral("SELECT Row FROM DATA1_FIND WHERE %1 = ? ORDER BY Row LIMIT 1").arg(name)
            : QStringLiteral("SELECT Row, Name FROM DATA1_FIND WHERE %1 = ? ORDER BY Name%2, Row%2")
                  .arg(name, descending ? QStringLiteral(" DESC") : QString());
        statement = std::make_unique<SQLite::Statement>(db(), utf8(query));
    }
    return *statement;
}

std::optional<std::size_t> RecordSet::firstMatchInTableOrder(SQLite::Statement &find)
{
    if (!find.executeStep())
        return std::nullopt;
    return m_cursor.order().slotOf(find.getColumn(0).getInt64());
}

// The matches come in order of their name keys. The records that still
// stand where the order put them follow that order, so the first of them
// ends the search once the matches with its name key are read (in Z to A
// the index gives equal names last row first, and ties go in table order).
// Records added since come after all of those; renamed records keep their
// old place, which the index no longer tells, so each is checked by itself.
std::optional<std::size_t> RecordSet::firstMatchByName(SQLite::Statement &find, Column column, const QString &key)
{
    std::optional<std::size_t> first;
    std::optional<std::string> placedName;
    while (find.executeStep()) {
        const std::string name = find.getColumn(1).getString();
        if (placedName && name != *placedName)
            break;
        const qint64 row = find.getColumn(0).getInt64();
        const auto slot = m_cursor.order().slotOf(row);
        if (!slot)
            continue;
        first = std::min(first.value_or(*slot), *slot);
        if (!placedName && keepsItsPlace(row, *slot))
            placedName = name;
    }
    for (qint64 row : m_renamedRows) {
        const auto slot = m_cursor.order().slotOf(row);
        if (slot && *slot < first.value_or(SIZE_MAX) && keyMatches(row, column, key))
            first = slot;
    }
    return first;
}

bool RecordSet::keepsItsPlace(qint64 row, std::size_t slot) const
{
    return slot < m_loadedSlots && !m_renamedRows.contains(row);
}

bool RecordSet::keyMatches(qint64 row, Column column, const QString &key)
{
    std::unique_ptr<SQLite::Statement> &match = m_matchStatements[searchIndex(column)];
    if (!match)
        match = std::make_unique<SQLite::Statement>(
            db(), utf8(QStringLiteral("SELECT 1 FROM DATA1_FIND WHERE Row = ? AND %1 = ?")
                           .arg(QString::fromLatin1(columnName(column)))));
    readyForRun(*match);
    match->bind(1, static_cast<std::int64_t>(row));
    match->bind(2, utf8(key));
    return match->executeStep();
}

void RecordSet::Edit()
{
    requireOpen();
    if (!m_cursor.onRecord())
        throw RecordSetError(noCurrentRecordText());
    if (!m_currentRead)
        throw RecordSetError(kCurrentUnreadable);
    m_cursor.dropPendingChange();
    m_cursor.openChange(EditMode::Editing, m_current);
}

void RecordSet::AddNew()
{
    requireOpen();
    m_cursor.openChange(EditMode::Adding);
    m_cursor.notifyReposition();
}

void RecordSet::CancelUpdate()
{
    requireOpen();
    const bool wasEditing = m_cursor.mode() == EditMode::Editing;
    m_cursor.dropPendingChange(); // shows the current record again after an add
    if (wasEditing)
        m_cursor.notifyReposition();
}

const ChemicalRecord *RecordSet::currentRecord() const
{
    if (!m_db)
        return nullptr;
    if (m_cursor.mode() != EditMode::None)
        return &m_cursor.pending();
    return m_cursor.onRecord() && m_currentRead ? &m_current : nullptr;
}

QString RecordSet::value(Column column) const
{
    const ChemicalRecord *record = currentRecord();
    if (!record)
        throw RecordSetError(noCurrentRecordText());
    return (*record)[column];
}

void RecordSet::setValue(Column column, const QString &text)
{
    requireOpen();
    m_cursor.requireOpenChange();
    // An unchanged empty field stays as it was stored (NULL or empty text).
    if (text.isEmpty() && m_cursor.pending()[column].isEmpty())
        return;
    m_cursor.pending()[column] = text;
}

// Each store is one transaction: a crash or a failed write leaves the file as
// it was before the call, and the change stays open so that nothing typed is
// lost.
void RecordSet::Update()
{
    requireOpen();
    m_cursor.requireOpenChange();
    refuseChangesWhenDamaged();
    qint64 newRow = 0;
    guarded([&] {
        beginOwnChange();
        SQLite::Transaction transaction(*m_db);
        if (m_cursor.mode() == EditMode::Adding)
            newRow = storeNewRecord();
        else
            storeEditedRecord();
        commitOwnChange(transaction);
    });
    ++m_changeCount;
    const ChemicalRecord &stored = m_cursor.pending();
    if (m_cursor.mode() == EditMode::Adding) {
        m_cursor.order().append(newRow); // a new record joins the end of the present order
    } else {
        if (m_source != RecordSource::Table && textKey(stored[Column::Name]) != textKey(m_current[Column::Name]))
            m_renamedRows.insert(m_cursor.row());
        m_current = stored;
    }
    m_cursor.closeChange();
    m_cursor.notifyReposition();
}

qint64 RecordSet::storeNewRecord()
{
    readyForRun(*m_insertRecord);
    const ChemicalRecord &record = m_cursor.pending();
    for (std::size_t i = 0; i < kColumnCount; ++i)
        bindText(*m_insertRecord, static_cast<int>(i) + 1, record.values[i]);
    m_insertRecord->exec();
    const qint64 row = m_db->getLastInsertRowid();
    writeKeys(row, record);
    m_textIndex->write(row, record);
    for (const auto &side : m_sideTables)
        side.second->write(row, record);
    return row;
}

// Writes only the columns that changed, so that a value stored by other tools
// (a number, a NULL) stays exactly as it was unless the user changed it.
void RecordSet::storeEditedRecord()
{
    const qint64 row = m_cursor.row();
    const ChemicalRecord &edited = m_cursor.pending();
    QStringList assignments;
    std::vector<Column> changed;
    for (Column c : kAllColumns) {
        if (edited[c] != m_current[c] || edited[c].isNull() != m_current[c].isNull()) {
            assignments << QString::fromLatin1(columnName(c)) + QStringLiteral(" = ?");
            changed.push_back(c);
        }
    }
    if (changed.empty())
        return;
    SQLite::Statement update(*m_db, utf8(QStringLiteral("UPDATE DATA1 SET %1 WHERE rowid = ?")
                                             .arg(sqlList(assignments))));
    int index = 1;
    for (Column c : changed)
        bindText(update, index++, edited[c]);
    update.bind(index, static_cast<std::int64_t>(row));
    if (update.exec() != 1)
        throw RecordSetError(kCurrentGone);
    writeKeys(row, edited);
    m_textIndex->write(row, edited);
    for (const auto &side : m_sideTables)
        side.second->write(row, edited);
}

void RecordSet::Delete()
{
    requireOpen();
    if (!m_cursor.onRecord() || m_cursor.mode() == EditMode::Adding)
        throw RecordSetError(noCurrentRecordText());
    refuseChangesWhenDamaged();
    const qint64 row = m_cursor.row();
    guarded([&] {
        beginOwnChange();
        SQLite::Transaction transaction(*m_db);
        SQLite::Statement remove(*m_db, "DELETE FROM DATA1 WHERE rowid = ?");
        remove.bind(1, static_cast<std::int64_t>(row));
        if (remove.exec() != 1)
            throw RecordSetError(kRecordGone);
        SQLite::Statement removeKeys(*m_db, "DELETE FROM DATA1_FIND WHERE Row = ?");
        removeKeys.bind(1, static_cast<std::int64_t>(row));
        removeKeys.exec();
        m_textIndex->remove(row);
        for (const auto &side : m_sideTables)
            side.second->remove(row);
        commitOwnChange(transaction);
    });
    ++m_changeCount;
    m_cursor.closeChange();
    m_renamedRows.erase(row);
    m_cursor.order().remove(m_cursor.slot());
    goTo({Place::Deleted, m_cursor.slot()});
}

void RecordSet::DeleteAll()
{
    requireOpen();
    refuseChangesWhenDamaged();
    guarded([this] {
        beginOwnChange();
        SQLite::Transaction transaction(*m_db);
        m_db->exec("DELETE FROM DATA1");
        m_db->exec("DELETE FROM DATA1_FIND");
        m_textIndex->clear();
        for (const auto &side : m_sideTables)
            side.second->clear();
        commitOwnChange(transaction);
    });
    ++m_changeCount;
    m_cursor.order().clear();
    m_loadedSlots = 0;
    m_renamedRows.clear();
    m_cursor.closeChange();
    goTo({Place::BeforeFirst});
}

namespace {

// Keeping the key table's indexes up to date row by row costs more than
// making them again, once as many records are added as are stored.
bool rebuildsKeyIndexes(qint64 stored, qint64 adding)
{
    return adding >= 10000 && adding >= stored;
}

} // namespace

bool RecordSet::addRecords(const std::vector<ChemicalRecord> &records, qint64 maxRecords,
                           const StoreProgress &progress)
{
    return addRecords(static_cast<qint64>(records.size()), streamOf(records), maxRecords, progress);
}

bool RecordSet::addRecords(qint64 count, const RecordStream &records, qint64 maxRecords,
                           const StoreProgress &progress)
{
    requireOpen();
    m_cursor.dropPendingChange();
    const std::optional<std::vector<qint64>> rows = writeRecords(count, records, maxRecords, progress);
    if (!rows)
        return false;
    joinRecords(*rows);
    return true;
}

std::optional<std::vector<qint64>> RecordSet::writeRecords(qint64 count, const RecordStream &records,
                                                           qint64 maxRecords, const StoreProgress &progress)
{
    requireOpen();
    refuseChangesWhenDamaged();
    const auto stored = static_cast<qint64>(m_cursor.order().count());
    refuseAdding(m_cursor.mode(), stored, count, maxRecords);
    std::optional<std::vector<qint64>> rows;
    guarded([&] {
        beginOwnChange();
        SQLite::Transaction transaction(*m_db);
        const bool rebuild = rebuildsKeyIndexes(stored, count);
        if (rebuild) {
            resetReadingStatements(); // a statement part-way through its rows would keep an index from going
            dropKeyIndexes(*m_db);
        }
        std::optional<std::vector<qint64>> written = writeNewRecords(count, records, progress);
        if (!written)
            return; // cancelled: the transaction rolls back
        if (rebuild)
            makeKeyIndexes(*m_db);
        commitOwnChange(transaction);
        rows = std::move(written);
    });
    if (rows)
        ++m_changeCount;
    return rows;
}

// Each record into DATA1, the key table, the text index and the side tables,
// whose costly work is made ahead on other threads; nothing when progress
// cancelled.
std::optional<std::vector<qint64>> RecordSet::writeNewRecords(qint64 count, const RecordStream &records,
                                                              const StoreProgress &progress)
{
    std::vector<qint64> rows;
    rows.reserve(static_cast<std::size_t>(count));
    std::vector<const SideTable *> tables;
    for (const auto &side : m_sideTables)
        tables.push_back(side.second.get());
    RecordsMadeAhead ahead(std::move(tables), [&](const ChemicalRecord &record, MadeAheadList &made) {
        readyForRun(*m_insertRecord);
        for (std::size_t i = 0; i < kColumnCount; ++i)
            bindText(*m_insertRecord, static_cast<int>(i) + 1, record.values[i]);
        m_insertRecord->exec();
        const qint64 row = m_db->getLastInsertRowid();
        writeKeys(row, record);
        m_textIndex->add(row, record);
        for (std::size_t i = 0; i < m_sideTables.size(); ++i)
            m_sideTables[i].second->writeMade(row, record, std::move(made[i]));
        rows.push_back(row);
    });
    if (!takeEach(count, records, progress, [&ahead](const ChemicalRecord &record) { ahead.add(record); }))
        return std::nullopt; // the batches still being made are waited for
    ahead.finish();
    return rows;
}

void RecordSet::resetReadingStatements()
{
    const auto reset = [](auto &statements) {
        for (auto &statement : statements)
            if (statement)
                readyForRun(*statement);
    };
    reset(m_findStatements);
    reset(m_matchStatements);
    reset(m_otherHolderStatements);
    readyForRun(*m_readRecord);
}

void RecordSet::joinRecords(const std::vector<qint64> &rows)
{
    requireOpen();
    if (const std::optional<CursorStop> first = m_cursor.appendRows(rows))
        goTo(*first);
}

void RecordSet::forEachIdentity(const IdentityVisitor &visit) const
{
    guarded([&] {
        SQLite::Statement rows(db(), "SELECT rowid, Name, CAS, SMILES FROM DATA1 ORDER BY rowid");
        RecordIdentity identity;
        while (rows.executeStep()) {
            identity.row = rows.getColumn(0).getInt64();
            identity.name = columnText(rows.getColumn(1));
            identity.cas = columnText(rows.getColumn(2));
            identity.smiles = columnText(rows.getColumn(3));
            visit(identity);
            ++identity.position;
        }
    });
}

void RecordSet::checkIntegrity() const
{
    const QString verdict = guarded([this] {
        SQLite::Statement check(db(), "PRAGMA quick_check(1)");
        return check.executeStep() ? columnText(check.getColumn(0)) : QStringLiteral("no answer");
    });
    if (verdict != QLatin1String("ok"))
        throw RecordSetError(
            QCoreApplication::translate("vialdex::RecordSet", "The database is damaged (its check found: %1).")
                .arg(verdict.trimmed()));
}

bool RecordSet::forEachRecord(const RecordVisitor &visit) const
{
    return guarded([&] {
        SQLite::Statement rows(db(), utf8(selectColumns(kAllColumns, QStringLiteral("ORDER BY rowid"))));
        while (rows.executeStep())
            if (!visit(recordOf(rows, kAllColumns)))
                return false;
        return true;
    });
}

std::vector<qint64> RecordSet::rowsHoldingWords(const QString &text, std::size_t most) const
{
    // In table order, which is row id order, the index gives the first
    // rows alone; in the orders by name all of them are placed first.
    const bool tableOrder = m_source == RecordSource::Table;
    std::vector<qint64> rows = guarded([&] {
        return vialdex::rowsHoldingWords(db(), text, tableOrder ? most : std::numeric_limits<std::size_t>::max());
    });
    if (tableOrder)
        return rows;
    rows = m_cursor.inPresentOrder(std::move(rows));
    if (rows.size() > most)
        rows.resize(most);
    return rows;
}

std::vector<qint64> RecordSet::rowsOrderedBy(Column column, bool descending) const
{
    return guarded([&] { return vialdex::rowsOrderedBy(db(), column, descending); });
}

std::vector<qint64> RecordSet::rowsInOrder() const
{
    requireOpen();
    return m_cursor.order().liveRows();
}

int RecordSet::positionOfRow(qint64 row) const
{
    requireOpen();
    return m_cursor.positionOfRow(row);
}

std::optional<ChemicalRecord> RecordSet::recordAtRow(qint64 row) const
{
    return guarded([&]() -> std::optional<ChemicalRecord> {
        requireOpen();
        readyForRun(*m_readRecord);
        m_readRecord->bind(1, static_cast<std::int64_t>(row));
        std::optional<ChemicalRecord> record;
        if (m_readRecord->executeStep())
            record = recordOf(*m_readRecord, kAllColumns);
        m_readRecord->reset();
        return record;
    });
}

} // namespace vialdex
