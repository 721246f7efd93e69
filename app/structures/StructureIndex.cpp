#include "app/structures/StructureIndex.h"

#include <algorithm>

namespace vialdex::structures {

void StructureIndex::put(qint64 row, const PatternBits &pattern, const MorganBits &morgan, std::uint64_t atomKinds)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    const auto slot = static_cast<std::size_t>(at - m_rows.begin());
    if (at == m_rows.end() || *at != row) {
        m_rows.insert(at, row);
        m_atomKinds.insert(m_atomKinds.begin() + static_cast<std::ptrdiff_t>(slot), 0);
        m_patterns.insert(m_patterns.begin() + static_cast<std::ptrdiff_t>(slot * kPatternWords), kPatternWords, 0);
        m_morgans.insert(m_morgans.begin() + static_cast<std::ptrdiff_t>(slot * kMorganWords), kMorganWords, 0);
    }
    std::copy(pattern.begin(), pattern.end(), m_patterns.begin() + static_cast<std::ptrdiff_t>(slot * kPatternWords));
    std::copy(morgan.begin(), morgan.end(), m_morgans.begin() + static_cast<std::ptrdiff_t>(slot * kMorganWords));
    m_atomKinds[slot] = atomKinds;
}

void StructureIndex::erase(qint64 row)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    if (at == m_rows.end() || *at != row)
        return;
    const auto slot = static_cast<std::ptrdiff_t>(at - m_rows.begin());
    m_rows.erase(at);
    m_atomKinds.erase(m_atomKinds.begin() + slot);
    const auto patternAt = m_patterns.begin() + slot * static_cast<std::ptrdiff_t>(kPatternWords);
    m_patterns.erase(patternAt, patternAt + kPatternWords);
    const auto morganAt = m_morgans.begin() + slot * static_cast<std::ptrdiff_t>(kMorganWords);
    m_morgans.erase(morganAt, morganAt + kMorganWords);
}

void StructureIndex::clear()
{
    m_rows = {};
    m_patterns = {};
    m_morgans = {};
    m_atomKinds = {};
}

void StructureIndex::reserve(std::size_t rows)
{
    m_rows.reserve(rows);
    m_patterns.reserve(rows * kPatternWords);
    m_morgans.reserve(rows * kMorganWords);
    m_atomKinds.reserve(rows);
}

} // namespace vialdex::structures
