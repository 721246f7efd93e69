#include "app/records/store/DatabaseCopy.h"

#include "app/records/store/RecordSetFile.h"
#include "app/records/store/RecordSetSql.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <memory>

namespace vialdex {

namespace {

// Pages copied in one step, between two reports of progress.
constexpr int kPagesPerStep = 1024;
// How long a read waits for another program to end its write.
constexpr int kBusyTimeoutMs = 2000;

using Reason = DatabaseCopyError::Reason;

QString sqliteWords(int code) { return QString::fromUtf8(sqlite3_errstr(code)); }

// A failure of SQLite while it reads the source.
DatabaseCopyError sourceFailure(int extendedCode, const QString &words)
{
    switch (extendedCode & 0xff) {
    case SQLITE_NOTADB:
        return {Reason::NotADatabase, words};
    case SQLITE_CORRUPT:
        return {Reason::Damaged, words};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Reason::InUse, words};
    case SQLITE_READONLY: // the journal to roll back, but no right to write the file
        return {Reason::UnfinishedChange, words};
    default:
        // Rolled back, but the journal cannot be removed (the folder is
        // read-only): SQLite reads nothing until it can.
        if (extendedCode == SQLITE_IOERR_DELETE)
            return {Reason::UnfinishedChange, words};
        return {Reason::Unreadable, words};
    }
}

DatabaseCopyError sourceFailure(const SQLite::Exception &e)
{
    return sourceFailure(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
}

DatabaseCopyError targetFailure(const QString &words) { return {Reason::NotWritten, words}; }

// The source is only read: nothing its schema names runs.
std::unique_ptr<SQLite::Database> openSource(const QString &source)
{
    // Read-write, so that SQLite can roll back a hot journal; SQLite opens a
    // file it may not write read-only.
    auto db = std::make_unique<SQLite::Database>(utf8(source), SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    sqlite3 *handle = db->getHandle();
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // One read transaction for the whole copy; its first read rolls back a
    // hot journal, or fails when that cannot be done.
    db->exec("BEGIN");
    db->exec("PRAGMA schema_version");
    return db;
}

// Copies the pages; false when cancelled.
bool copyPages(SQLite::Database &from, SQLite::Database &to, qint64 bytesPerPage, const DatabaseCopyProgress &progress)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.getHandle(), "main", from.getHandle(), "main");
    if (!backup)
        throw targetFailure(QString::fromUtf8(sqlite3_errmsg(to.getHandle())));
    int step = SQLITE_OK;
    bool cancelled = false;
    while (step == SQLITE_OK && !cancelled) {
        step = sqlite3_backup_step(backup, kPagesPerStep);
        const qint64 total = sqlite3_backup_pagecount(backup);
        const qint64 done = total - sqlite3_backup_remaining(backup);
        cancelled = progress && (step == SQLITE_OK || step == SQLITE_DONE)
                    && !progress(done * bytesPerPage, total * bytesPerPage);
    }
    sqlite3_backup_finish(backup);
    if (cancelled)
        return false;
    if (step == SQLITE_DONE)
        return true;
    // Writing the copy fails with a full disk or an I/O error of the target;
    // everything else is the source's.
    const int code = step & 0xff;
    if (code == SQLITE_FULL || code == SQLITE_READONLY || step == SQLITE_IOERR_WRITE || step == SQLITE_IOERR_FSYNC
        || step == SQLITE_IOERR_TRUNCATE)
        throw targetFailure(sqliteWords(step));
    throw sourceFailure(step, sqliteWords(step));
}

// The copy starts a change counter of its own: when the program changed the
// source last, the copy is marked so too (the same records and keys), and
// opening it does not check every key again.
void keepOwnChangeMark(SQLite::Database &copy)
{
    SQLite::Transaction transaction(copy, SQLite::TransactionBehavior::EXCLUSIVE);
    stampOwnChange(copy);
    transaction.commit();
}

} // namespace

DatabaseCopyError::DatabaseCopyError(Reason reason, const QString &detail)
    : std::runtime_error(detail.toStdString()), m_reason(reason)
{
}

bool copyCommittedDatabase(const QString &source, const QString &target, const DatabaseCopyProgress &progress)
{
    std::unique_ptr<SQLite::Database> from;
    qint64 bytesPerPage = 0;
    bool ownChangeLast = false;
    try {
        from = openSource(source);
        bytesPerPage = from->execAndGet("PRAGMA page_size").getInt64();
        ownChangeLast = changedLastByProgram(*from);
    } catch (const SQLite::Exception &e) {
        throw sourceFailure(e);
    }
    try {
        SQLite::Database to(utf8(target), SQLite::OPEN_READWRITE);
        // The copy is thrown away unless it is whole, so it needs no journal
        // while it is written.
        to.exec("PRAGMA journal_mode = OFF");
        if (!copyPages(*from, to, bytesPerPage, progress))
            return false;
        // The pages bring the source's header, which may name a write-ahead
        // log; the copy gets a rollback journal like the program's database.
        to.exec("PRAGMA journal_mode = DELETE");
        if (ownChangeLast)
            keepOwnChangeMark(to);
    } catch (const SQLite::Exception &e) {
        throw targetFailure(QString::fromUtf8(e.what()));
    }
    return true;
}

} // namespace vialdex
