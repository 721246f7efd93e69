#pragma once

#include "app/records/store/PositionIndex.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

namespace vialdex {

// The records of a record set in their present order, as row ids in slots.
//
// A deleted record leaves a dead slot behind instead of closing the gap, and
// a count tree (a Fenwick tree over the slots) tells how many live records
// stand before a slot. So deleting, appending and turning a slot into a
// position or back cost O(log n), whatever the size of the table; the dead
// slots go when the order is read anew.
class RecordOrder {
public:
    // Takes the row ids in order, all live.
    void assign(std::vector<qint64> rows);
    void clear();

    // The number of live records.
    std::size_t count() const { return m_liveCount; }
    qint64 row(std::size_t slot) const { return m_rows[slot]; }
    // The number of live records before the slot: the position of the
    // record in it, or of the record that follows a dead slot.
    std::size_t position(std::size_t slot) const;
    // The slot of the live record at a position (< count()).
    std::size_t slotAt(std::size_t position) const;
    // The slot of a live record, or nothing.
    std::optional<std::size_t> slotOf(qint64 row) const;

    // The row ids of the live records, in order, in one pass over the slots.
    std::vector<qint64> liveRows() const;
    // Puts a record after all others; returns its slot.
    std::size_t append(qint64 row);
    void remove(std::size_t slot);

private:
    std::int32_t liveBefore(std::size_t slot) const;

    std::vector<qint64> m_rows;
    std::vector<bool> m_live;
    std::vector<std::int32_t> m_tree; // Fenwick tree of the live flags, 1-based
    std::size_t m_liveCount = 0;
    PositionIndex m_slotOfRow;
};

// Where a cursor over an order stands: on the record in a slot, before the
// first or after the last record, or on the dead slot of a record it just
// deleted (the next move goes on from the record that followed it).
enum class CursorPlace { OnRecord, BeforeFirst, AfterLast, Deleted };

struct CursorStop {
    CursorPlace place = CursorPlace::BeforeFirst;
    std::size_t slot = 0;
};

// Where a move to the next record lands from a stop that is not AfterLast,
// and a move to the previous one from a stop that is not BeforeFirst.
CursorStop nextStop(const RecordOrder &order, CursorStop from);
CursorStop previousStop(const RecordOrder &order, CursorStop from);

} // namespace vialdex
