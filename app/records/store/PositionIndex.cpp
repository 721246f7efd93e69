/*
 * Maps row ids to places through one of two stores: an array indexed by row id while the ids stay
 * compact, or a hash map once one of them does not. A single id beyond the limit moves all entries
 * over, and only clear, which rebuild calls first, brings the array back.
 */
#include "app/records/store/PositionIndex.h"

namespace vialdex {

// With 100 places the highest row id the array takes is 1424.
bool PositionIndex::fitsDense(qint64 row) const
{
    return row >= 0 && row <= 4 * static_cast<qint64>(m_count) + 1024;
}

void PositionIndex::clear()
{
    m_dense.clear();
    m_sparse.clear();
    m_isSparse = false;
    m_count = 0;
}

void PositionIndex::rebuild(const std::vector<qint64> &order)
{
    clear();
    // Set before the loop so that the limit is that of the whole order: among 10000 rows a first
    // row id of 9000 fits under 41024, but would exceed the 1028 of a single place.
    m_count = order.size();
    for (std::size_t i = 0; i < order.size(); ++i)
        set(order[i], i);
}

void PositionIndex::switchToSparse()
{
    m_isSparse = true;
    for (std::size_t row = 0; row < m_dense.size(); ++row)
        if (m_dense[row] >= 0)
            m_sparse[static_cast<qint64>(row)] = static_cast<std::size_t>(m_dense[row]);
    m_dense.clear();
    m_dense.shrink_to_fit();
}

void PositionIndex::set(qint64 row, std::size_t pos)
{
    if (pos >= m_count)
        m_count = pos + 1;
    if (!m_isSparse && !fitsDense(row))
        switchToSparse();
    if (m_isSparse) {
        m_sparse[row] = pos;
        return;
    }
    const auto index = static_cast<std::size_t>(row);
    if (index >= m_dense.size())
        m_dense.resize(index + 1, -1);
    m_dense[index] = static_cast<std::int32_t>(pos);
}

void PositionIndex::erase(qint64 row)
{
    if (m_isSparse)
        m_sparse.erase(row);
    else if (row >= 0 && static_cast<std::size_t>(row) < m_dense.size())
        m_dense[static_cast<std::size_t>(row)] = -1;
}

std::optional<std::size_t> PositionIndex::find(qint64 row) const
{
    if (m_isSparse) {
        const auto it = m_sparse.find(row);
        return it == m_sparse.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }
    if (row < 0 || static_cast<std::size_t>(row) >= m_dense.size() || m_dense[static_cast<std::size_t>(row)] < 0)
        return std::nullopt;
    return static_cast<std::size_t>(m_dense[static_cast<std::size_t>(row)]);
}

} // namespace vialdex
