/*
 * Holds the structure facts of a whole database in memory and answers exact and structure searches
 * from them. read() gathers rows and codes in batches, and take() files each readable one in three
 * places under its row: the index, the molecules and the map of canonical codes. exactRows() needs
 * the map alone, while search() hands the index and the molecules to a StructureSearch. Nothing
 * here changes them once read() has returned, so later changes to the records are not seen.
 */
#include "app/structures/MemoryStructures.h"

#include <algorithm>

namespace vialdex::structures {

namespace {

// The codes are read and their facts made in batches, each on two threads.
constexpr std::size_t kBatch = 2048;

// Shares ownership of the molecules, so that a search can go on reading after the MemoryStructures
// is gone.
class MemoryMoleculeReader : public MoleculeReader {
public:
    explicit MemoryMoleculeReader(std::shared_ptr<const std::unordered_map<qint64, std::string>> molecules)
        : m_molecules(std::move(molecules))
    {
    }
    std::optional<std::string> read(qint64 row) override
    {
        const auto found = m_molecules->find(row);
        if (found == m_molecules->end())
            return std::nullopt;
        return found->second;
    }

private:
    std::shared_ptr<const std::unordered_map<qint64, std::string>> m_molecules;
};

} // namespace

std::unique_ptr<MemoryStructures> MemoryStructures::read(const RecordStore &records,
                                                         const std::function<bool(int percent)> &progress)
{
    std::unique_ptr<MemoryStructures> structures(new MemoryStructures);
    // At least 1, so that an empty database does not divide by zero.
    const auto total = static_cast<std::size_t>(std::max(records.RecordCount(), 1));
    std::size_t done = 0;
    bool cancelled = false;
    std::vector<qint64> rows;
    std::vector<QString> codes;
    const auto takeBatch = [&] {
        structures->take(rows, codes);
        done += rows.size();
        rows.clear();
        codes.clear();
        // Of 5000 records, the batches report 40, 81 and 100 percent. The cap holds if more
        // records come than were counted.
        cancelled = progress && !progress(static_cast<int>(std::min<std::size_t>(100, 100 * done / total)));
    };
    records.forEachIdentity([&](const RecordIdentity &identity) {
        // After a cancel the walk still runs to its end, but the remaining records are passed
        // over.
        if (cancelled)
            return;
        rows.push_back(identity.row);
        codes.push_back(identity.smiles);
        if (rows.size() == kBatch)
            takeBatch();
    });
    // The last, partly filled batch; it may be empty, and progress can still cancel here.
    if (!cancelled)
        takeBatch();
    if (cancelled)
        return nullptr;
    return structures;
}

void MemoryStructures::take(const std::vector<qint64> &rows, const std::vector<QString> &codes)
{
    const std::vector<std::optional<StructureFacts>> facts = structureFactsOfAll(codes);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An unreadable code leaves its row out of all three containers, so readableCount() does
        // not count it and no search finds it.
        if (!facts[i])
            continue;
        m_index->put(rows[i], facts[i]->morgan, facts[i]->atomKinds, facts[i]->graph);
        m_molecules->emplace(rows[i], facts[i]->molecule);
        m_rowsByCanonical.emplace(facts[i]->canonical, rows[i]);
    }
}

std::vector<qint64> MemoryStructures::exactRows(const StructureQuery &query) const
{
    std::vector<qint64> rows;
    const auto [first, last] = m_rowsByCanonical.equal_range(query.canonical());
    for (auto held = first; held != last; ++held)
        rows.push_back(held->second);
    // Several records may share a canonical code, and the map gives them in no set order; sorting
    // makes the result ascending by row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::shared_ptr<StructureSearch> MemoryStructures::search(StructureQuery query, StructureSearchSink sink,
                                                          std::chrono::steady_clock::duration timeAllowed)
{
    // The lambda captures this pointer rather than the object, so readers can be made after the
    // object is gone.
    std::shared_ptr<const Molecules> molecules = m_molecules;
    return std::make_shared<StructureSearch>(
        std::move(query), m_index, [molecules] { return std::make_unique<MemoryMoleculeReader>(molecules); },
        std::move(sink), timeAllowed);
}

} // namespace vialdex::structures
