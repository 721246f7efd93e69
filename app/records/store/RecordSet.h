#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RecordCursor.h"
#include "app/records/store/RecordStore.h"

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

// What an SQLite failure means, in a sentence for the user: errorCode is
// SQLite's result code (negative for a failure the record store words
// itself in engineText), systemError the errno behind it, or 0.
QString plainDatabaseReason(int errorCode, const QString &engineText, int systemError);

// Writes an empty table DATA1, in the layout that RecordSet opens, into a
// new file or an empty one (a database of no tables). Throws RecordSetError.
void makeEmptyDatabaseFile(const QString &path);

// The records of DATA1 in the file Vialdex.mdb, in one order, with a cursor
// (see RecordStore), held for exclusive use.
//
// The order is kept in memory as the records' row ids (see RecordOrder), so
// moves, positions, finds and changes cost about the same at any table size;
// only opening and re-ordering read the whole list. Finds and orders use the
// key table DATA1_FIND (see RecordSetFile.h), which opening brings in step
// with DATA1.
//
// A file that SQLite reports damaged, at open or at any later read or
// write, is still read as far as it can be, but nothing more is stored into
// it: every change fails.
class RecordSet final : public RecordStore {
public:
    // Opens the file for exclusive use and the record source, with the cursor
    // on the first record; a file that cannot be used is left unchanged.
    // Throws DatabaseOpenError.
    explicit RecordSet(const QString &databasePath, RecordSource source = RecordSource::Table,
                       const OpenProgress &progress = {});
    ~RecordSet() override;

    RecordSource recordSource() const override { return m_source; }
    void Refresh(RecordSource source) override;
    // Releases the file, so that it can be copied. Every later call fails.
    void Close();

    int RecordCount() const override;
    int AbsolutePosition() const override;
    void setAbsolutePosition(int position) override;

    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    bool Eof() const override;
    bool Bof() const override;

    void FindFirst(Column column, const QString &text) override;
    bool NoMatch() const override { return m_noMatch; }

    std::optional<qint64> otherHolderOfCurrentValue(Column column) const override;

    void Edit() override;
    void AddNew() override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override;
    void DeleteAll() override;
    EditMode editMode() const override { return m_cursor.mode(); }

    // Also writes the records' keys, in the same transaction.
    bool addRecords(const std::vector<ChemicalRecord> &records, qint64 maxRecords,
                    const StoreProgress &progress = {}) override;
    bool addRecords(qint64 count, const RecordStream &records, qint64 maxRecords,
                    const StoreProgress &progress = {}) override;
    std::optional<std::vector<qint64>> writeRecords(qint64 count, const RecordStream &records, qint64 maxRecords,
                                                    const StoreProgress &progress = {}) override;
    void joinRecords(const std::vector<qint64> &rows) override;
    void forEachIdentity(const IdentityVisitor &visit) const override;

    const ChemicalRecord *currentRecord() const override;
    QString value(Column column) const override;
    void setValue(Column column, const QString &text) override;

    // Reads every page of the file through SQLite's quick check, which finds
    // damaged, missing or out-of-order pages and records (the key table is
    // the record store's own and is checked at open). Throws RecordSetError
    // naming the first fault found.
    void checkIntegrity() const;

    // Reads through this record set's own connection (no other can read the
    // file while it is held).
    bool forEachRecord(const RecordVisitor &visit) const override;

    std::vector<qint64> rowsHoldingWords(const QString &text,
                                         std::size_t most = std::numeric_limits<std::size_t>::max()) const override;
    std::vector<qint64> rowsInOrder() const override;
    std::vector<qint64> rowsOrderedBy(Column column, bool descending) const override;
    std::optional<ChemicalRecord> recordAtRow(qint64 row) const override;
    int positionOfRow(qint64 row) const override;
    std::uint64_t changeCount() const override { return m_changeCount; }

    SideTable *sideTable(const std::string &name) const override;

    void setRepositionHandler(std::function<void()> handler) override
    {
        m_cursor.setRepositionHandler(std::move(handler));
    }
    // Told when SQLite reports the file damaged; at once when it did so
    // before the handler was set (while the file was opened).
    void setDamageHandler(std::function<void()> handler) override;

private:
    using Place = CursorPlace;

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
    void move(RecordCursor::Move move);
    void goTo(CursorStop stop);
    SQLite::Statement &findStatement(Column column);
    std::optional<std::size_t> firstMatchInTableOrder(SQLite::Statement &find);
    std::optional<std::size_t> firstMatchByName(SQLite::Statement &find, Column column, const QString &key);
    bool keyMatches(qint64 row, Column column, const QString &key);
    bool keepsItsPlace(qint64 row, std::size_t slot) const;
    void readCurrent();
    void writeKeys(qint64 row, const ChemicalRecord &record);
    std::optional<std::vector<qint64>> writeNewRecords(qint64 count, const RecordStream &records,
                                                       const StoreProgress &progress);
    void resetReadingStatements();
    qint64 storeNewRecord();
    void storeEditedRecord();
    void requireOpen() const;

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

    RecordCursor m_cursor;
    // The slots given out when the order was read; records added since come
    // after them. In the orders by name a record keeps its slot when renamed,
    // so the renamed ones are noted: the index no longer tells their place.
    std::size_t m_loadedSlots = 0;
    std::unordered_set<qint64> m_renamedRows;
    ChemicalRecord m_current;
    bool m_currentRead = false; // m_current holds the current record
    bool m_noMatch = false;
    std::uint64_t m_changeCount = 0;
    // Noted by reads too, which leave the records as they are.
    mutable bool m_damaged = false;
    mutable bool m_damageTold = false;
    std::function<void()> m_onDamage;
};

} // namespace vialdex
