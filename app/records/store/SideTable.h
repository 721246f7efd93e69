#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RecordSet.h"

#include <QtGlobal>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace SQLite {
class Database;
} // namespace SQLite

namespace vialdex {

// What a side table makes of a record before writing it: the part of the
// work that needs no database.
class MadeAhead {
public:
    virtual ~MadeAhead() = default;
};
using MadeAheadList = std::vector<std::unique_ptr<MadeAhead>>;

// A table beside DATA1 that other parts of the program derive from the
// records (the structure data of the structure search, for one), kept by the
// record store in the same transactions as the records without the store
// knowing what it holds: the store calls it at open and with every change.
//
// Like the key table and the text index, a side table is never the only
// copy of anything; at open it checks itself against DATA1 and mends or
// remakes what differs. The calls come from the record store's thread.
class SideTable {
public:
    virtual ~SideTable() = default;

    // Inside the transaction of an open: whether prepare has long work (a
    // check or a rebuild of many rows), given whether the program itself
    // wrote the file last (see RecordSetFile.h). Only long work reports
    // progress.
    virtual bool needsWork(bool changedLastByProgram) = 0;
    // Inside the transaction of an open: makes the table agree with DATA1,
    // reporting the share done to progress, when given. Returns true when it
    // changed the file.
    virtual bool prepare(bool changedLastByProgram, const OpenProgress &progress) = 0;

    // A write transaction of the store begins; what an earlier one left
    // undone (it failed or was cancelled) is forgotten.
    virtual void beginChange() = 0;
    // Inside the transaction: the row now holds the record; the row is gone;
    // every row is gone.
    virtual void write(qint64 row, const ChemicalRecord &record) = 0;
    // For a store that writes many new records at once: makeAhead does the
    // part of write that needs no database (the costly part, for a table of
    // computed facts), on any thread and ahead of the transaction's; then,
    // inside the transaction, writeMade stores the row with what was made.
    // By default nothing is made ahead and writeMade is write.
    virtual std::unique_ptr<MadeAhead> makeAhead(const ChemicalRecord &record) const;
    virtual void writeMade(qint64 row, const ChemicalRecord &record, std::unique_ptr<MadeAhead> made);
    virtual void remove(qint64 row) = 0;
    virtual void clear() = 0;
    // Inside the transaction, as its last write (after the store's stamp).
    virtual void beforeCommit() = 0;
    // The transaction was committed.
    virtual void committed() = 0;
};

// New records on their way into the side tables: what each table makes of
// them ahead is made a batch at a time on worker threads, as many at once as
// the computer has cores, while the caller's thread writes the batches made
// before; each record reaches the writer on the caller's thread, in the
// order given. A batch still being made when this goes is waited for.
class RecordsMadeAhead {
public:
    // The record, with what each of the tables made of it, in their order.
    using Writer = std::function<void(const ChemicalRecord &record, MadeAheadList &made)>;

    RecordsMadeAhead(std::vector<const SideTable *> tables, Writer write);
    ~RecordsMadeAhead();
    RecordsMadeAhead(const RecordsMadeAhead &) = delete;
    RecordsMadeAhead &operator=(const RecordsMadeAhead &) = delete;

    // The next record; batches made by now may be written.
    void add(const ChemicalRecord &record);
    // After the last add: writes every record not yet written.
    void finish();

private:
    struct Batch;
    void startBatch();
    void writeFirstBatch();

    std::vector<const SideTable *> m_tables;
    Writer m_write;
    std::vector<ChemicalRecord> m_gathering;
    std::deque<std::future<std::unique_ptr<Batch>>> m_making;
};

// Makes a side table for a database connection that a record set has opened.
using SideTableMaker = std::function<std::unique_ptr<SideTable>(SQLite::Database &db)>;

// Every record set opened afterwards in this process keeps a side table of
// this kind under the name. Registering a name again replaces its maker.
void registerSideTable(const std::string &name, SideTableMaker maker);

// The makers registered, in the order of their first registration.
const std::vector<std::pair<std::string, SideTableMaker>> &registeredSideTables();

} // namespace vialdex
