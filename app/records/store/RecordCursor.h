#pragma once

#include "app/records/store/ChemicalRecord.h"
#include "app/records/store/RecordOrder.h"
#include "app/records/store/RecordStore.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vialdex {

// The cursor of a record store over its order, and the change that Edit or
// AddNew opened: where the cursor stands, where each move lands, which moves
// are refused, and the change a move gives up (see RecordStore). A store
// reads the record at the place itself.
class RecordCursor {
public:
    using Place = CursorPlace;
    using EditMode = RecordStore::EditMode;
    enum class Move { First, Last, Next, Previous };

    RecordOrder &order() { return m_order; }
    const RecordOrder &order() const { return m_order; }

    Place place() const { return m_stop.place; }
    // Of the current record, or of the one just deleted.
    std::size_t slot() const { return m_stop.slot; }
    bool onRecord() const { return m_stop.place == Place::OnRecord; }
    // The row id of the record at the cursor's slot.
    qint64 row() const { return m_order.row(m_stop.slot); }
    void standAt(CursorStop stop) { m_stop = stop; }

    // The rows that are in the order, in its order; the others are left out.
    std::vector<qint64> inPresentOrder(std::vector<qint64> rows) const;
    // The zero-based place of the row in the order; -1 when it is not there.
    int positionOfRow(qint64 row) const;
    // Puts new rows at the end of the order; where the first of them stands,
    // nothing when there are none.
    std::optional<CursorStop> appendRows(const std::vector<qint64> &rows);

    // Zero-based place of the current record; -1 when no record is current
    // or a new one is being added.
    int absolutePosition() const;
    bool eof() const { return m_order.count() == 0 || m_stop.place == Place::AfterLast; }
    bool bof() const { return m_order.count() == 0 || m_stop.place == Place::BeforeFirst; }

    // Where the move lands; RecordSetError when there is nowhere to go.
    CursorStop stopFor(Move move) const;
    // The record at that position; RecordSetError when there is none.
    CursorStop stopAt(int position) const;
    // Where the cursor stands when the order was read anew: on the first
    // record, or before the first when there is none.
    CursorStop startStop() const;

    EditMode mode() const { return m_mode; }
    ChemicalRecord &pending() { return m_pending; }
    const ChemicalRecord &pending() const { return m_pending; }
    // Opens a change: an edit of these values, or an add of an empty record.
    void openChange(EditMode mode, ChemicalRecord values = {});
    // Ends the open change, stored or not, without telling anyone.
    void closeChange();
    // Gives up the open change; the record that was current shows again
    // after an add, so the reposition handler hears of it then.
    void dropPendingChange();
    // Refused while no change is open.
    void requireOpenChange() const;

    void setRepositionHandler(std::function<void()> handler) { m_onReposition = std::move(handler); }
    void notifyReposition() const;

private:
    RecordOrder m_order;
    CursorStop m_stop;
    EditMode m_mode = EditMode::None;
    ChemicalRecord m_pending;
    std::function<void()> m_onReposition;
};

// The failures that both stores word alike.
QString noCurrentRecordText();
QString noChangeOpenText();

} // namespace vialdex
