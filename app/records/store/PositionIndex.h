#pragma once

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vialdex {

// Where each row id stands in an order of records. Row ids are normally
// compact (SQLite hands out the next free number), so a plain array indexed by
// row id serves; ids scattered far apart by hand-made files fall back to a
// hash map.
class PositionIndex {
public:
    void rebuild(const std::vector<qint64> &order);
    void clear();
    void set(qint64 row, std::size_t pos);
    void erase(qint64 row);
    std::optional<std::size_t> find(qint64 row) const;

private:
    bool fitsDense(qint64 row) const;
    void switchToSparse();

    std::vector<std::int32_t> m_dense; // -1 where a row id is not in the order
    std::unordered_map<qint64, std::size_t> m_sparse;
    bool m_isSparse = false;
    std::size_t m_count = 0; // places handed out, which bounds the dense array
};

} // namespace vialdex
