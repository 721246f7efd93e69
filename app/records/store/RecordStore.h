#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vialdex {

class SideTable;

// Every failure of the record store. Callers may skip the step that failed.
class RecordSetError : public std::runtime_error {
public:
    explicit RecordSetError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Why a database could not be taken into use. A file refused as Unusable,
// NoTable or NotADatabase is left exactly as it was.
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

// Called, while a database is opened, with the share of a long piece of
// work done so far, in percent.
using OpenProgress = std::function<void(int percent)>;

// The records of DATA1 in one order, with a cursor: what the window and its
// commands work on, whichever database holds the records.
//
// The operations that the window's commands use keep the names of the
// record set interface they stand for (MoveNext, FindFirst, AddNew, Update,
// ...), in PascalCase; the helpers of this program are in camelCase.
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
// A record that cannot be read is current all the same, with no values
// (currentRecord() is nullptr), so that the moves go on past it.
//
// Every failure throws RecordSetError with a sentence for the user.
class RecordStore {
public:
    enum class EditMode { None, Editing, Adding };

    virtual ~RecordStore() = default;
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    virtual RecordSource recordSource() const = 0;
    // Re-opens the record set in another order; the cursor goes to its first
    // record.
    virtual void Refresh(RecordSource source) = 0;

    virtual int RecordCount() const = 0;
    // Zero-based place of the current record in the present order; -1 when
    // no record is current.
    virtual int AbsolutePosition() const = 0;
    // Makes the record at that place current (0 <= position < RecordCount()).
    virtual void setAbsolutePosition(int position) = 0;

    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual bool Eof() const = 0;
    virtual bool Bof() const = 0;

    // Moves to the first record, in the present order, whose value in the
    // column equals the text: letter case and trailing blanks not significant.
    // Without a match the cursor stays and NoMatch() is true.
    virtual void FindFirst(Column column, const QString &text) = 0;
    virtual bool NoMatch() const = 0;

    // The row id of a record other than the current one that holds the
    // current record's value in the search column (letter case and trailing
    // blanks not significant), as stored; of the one stored first when
    // several do. One indexed lookup. Nothing for an empty value, while no
    // stored record is current, and while a new record is being added.
    virtual std::optional<qint64> otherHolderOfCurrentValue(Column column) const = 0;

    virtual void Edit() = 0;
    virtual void AddNew() = 0;
    virtual void Update() = 0;
    // Gives up the open add or edit without storing anything; the current
    // record shows again as stored.
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;
    // Removes every record of the table in one transaction.
    virtual void DeleteAll() = 0;
    virtual EditMode editMode() const = 0;

    // Stores the records at the end of the table in one transaction: a
    // failure, a cancel through progress or a crash leaves the records as
    // they were. Refused, before anything is written, when the table would
    // then hold more than maxRecords records (the message gives the
    // numbers). The records join the end of the present order, and the first
    // of them becomes current. Returns false when cancelled. Gives up an open
    // change.
    virtual bool addRecords(const std::vector<ChemicalRecord> &records, qint64 maxRecords,
                            const StoreProgress &progress = {}) = 0;
    // The same for count records that the stream gives one at a time, so
    // that they need not all be held at once. A stream that gives another
    // number than count stores nothing (RecordSetError).
    virtual bool addRecords(qint64 count, const RecordStream &records, qint64 maxRecords,
                            const StoreProgress &progress = {}) = 0;

    // The two halves of addRecords, for a window that keeps its thread free
    // while the records are stored. writeRecords does all the writing, in
    // the one transaction, and returns the new rows (nothing when
    // cancelled); it touches neither the order nor the cursor, and tells
    // nothing, so it may run on a thread of its own while the window's
    // thread waits for it without using the store. joinRecords, on the
    // window's thread, then puts the rows at the end of the order and makes
    // the first of them current. No change may be open.
    virtual std::optional<std::vector<qint64>> writeRecords(qint64 count, const RecordStream &records,
                                                            qint64 maxRecords, const StoreProgress &progress = {}) = 0;
    virtual void joinRecords(const std::vector<qint64> &rows) = 0;

    // Reads the name, CAS number and SMILES code of every record in table
    // order, one row at a time (the other columns are not read).
    virtual void forEachIdentity(const IdentityVisitor &visit) const = 0;

    // The current record, or the record being added or edited; nullptr when
    // there is none.
    virtual const ChemicalRecord *currentRecord() const = 0;
    virtual QString value(Column column) const = 0;
    virtual void setValue(Column column, const QString &text) = 0;

    // Reads every record of DATA1 in table order, one row at a time. The
    // cursor, the order and an open change are left as they are. Returns
    // false when the visitor stopped the read.
    virtual bool forEachRecord(const RecordVisitor &visit) const = 0;

    // For the record list: the row ids of the records holding every word of
    // the text (see rowsHoldingWords in TextIndex.h) in the present order, at
    // most the first `most` of them (read alone in table order); of all
    // records in the present order or ordered by a column; and one record by
    // its row id (nothing when there is no such row). None of them moves the
    // cursor.
    virtual std::vector<qint64> rowsHoldingWords(const QString &text,
                                                 std::size_t most = std::numeric_limits<std::size_t>::max()) const = 0;
    virtual std::vector<qint64> rowsInOrder() const = 0;
    virtual std::vector<qint64> rowsOrderedBy(Column column, bool descending) const = 0;
    virtual std::optional<ChemicalRecord> recordAtRow(qint64 row) const = 0;
    // The zero-based place of the record with that row id in the present
    // order; -1 when it is not there.
    virtual int positionOfRow(qint64 row) const = 0;
    // Moves on with every stored change and every re-ordering, so that a
    // reader of the records knows when what it read may be out of date.
    virtual std::uint64_t changeCount() const = 0;

    // The side table of that name (see SideTable.h) that this store keeps,
    // or nullptr when it keeps none of that name.
    virtual SideTable *sideTable(const std::string &name) const = 0;

    // Called after every change of the current record.
    virtual void setRepositionHandler(std::function<void()> handler) = 0;

    // Called once, when the database is first found damaged; at once when
    // it was so before the handler was set (while it was opened).
    virtual void setDamageHandler(std::function<void()> handler) = 0;

    // A database that others use at the same time (on a server) tells of
    // their changes and of a server that went away; the file, held for this
    // program alone, has neither, and keeps these defaults.
    //
    // Whether another user changed the records since the last call; reads
    // what the server sent without waiting.
    virtual bool othersChanged() { return false; }
    // The socket on which the server's word of such a change arrives, to be
    // watched for reading; -1 while there is none (not connected).
    virtual int changeNoticeSocket() const { return -1; }
    // Called once when the server cannot be reached any more, with a
    // sentence for the user; again only after it was reached once more.
    virtual void setLostHandler(std::function<void(const QString &)>) {}

protected:
    RecordStore() = default;
};

} // namespace vialdex
