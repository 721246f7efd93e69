#pragma once

#include "app/structures/StructureFacts.h"

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vialdex::structures {

// What the searches read of every record with a readable structure, in
// memory so that they run at the speed of the processor: the row ids in
// ascending order and, at the same places, the Morgan words, the kinds of
// atom and the lean graph (MoleculeGraph.h; empty for a molecule too large
// for one), the graphs one after another. About 180 bytes a record of
// twenty-odd atoms.
class StructureIndex {
public:
    std::size_t size() const { return m_rows.size(); }
    qint64 row(std::size_t slot) const { return m_rows[slot]; }
    const std::uint64_t *morgan(std::size_t slot) const { return &m_morgans[slot * kMorganWords]; }
    std::uint64_t atomKinds(std::size_t slot) const { return m_atomKinds[slot]; }
    std::string_view graph(std::size_t slot) const
    {
        return std::string_view(m_graphs).substr(m_graphStarts[slot], m_graphStarts[slot + 1] - m_graphStarts[slot]);
    }

    // The row's facts, in its place; a row joins at the end quickest.
    void put(qint64 row, const MorganBits &morgan, std::uint64_t atomKinds, std::string_view graph);
    void erase(qint64 row);
    void clear();
    // Room for so many rows whose graphs take so many bytes in all.
    void reserve(std::size_t rows, std::size_t graphBytes);

private:
    void replaceGraph(std::size_t slot, std::string_view graph);

    std::vector<qint64> m_rows;
    std::vector<std::uint64_t> m_morgans;
    std::vector<std::uint64_t> m_atomKinds;
    std::string m_graphs;
    std::vector<std::uint32_t> m_graphStarts{0}; // one more than the rows: where each graph starts, and the end
};

} // namespace vialdex::structures
