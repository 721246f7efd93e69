#include "app/records/store/RecordOrder.h"

namespace vialdex {

namespace {

std::size_t lowestBit(std::size_t i) { return i & (~i + 1); }

} // namespace

void RecordOrder::assign(std::vector<qint64> rows)
{
    m_rows = std::move(rows);
    const std::size_t n = m_rows.size();
    m_live.assign(n, true);
    m_liveCount = n;
    // Every slot counts one; each node then passes its sum to its parent.
    m_tree.assign(n + 1, 1);
    m_tree[0] = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t parent = i + lowestBit(i);
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
    m_slotOfRow.rebuild(m_rows);
}

void RecordOrder::clear()
{
    assign({});
}

std::int32_t RecordOrder::liveBefore(std::size_t slot) const
{
    std::int32_t sum = 0;
    for (std::size_t i = slot; i > 0; i -= lowestBit(i))
        sum += m_tree[i];
    return sum;
}

std::size_t RecordOrder::position(std::size_t slot) const
{
    return static_cast<std::size_t>(liveBefore(slot));
}

std::size_t RecordOrder::slotAt(std::size_t position) const
{
    // Descends the tree to the last node whose prefix holds at most
    // `position` live records; the slot after it is the one wanted.
    std::size_t node = 0;
    auto remaining = static_cast<std::int32_t>(position);
    std::size_t step = 1;
    while (step * 2 <= m_rows.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        if (node + step <= m_rows.size() && m_tree[node + step] <= remaining) {
            node += step;
            remaining -= m_tree[node];
        }
    }
    return node;
}

std::optional<std::size_t> RecordOrder::slotOf(qint64 row) const
{
    const auto slot = m_slotOfRow.find(row);
    if (!slot || !m_live[*slot])
        return std::nullopt;
    return slot;
}

std::size_t RecordOrder::append(qint64 row)
{
    const std::size_t slot = m_rows.size();
    const std::size_t node = slot + 1;
    // The new node sums the slots it covers: the ones before it, and itself.
    m_tree.push_back(liveBefore(slot) - liveBefore(node - lowestBit(node)) + 1);
    m_rows.push_back(row);
    m_live.push_back(true);
    ++m_liveCount;
    m_slotOfRow.set(row, slot);
    return slot;
}

std::vector<qint64> RecordOrder::liveRows() const
{
    std::vector<qint64> rows;
    rows.reserve(m_liveCount);
    for (std::size_t slot = 0; slot < m_rows.size(); ++slot)
        if (m_live[slot])
            rows.push_back(m_rows[slot]);
    return rows;
}

void RecordOrder::remove(std::size_t slot)
{
    if (!m_live[slot])
        return;
    m_live[slot] = false;
    --m_liveCount;
    for (std::size_t i = slot + 1; i < m_tree.size(); i += lowestBit(i))
        --m_tree[i];
    const auto mapped = m_slotOfRow.find(m_rows[slot]);
    if (mapped && *mapped == slot)
        m_slotOfRow.erase(m_rows[slot]);
}

CursorStop nextStop(const RecordOrder &order, CursorStop from)
{
    std::size_t next = 0; // from before the first record
    if (from.place == CursorPlace::OnRecord)
        next = order.position(from.slot) + 1;
    else if (from.place == CursorPlace::Deleted)
        next = order.position(from.slot); // the record that followed the deleted one
    if (next >= order.count())
        return {CursorPlace::AfterLast};
    return {CursorPlace::OnRecord, order.slotAt(next)};
}

CursorStop previousStop(const RecordOrder &order, CursorStop from)
{
    const std::size_t here = from.place == CursorPlace::AfterLast ? order.count() : order.position(from.slot);
    if (here == 0)
        return {CursorPlace::BeforeFirst};
    return {CursorPlace::OnRecord, order.slotAt(here - 1)};
}

} // namespace vialdex
