#pragma once

#include "app/records/store/RecordStore.h"
#include "app/structures/StructureIndex.h"
#include "app/structures/StructureSearcher.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vialdex::structures {

// The structure search over a database that keeps no structure table (a
// shared database): the facts of every record's SMILES code made once, from
// the records as they were read, and held in memory (about 200 bytes and
// the molecule in RDKit's binary form a record).
class MemoryStructures final : public StructureSearcher {
public:
    // Reads the SMILES code of every record; progress hears the share done
    // in percent, and returning false cancels (nothing then).
    static std::unique_ptr<MemoryStructures> read(const RecordStore &records,
                                                  const std::function<bool(int percent)> &progress = {});

    std::size_t readableCount() const override { return m_index->size(); }
    std::vector<qint64> exactRows(const StructureQuery &query) const override;
    std::shared_ptr<StructureSearch> search(StructureQuery query, StructureSearchSink sink,
                                            std::chrono::steady_clock::duration timeAllowed) override;

private:
    using Molecules = std::unordered_map<qint64, std::string>;

    MemoryStructures() = default;
    void take(const std::vector<qint64> &rows, const std::vector<QString> &codes);

    std::shared_ptr<StructureIndex> m_index = std::make_shared<StructureIndex>();
    // Shared with the searches, which may outlive this.
    std::shared_ptr<Molecules> m_molecules = std::make_shared<Molecules>();
    std::unordered_multimap<std::string, qint64> m_rowsByCanonical;
};

} // namespace vialdex::structures
