/*
 * Works out where a cursor stands and may go in an order whose deleted records leave dead slots,
 * and holds the one change that may be open. The stop functions only compute a landing place or
 * throw; the cursor moves when the caller passes the result to standAt, so a refused move leaves
 * it where it was. Opening and closing a change are silent; dropPendingChange calls the reposition
 * handler itself after an add.
 */
#include "app/records/store/RecordCursor.h"

#include "translation/TranslatedText.h"

#include <algorithm>

namespace vialdex {

namespace {

const TranslatedText kNoCurrentRecord{"vialdex::RecordSet",
                                      QT_TRANSLATE_NOOP("vialdex::RecordSet", "No current record.")};
const TranslatedText kNoChangeOpen{
    "vialdex::RecordSet", QT_TRANSLATE_NOOP("vialdex::RecordSet", "Update or CancelUpdate without AddNew or Edit.")};

} // namespace

QString noCurrentRecordText() { return kNoCurrentRecord; }

QString noChangeOpenText() { return kNoChangeOpen; }

std::vector<qint64> RecordCursor::inPresentOrder(std::vector<qint64> rows) const
{
    // Slots stand in the order of their positions.
    std::vector<std::pair<std::size_t, qint64>> placed;
    placed.reserve(rows.size());
    // Rows without a live slot drop out here, and a row id given twice comes out twice.
    for (qint64 row : rows)
        if (const auto slot = m_order.slotOf(row))
            placed.emplace_back(*slot, row);
    std::sort(placed.begin(), placed.end());
    rows.clear();
    for (const auto &[slot, row] : placed)
        rows.push_back(row);
    return rows;
}

int RecordCursor::positionOfRow(qint64 row) const
{
    const auto slot = m_order.slotOf(row);
    return slot ? static_cast<int>(m_order.position(*slot)) : -1;
}

std::optional<CursorStop> RecordCursor::appendRows(const std::vector<qint64> &rows)
{
    std::optional<CursorStop> first;
    for (qint64 row : rows) {
        const std::size_t slot = m_order.append(row);
        if (!first)
            first = CursorStop{Place::OnRecord, slot};
    }
    return first;
}

int RecordCursor::absolutePosition() const
{
    // The slot of a deleted record still has a position, that of the record after it, so the place
    // is tested first.
    if (m_stop.place != Place::OnRecord || m_mode == EditMode::Adding)
        return -1;
    return static_cast<int>(m_order.position(m_stop.slot));
}

// With rows 7, 3 and 9 in slots 0 to 2 and the cursor on the just deleted 3, Next counts one live
// record before slot 1 and lands on 9, while Previous lands on 7.
CursorStop RecordCursor::stopFor(Move move) const
{
    switch (move) {
    case Move::First:
    case Move::Last:
        if (m_order.count() == 0)
            throw RecordSetError(kNoCurrentRecord);
        return {Place::OnRecord, m_order.slotAt(move == Move::First ? 0 : m_order.count() - 1)};
    case Move::Next:
        // From AfterLast, nextStop would start over at the first record, so that stop is refused
        // here.
        if (eof())
            throw RecordSetError(kNoCurrentRecord);
        return nextStop(m_order, m_stop);
    case Move::Previous:
        if (bof())
            throw RecordSetError(kNoCurrentRecord);
        return previousStop(m_order, m_stop);
    }
    throw RecordSetError(kNoCurrentRecord);
}

CursorStop RecordCursor::stopAt(int position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_order.count())
        throw RecordSetError(
            QCoreApplication::translate("vialdex::RecordSet", "No record at position %1.").arg(position));
    return {Place::OnRecord, m_order.slotAt(static_cast<std::size_t>(position))};
}

CursorStop RecordCursor::startStop() const
{
    if (m_order.count() == 0)
        return {Place::BeforeFirst};
    return {Place::OnRecord, m_order.slotAt(0)};
}

void RecordCursor::openChange(EditMode mode, ChemicalRecord values)
{
    m_mode = mode;
    m_pending = std::move(values);
}

void RecordCursor::closeChange()
{
    m_mode = EditMode::None;
    m_pending = ChemicalRecord{};
}

void RecordCursor::dropPendingChange()
{
    // Read before closeChange sets the mode back to None.
    const bool wasAdding = m_mode == EditMode::Adding;
    closeChange();
    if (wasAdding)
        notifyReposition(); // the record that was current shows again
}

void RecordCursor::requireOpenChange() const
{
    if (m_mode == EditMode::None)
        throw RecordSetError(kNoChangeOpen);
}

void RecordCursor::notifyReposition() const
{
    if (m_onReposition)
        m_onReposition();
}

} // namespace vialdex
