#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RecordOrder.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace SQLite {
class Database;
class Statement;
class Transaction;
} // namespace SQLite

namespace vialdex {

struct FileInspection;
class KeyRowWriter;
class SideTable;
class TextIndexWriter;

// Every failure of the record store. Callers may skip the step that failed.
class RecordSetError : public std::runtime_error {
public:
    explicit RecordSetError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// What an SQLite failure means, in a sentence for the user: errorCode is
// SQLite's result code (negative for a failure the record store words
// itself in engineText), systemError the errno behind it, or 0.
QString plainDatabaseReason(int errorCode, const QString &engineText, int systemError);

// Why a database file could not be taken into use. A file refused as
// Unusable, NoTable or NotADatabase is left exactly as it was.
class DatabaseOpenError : public RecordSetError {
public:
    enum class Reason { Missing, NotADatabase, NoTable, Unusable, InUse, Damaged, Other };
    DatabaseOpenError(Reason reason, const QString &message);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The orders the record set can be opened in: the table in its own order,
// or ascending or descending by chemical name (letter case not significant,
// ties in table order).
enum class RecordSource { Table, AtoZ, ZtoA };

// Called with each record of a whole-table read; returning false stops it.
using RecordVisitor = std::function<bool(const ChemicalRecord &)>;

// Called with how many records a long store has written so far; returning
// false cancels it.
using StoreProgress = std::function<bool(qint64 done)>;

// Gives records one at a time to the visitor, until the visitor returns
// false; returns false when it was stopped so.
using RecordStream = std::function<bool(const RecordVisitor &)>;

// What identifies a record as a duplicate: its place in table order (from
// 0), its row id, its name, CAS number and SMILES code.
struct RecordIdentity {
    qint64 position = 0;
    qint64 row = 0;
    QString name;
    QString cas;
    QString smiles;
};
using IdentityVisitor = std::function<void(const RecordIdentity &)>;

// Called, while a file is opened, with the share of a long piece of work
// done so far, in percent (see RecordSetFile.h).
using OpenProgress = std::function<void(int percent)>;

// The records of DATA1 in one order, with a cursor, held for exclusive use.
//
// The operations that the window's commands use keep the names of the
// record set interface they stand for (MoveNext, FindFirst, AddNew, Update,
// ...), in PascalCase; the helpers of this program are in camelCase.
//
// The order is kept in memory as the records' row ids (see RecordOrder), so
// moves, positions, finds and changes cost about the same at any table size;
// only opening and re-ordering read the whole list. Finds and orders use the
// key table DATA1_FIND (see RecordSetFile.h), which opening brings in step
// with DATA1.
//
// The cursor stands at a place, and the record set is in an edit mode:
//
//   place        mode None             Editing (after Edit)     Adding (after AddNew)
//   OnRecord     the record current    its values changed in    a new record filled in
//                                      place; Update stores     place; Update stores it
//   BeforeFirst  Bof(), no record      -                        at the end of the order
//   AfterLast    Eof(), no record      -                        and the cursor stays;
//   Deleted      no record until the   -                        CancelUpdate shows the
//                next move                                      place's record again
//
// Edit needs a readable current record (OnRecord); AddNew opens from any
// place. Update and CancelUpdate end either mode; a failed Update keeps it
// open with every value. A move, Refresh or Delete gives up an open change.
//
// A file that SQLite reports damaged, at open or at any later read or
// write, is still read as far as it can be, but nothing more is stored into
// it: every change fails. A record that cannot be read is current all the
// same, with no values (currentRecord() is nullptr), so that the moves go on
// past it.
class RecordSet {
public:
    enum class EditMode { None, Editing, Adding };

    // Opens the file for exclusive use and the record source, with the cursor
    // on the first record; a file that cannot be used is left unchanged.
    // Throws DatabaseOpenError.
    explicit RecordSet(const QString &databasePath, RecordSource source = RecordSource::Table,
                       const OpenProgress &progress = {});
    ~RecordSet();
    RecordSet(const RecordSet &) = delete;
    RecordSet &operator=(const RecordSet &) = delete;

    RecordSource recordSource() const { return m_source; }

    // Re-opens the record set in another order; the cursor goes to its first
    // record.
    void Refresh(RecordSource source);
    // Releases the file, so that it can be copied. Every later call fails.
    void Close();

    int RecordCount() const;
    // Zero-based place of the current record in the present order; -1 when
    // no record is current.
    int AbsolutePosition() const;
    // Makes the record at that place current (0 <= position < RecordCount()).
    void setAbsolutePosition(int position);

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    bool Eof() const;
    bool Bof() const;

    // Moves to the first record, in the present order, whose value in the
    // column equals the text: letter case and trailing blanks not significant.
    // Without a match the cursor stays and NoMatch() is true.
    void FindFirst(Column column, const QString &text);
    bool NoMatch() const { return m_noMatch; }

    // The row id of a record other than the current one that holds the
    // current record's value in the search column (letter case and trailing
    // blanks not significant), as stored; of the one stored first when
    // several do. One indexed lookup. Nothing for an empty value, while no
    // stored record is current, and while a new record is being added.
    std::optional<qint64> otherHolderOfCurrentValue(Column column) const;

    void Edit();
    void AddNew();
    void Update();
    // Gives up the open add or edit without storing anything; the current
    // record shows again as stored.
    void CancelUpdate();
    void Delete();
    // Removes every record of the table in one transaction.
    void DeleteAll();
    EditMode editMode() const { return m_mode; }

    // Stores the records at the end of the table, with their keys, in one
    // transaction: a failure, a cancel through progress or a crash leaves
    // the file as it was. Refused, before anything is written, when the
    // table would then hold more than maxRecords records (the message gives
    // the numbers). The records join the end of the present order, and the
    // first of them becomes current. Returns false when cancelled. Gives up
    // an open change.
    bool addRecords(const std::vector<ChemicalRecord> &records, qint64 maxRecords,
                    const StoreProgress &progress = {});
    // The same for count records that the stream gives one at a time, so
    // that they need not all be held at once. A stream that gives another
    // number than count stores nothing (RecordSetError).
    bool addRecords(qint64 count, const RecordStream &records, qint64 maxRecords,
                    const StoreProgress &progress = {});

    // The two halves of addRecords, for a window that keeps its thread free
    // while the records are stored. writeRecords does all the writing, in
    // the one transaction, and returns the new rows (nothing when
    // cancelled); it touches neither the order nor the cursor, and tells
    // nothing, so it may run on a thread of its own while the window's
    // thread waits for it without using the record set. joinRecords, on the
    // window's thread, then puts the rows at the end of the order and makes
    // the first of them current. No change may be open.
    std::optional<std::vector<qint64>> writeRecords(qint64 count, const RecordStream &records, qint64 maxRecords,
                                                    const StoreProgress &progress = {});
    void joinRecords(const std::vector<qint64> &rows);

    // Reads the name, CAS number and SMILES code of every record in table
    // order, one row at a time (the other columns are not read).
    void forEachIdentity(const IdentityVisitor &visit) const;

    // The current record, or the record being added or edited; nullptr when
    // there is none.
    const ChemicalRecord *currentRecord() const;
    QString value(Column column) const;
    void setValue(Column column, const QString &text);

    // Reads every page of the file through SQLite's quick check, which finds
    // damaged, missing or out-of-order pages and records (the key table is
    // the record store's own and is checked at open). Throws RecordSetError
    // naming the first fault found.
    void checkIntegrity() const;

    // Reads every record of DATA1 in table order, through this record set's
    // own connection (no other can read the file while it is held), one row
    // at a time. The cursor, the order and an open change are left as they
    // are. Returns false when the visitor stopped the read.
    bool forEachRecord(const RecordVisitor &visit) const;

    // For the record list: the row ids of the records holding every word of
    // the text (see rowsHoldingWords in TextIndex.h) in the present order, at
    // most the first `most` of them (read alone in table order); of all
    // records in the present order or ordered by a column; and one record by
    // its row id (nothing when there is no such row). None of them moves the
    // cursor.
    std::vector<qint64> rowsHoldingWords(const QString &text,
                                         std::size_t most = std::numeric_limits<std::size_t>::max()) const;
    std::vector<qint64> rowsInOrder() const;
    std::vector<qint64> rowsOrderedBy(Column column, bool descending) const;
    std::optional<ChemicalRecord> recordAtRow(qint64 row) const;
    // The zero-based place of the record with that row id in the present
    // order; -1 when it is not there.
    int positionOfRow(qint64 row) const;
    // Moves on with every stored change and every re-ordering, so that a
    // reader of the records knows when what it read may be out of date.
    std::uint64_t changeCount() const { return m_changeCount; }

    // The side table of that name (see SideTable.h) that this record set
    // keeps, or nullptr when none of that name was registered when it opened.
    SideTable *sideTable(const std::string &name) const;

    // Called after every change of the current record.
    void setRepositionHandler(std::function<void()> handler) { m_onReposition = std::move(handler); }

    // Called once, when SQLite first reports the file damaged; at once when
    // it did so before the handler was set (while the file was opened).
    void setDamageHandler(std::function<void()> handler);

private:
    enum class Place { OnRecord, BeforeFirst, AfterLast, Deleted };

    SQLite::Database &db() const;
    void openFile(const OpenProgress &progress);
    bool prepareIndexes(const FileInspection &inspection, const OpenProgress &progress);
    void prepareStatements();
    template<typename Work>
    decltype(auto) guarded(Work &&work) const;
    void tellDamage() const;
    void refuseChangesWhenDamaged() const;
    void beginOwnChange();
    void commitOwnChange(SQLite::Transaction &transaction);
    void loadOrder();
    std::vector<qint64> inPresentOrder(std::vector<qint64> rows) const;
    void goTo(Place place, std::size_t slot = 0);
    SQLite::Statement &findStatement(Column column);
    std::optional<std::size_t> firstMatchInTableOrder(SQLite::Statement &find);
    std::optional<std::size_t> firstMatchByName(SQLite::Statement &find, Column column, const QString &key);
    bool keyMatches(qint64 row, Column column, const QString &key);
    bool keepsItsPlace(qint64 row, std::size_t slot) const;
    void dropPendingChange();
    void readCurrent();
    void writeKeys(qint64 row, const ChemicalRecord &record);
    std::vector<qint64> writeNewRecords(qint64 count, const RecordStream &records, const StoreProgress &progress);
    void resetReadingStatements();
    qint64 storeNewRecord();
    void storeEditedRecord();
    void requireOpen() const;
    void notifyReposition();

    QString m_path;
    RecordSource m_source;
    std::unique_ptr<SQLite::Database> m_db;
    std::unique_ptr<SQLite::Statement> m_readRecord;
    std::unique_ptr<SQLite::Statement> m_insertRecord;
    std::unique_ptr<KeyRowWriter> m_keyWriter;
    std::unique_ptr<TextIndexWriter> m_textIndex;
    std::vector<std::pair<std::string, std::unique_ptr<SideTable>>> m_sideTables;
    // One find per record source and search column, and one check of a
    // single record's key per search column.
    std::array<std::unique_ptr<SQLite::Statement>, 3 * kSearchColumns.size()> m_findStatements;
    std::array<std::unique_ptr<SQLite::Statement>, kSearchColumns.size()> m_matchStatements;
    // One look for another holder of a key per search column; the window
    // asks it at every record shown.
    mutable std::array<std::unique_ptr<SQLite::Statement>, kSearchColumns.size()> m_otherHolderStatements;

    RecordOrder m_order;
    // The slots given out when the order was read; records added since come
    // after them. In the orders by name a record keeps its slot when renamed,
    // so the renamed ones are noted: the index no longer tells their place.
    std::size_t m_loadedSlots = 0;
    std::unordered_set<qint64> m_renamedRows;
    Place m_place = Place::BeforeFirst;
    std::size_t m_slot = 0; // of the current record, or of the deleted one
    ChemicalRecord m_current;
    bool m_currentRead = false; // m_current holds the current record
    EditMode m_mode = EditMode::None;
    ChemicalRecord m_pending;
    bool m_noMatch = false;
    std::function<void()> m_onReposition;
    std::uint64_t m_changeCount = 0;
    // Noted by reads too, which leave the records as they are.
    mutable bool m_damaged = false;
    mutable bool m_damageTold = false;
    std::function<void()> m_onDamage;
};

} // namespace vialdex
