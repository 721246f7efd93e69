/*
 * Keeps parallel arrays sorted by row id, so that one slot number finds a record's id, Morgan
 * words, atom kinds and graph. put and erase find the slot by binary search and change every array
 * together; both leave the graph bytes and their offsets to replaceGraph. Between calls there is
 * one more graph start than there are rows, and the last start equals the length of the graph
 * bytes.
 */
#include "app/structures/StructureIndex.h"

#include <algorithm>
#include <limits>

namespace vialdex::structures {

// The graphs after the slot's move by the change in its length. Graphs
// beyond what 32-bit places reach are left out: their molecules are matched
// on their stored form.
void StructureIndex::replaceGraph(std::size_t slot, std::string_view graph)
{
    const std::uint32_t start = m_graphStarts[slot];
    const std::uint32_t length = m_graphStarts[slot + 1] - start;
    if (m_graphs.size() - length + graph.size() > std::numeric_limits<std::uint32_t>::max())
        graph = {};
    m_graphs.replace(start, length, graph);
    const auto grown = static_cast<std::int64_t>(graph.size()) - static_cast<std::int64_t>(length);
    // Starts 0, 10, 30 become 0, 14, 34 when slot 0 grows from 10 to 14 bytes. The difference is
    // signed because a graph may also shrink.
    for (std::size_t later = slot + 1; later < m_graphStarts.size(); ++later)
        m_graphStarts[later] = static_cast<std::uint32_t>(m_graphStarts[later] + grown);
}

void StructureIndex::put(qint64 row, const MorganBits &morgan, std::uint64_t atomKinds, std::string_view graph)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    const auto slot = static_cast<std::size_t>(at - m_rows.begin());
    if (at == m_rows.end() || *at != row) {
        m_rows.insert(at, row);
        m_atomKinds.insert(m_atomKinds.begin() + static_cast<std::ptrdiff_t>(slot), 0);
        m_morgans.insert(m_morgans.begin() + static_cast<std::ptrdiff_t>(slot * kMorganWords), kMorganWords, 0);
        // Repeating the slot's start gives the new row an empty graph for replaceGraph to fill:
        // starts 0, 10, 30 become 0, 10, 10, 30 for slot 1. For a row at the end, the value
        // repeated is the closing one.
        m_graphStarts.insert(m_graphStarts.begin() + static_cast<std::ptrdiff_t>(slot), m_graphStarts[slot]);
    }
    std::copy(morgan.begin(), morgan.end(), m_morgans.begin() + static_cast<std::ptrdiff_t>(slot * kMorganWords));
    m_atomKinds[slot] = atomKinds;
    replaceGraph(slot, graph);
}

void StructureIndex::erase(qint64 row)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    if (at == m_rows.end() || *at != row)
        return;
    const auto slot = static_cast<std::size_t>(at - m_rows.begin());
    // Emptying the graph first removes its bytes and shifts the later starts; the slot's start
    // then equals the next, and dropping it leaves no gap.
    replaceGraph(slot, {});
    m_graphStarts.erase(m_graphStarts.begin() + static_cast<std::ptrdiff_t>(slot));
    m_rows.erase(at);
    m_atomKinds.erase(m_atomKinds.begin() + static_cast<std::ptrdiff_t>(slot));
    const auto morganAt = m_morgans.begin() + static_cast<std::ptrdiff_t>(slot * kMorganWords);
    m_morgans.erase(morganAt, morganAt + kMorganWords);
}

void StructureIndex::clear()
{
    m_rows = {};
    m_morgans = {};
    m_atomKinds = {};
    m_graphs = {};
    // The closing start must remain, as put reads it when adding the first row.
    m_graphStarts = {0};
}

void StructureIndex::reserve(std::size_t rows, std::size_t graphBytes)
{
    m_rows.reserve(rows);
    m_morgans.reserve(rows * kMorganWords);
    m_atomKinds.reserve(rows);
    m_graphs.reserve(graphBytes);
    m_graphStarts.reserve(rows + 1);
}

} // namespace vialdex::structures
