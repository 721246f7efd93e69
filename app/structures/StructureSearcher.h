#pragma once

#include "app/structures/StructureQuery.h"
#include "app/structures/StructureSearch.h"

#include <chrono>
#include <memory>
#include <vector>

namespace vialdex::structures {

// What the record list searches by structure: the file's structure table,
// or the structures of a database that keeps none, held in memory.
class StructureSearcher {
public:
    virtual ~StructureSearcher() = default;

    // How many records have a readable structure.
    virtual std::size_t readableCount() const = 0;
    // The rows whose structure is the query's molecule (Exact), ascending.
    virtual std::vector<qint64> exactRows(const StructureQuery &query) const = 0;
    // Starts a Substructure or Similar search (see StructureSearch.h); it
    // stops when the returned search goes away.
    virtual std::shared_ptr<StructureSearch> search(StructureQuery query, StructureSearchSink sink,
                                                    std::chrono::steady_clock::duration timeAllowed) = 0;

protected:
    StructureSearcher() = default;
};

} // namespace vialdex::structures
