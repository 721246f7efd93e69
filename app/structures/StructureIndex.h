#pragma once

#include "app/structures/StructureFacts.h"

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace vialdex::structures {

// The fingerprints of every record with a readable structure, in memory for
// the search to screen at the speed of the processor: the row ids in
// ascending order and, at the same places, the pattern and Morgan words and
// the kinds of atom. About 200 bytes a record.
class StructureIndex {
public:
    std::size_t size() const { return m_rows.size(); }
    qint64 row(std::size_t slot) const { return m_rows[slot]; }
    const std::uint64_t *pattern(std::size_t slot) const { return &m_patterns[slot * kPatternWords]; }
    const std::uint64_t *morgan(std::size_t slot) const { return &m_morgans[slot * kMorganWords]; }
    std::uint64_t atomKinds(std::size_t slot) const { return m_atomKinds[slot]; }

    // The row's fingerprints, in its place; a row joins at the end quickest.
    void put(qint64 row, const PatternBits &pattern, const MorganBits &morgan, std::uint64_t atomKinds);
    void erase(qint64 row);
    void clear();
    void reserve(std::size_t rows);

private:
    std::vector<qint64> m_rows;
    std::vector<std::uint64_t> m_patterns;
    std::vector<std::uint64_t> m_morgans;
    std::vector<std::uint64_t> m_atomKinds;
};

} // namespace vialdex::structures
