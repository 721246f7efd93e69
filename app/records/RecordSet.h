#pragma once

#include "ChemicalRecord.h"
#include "RecordOrder.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace vialdex {

// Every failure of the record store. Callers may skip the step that failed.
class RecordSetError : public std::runtime_error {
public:
    explicit RecordSetError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Why a database file could not be taken into use.
class DatabaseOpenError : public RecordSetError {
public:
    enum class Reason { Missing, NotADatabase, NoTable, InUse, Other };
    DatabaseOpenError(Reason reason, const QString &message);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The record sources the record set can be opened with: the table in its own
// order, or one of the two orders by name.
namespace RecordSource {
inline constexpr char Table[] = "DATA1";
inline constexpr char AtoZ[] = "SELECT * FROM DATA1 ORDER BY [Name] asc";
inline constexpr char ZtoA[] = "SELECT * FROM DATA1 ORDER BY [Name] desc";
} // namespace RecordSource

// The statement that empties the table.
inline constexpr char kDeleteAllStatement[] = "delete * from DATA1 ";

// The records of DATA1 in one order, with a cursor, held for exclusive use.
//
// The order is kept in memory as the records' row ids (see RecordOrder), so
// moves, positions, finds and changes cost about the same at any table size;
// only opening and re-ordering read the whole list. Finds and orders use the key table DATA1_FIND, which
// holds the comparison key (see textKey) of each searchable column, indexed.
// Triggers of plain SQL keep it in step with DATA1 when other tools change the
// table; keys they leave stale are recomputed when the file is next opened.
class RecordSet {
public:
    enum class EditMode { None, Editing, Adding };

    // Opens the file for exclusive use and the record source, with the cursor
    // on the first record. Throws DatabaseOpenError.
    RecordSet(const QString &databasePath, const QString &recordSource = RecordSource::Table);
    ~RecordSet();
    RecordSet(const RecordSet &) = delete;
    RecordSet &operator=(const RecordSet &) = delete;

    const QString &databasePath() const { return m_path; }
    const QString &recordSource() const { return m_source; }

    // Re-opens the record set with another record source; the cursor goes to
    // its first record.
    void Refresh(const QString &recordSource);
    // Releases the file, so that it can be copied. Every later call fails.
    void Close();
    bool isOpen() const { return m_db != nullptr; }

    int RecordCount() const;
    // Zero-based place of the current record in the present order; -1 when
    // no record is current.
    int AbsolutePosition() const;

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

    void Edit();
    void AddNew();
    void Update();
    void Delete();
    EditMode editMode() const { return m_mode; }

    // The current record, or the record being added or edited; nullptr when
    // there is none.
    const ChemicalRecord *currentRecord() const;
    QString value(Column column) const;
    void setValue(Column column, const QString &text);

    // Carries out one of the program's own statements (kDeleteAllStatement).
    void Execute(const QString &statement);

    // Called after every change of the current record.
    void setRepositionHandler(std::function<void()> handler) { m_onReposition = std::move(handler); }

private:
    enum class Place { OnRecord, BeforeFirst, AfterLast, Deleted };

    SQLite::Database &db() const;
    void openFile();
    void prepareKeyTable();
    void buildKeyTable();
    void loadOrder();
    bool inTableOrder() const;
    void goTo(Place place, std::size_t slot = 0);
    SQLite::Statement &findStatement(Column column);
    void dropPendingChange();
    void loadCurrent();
    void writeKeys(qint64 row, const ChemicalRecord &record);
    qint64 storeNewRecord();
    void storeEditedRecord();
    void requireOpen() const;
    void notifyReposition();

    QString m_path;
    QString m_source;
    std::unique_ptr<SQLite::Database> m_db;
    std::unique_ptr<SQLite::Statement> m_readRecord;
    std::unique_ptr<SQLite::Statement> m_writeKeys;
    // One find per search column, in table order and in the orders by name.
    std::array<std::unique_ptr<SQLite::Statement>, 2 * kSearchColumns.size()> m_findStatements;

    RecordOrder m_order;
    Place m_place = Place::BeforeFirst;
    std::size_t m_slot = 0; // of the current record, or of the deleted one
    ChemicalRecord m_current;
    EditMode m_mode = EditMode::None;
    ChemicalRecord m_pending;
    bool m_noMatch = false;
    std::function<void()> m_onReposition;
};

} // namespace vialdex
