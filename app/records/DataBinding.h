#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RecordStore.h"

#include <QString>

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QWidget;

namespace vialdex {

// A text box of the window bound to one column of DATA1.
struct BoundBox {
    Column column;
    QWidget *box;
};
using BoundBoxes = std::array<BoundBox, kColumnCount>;

// The binding Data1: the database file and record source it opens, the
// record set behind it, and the boxes it keeps on the current record.
//
// While there is no record set (the file could not be opened, or it was
// closed for copying), everything that needs one throws RecordSetError, so
// that the handlers skip the step.
class DataBinding {
public:
    // boxes in column order; positionLabel shows the current position.
    DataBinding(const BoundBoxes &boxes, QLabel *positionLabel);
    ~DataBinding();
    DataBinding(const DataBinding &) = delete;
    DataBinding &operator=(const DataBinding &) = delete;

    // Used by the next open.
    void setDatabaseName(const QString &path) { m_databaseName = path; }
    const QString &databaseName() const { return m_databaseName; }
    void setRecordSource(RecordSource source) { m_recordSource = source; }
    RecordSource recordSource() const { return m_recordSource; }
    // The shared database that the next open uses in place of the file: a
    // libpq connection string or URI; empty for the file (the default).
    void setSharedDatabase(const QString &conninfo) { m_sharedDatabase = conninfo; }
    const QString &sharedDatabase() const { return m_sharedDatabase; }
    // The shared database that is open, as "database on host as user"
    // (never a password); empty while the file is in use.
    const QString &sharedDisplayName() const { return m_sharedDisplayName; }
    // Whether the last open made the tables in an empty shared database.
    bool sharedTablesCreated() const { return m_sharedTablesCreated; }
    // Asked for the password of a shared database when the server wants one
    // that ~/.pgpass does not give; nothing when the user gave none. The
    // password is used for connecting only.
    using PasswordRequest = std::function<std::optional<QString>(const QString &database)>;
    void setPasswordRequest(PasswordRequest ask) { m_askPassword = std::move(ask); }
    // Called once when the server of the shared database cannot be reached
    // any more, with a sentence for the user (see RecordStore::setLostHandler).
    void setLostHandler(std::function<void(const QString &)> handler) { m_onLost = std::move(handler); }

    // Opens the database file for exclusive use (or the shared database) and
    // the record source, with the cursor on the first record, and shows that record; progress hears
    // of long work while the file is opened. Throws DatabaseOpenError; there
    // is no record set then.
    void open(const OpenProgress &progress = {});
    // Re-opens the record set with the present record source (opening the
    // file again when it is not open); the cursor goes to its first record.
    void Refresh();
    // Releases the database file so that it can be copied. The boxes keep
    // showing what they showed.
    void Close();

    // Called once per record set when SQLite reports its file damaged (see
    // RecordStore::setDamageHandler).
    void setDamageHandler(std::function<void()> handler) { m_onDamage = std::move(handler); }

    // Called when what the records hold or their order may have changed: a
    // change stored, a record deleted, the records re-ordered, the file
    // opened or closed. Moves alone do not call it.
    void setRecordsChangedHandler(std::function<void()> handler) { m_onRecordsChanged = std::move(handler); }
    // Called whenever the boxes were filled with the current record (or
    // emptied), after every move and change.
    void setRecordShownHandler(std::function<void()> handler) { m_onRecordShown = std::move(handler); }

    bool hasRecordset() const { return m_recordSet != nullptr; }
    RecordStore &recordset() const;

    // While a long step uses the record set on a thread of its own (an
    // import), nothing on the window's thread may read through it; what
    // reads the records of its own accord (the Record List, as it repaints)
    // asks first. The end of the loan counts as a change of the records,
    // so that what was left unread then is read.
    void lendRecordset() { m_lent = true; }
    void takeBackRecordset();
    bool recordsetLent() const { return m_lent; }

    // Sets the position label from the record set: the zero-based position
    // plus one, "0" when no record is current.
    void refreshPositionLabel();
    // Copies the texts of the bound boxes that changed since they were
    // filled into the change that Edit or AddNew opened, for the Update that
    // stores it; the others give the change back the values they were
    // filled with (a store that failed may have taken an earlier text).
    void writeBoxesToRecord();
    // True when a bound box holds other text than the binding last put there:
    // the user typed into it, or a command set it (the image path).
    bool boxesChanged() const;
    // Shows the current record, or the one open for change, in the bound
    // boxes again as the record set holds it, so that nothing that was not
    // taken into a change stays on show; empties them without a record set.
    void refillBoxes();

    const BoundBoxes &boundBoxes() const { return m_boxes; }

private:
    // The answer to every change of the current record.
    void showCurrentRecord();
    void tellIfRecordsChanged();
    void fillBoxes(const ChemicalRecord *record);
    bool boxChanged(std::size_t index) const;

    BoundBoxes m_boxes;
    std::array<QString, kColumnCount> m_shownTexts; // what fillBoxes left in each box
    std::array<QString, kColumnCount> m_filledValues; // the values it was given, NULL kept
    QLabel *m_positionLabel;
    QString m_databaseName;
    RecordSource m_recordSource = RecordSource::Table;
    QString m_sharedDatabase;
    QString m_sharedDisplayName;
    bool m_sharedTablesCreated = false;
    std::unique_ptr<RecordStore> m_recordSet;
    bool m_lent = false;
    std::function<void()> m_onDamage;
    PasswordRequest m_askPassword;
    std::function<void(const QString &)> m_onLost;
    std::function<void()> m_onRecordsChanged;
    std::function<void()> m_onRecordShown;
    // The record set and change count last told of (RecordStore::changeCount).
    std::uint64_t m_opens = 0;
    std::pair<std::uint64_t, std::uint64_t> m_toldChanges{0, 0};
};

} // namespace vialdex
