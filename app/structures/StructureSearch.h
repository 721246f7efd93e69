#pragma once

#include "app/structures/StructureIndex.h"
#include "app/structures/StructureQuery.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vialdex::structures {

struct StructureHit {
    qint64 row = 0;
    double similarity = 1.0; // Tanimoto, for Similar; 1 otherwise
};

// How a search ended.
enum class SearchEnd {
    Finished, // every record was looked at
    Stopped,  // stop() was called, or the records went away
    TimedOut, // it ran past its deadline
    Failed,   // a stored molecule could not be read from the file
};

// Gives the stored molecules that a substructure search confirms its
// candidates on; each thread of a search gets one of its own.
class MoleculeReader {
public:
    virtual ~MoleculeReader() = default;
    // The molecule of the row in RDKit's binary form; nothing when the row
    // holds none. Throws on a failed read.
    virtual std::optional<std::string> read(qint64 row) = 0;
};
using MoleculeReaderMaker = std::function<std::unique_ptr<MoleculeReader>()>;

// Where a search tells what it finds. Both are called from the search's own
// threads: found with each batch of hits as they are confirmed (Similar
// gives all at once, highest similarity first, ties by row), ended once
// after the last batch.
struct StructureSearchSink {
    std::function<void(std::vector<StructureHit>)> found;
    std::function<void(SearchEnd)> ended;
};

// One running search for Substructure or Similar, over a copy of the index
// held for as long as it runs, on as many threads as the processor has
// cores. Substructure screens every record by its kinds of atom and
// matches those that pass atom by atom on their lean graphs in memory, and
// on their stored molecule those that the graph cannot decide; each
// candidate is checked against the deadline and a stop, so a search never
// runs on much past either.
class StructureSearch {
public:
    using Clock = std::chrono::steady_clock;

    StructureSearch(StructureQuery query, std::shared_ptr<const StructureIndex> index, MoleculeReaderMaker readers,
                    StructureSearchSink sink, Clock::duration timeAllowed);
    // Stops the search and waits for its threads.
    ~StructureSearch();
    StructureSearch(const StructureSearch &) = delete;
    StructureSearch &operator=(const StructureSearch &) = delete;

    // Asks the search to stop; returns at once.
    void stop() { m_stop = true; }
    // Waits until the search has ended.
    void wait();
    // How many records passed the substructure screen so far and were
    // matched atom by atom.
    std::size_t candidates() const { return m_candidates; }

private:
    void runSubstructure(MoleculeReader &reader);
    bool mayGoOn();
    bool holdsQuery(MoleculeReader &reader, std::size_t slot);
    void runSimilar(std::vector<StructureHit> &hits);
    std::optional<std::size_t> nextChunk();
    void noteEnd(SearchEnd end);
    void finish();

    const StructureQuery m_query;
    const std::shared_ptr<const StructureIndex> m_index;
    const MoleculeReaderMaker m_readers;
    const StructureSearchSink m_sink;
    const Clock::time_point m_deadline;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_nextChunk{0};
    std::mutex m_mutex;
    SearchEnd m_end = SearchEnd::Finished;
    std::vector<std::vector<StructureHit>> m_similarHits;
    std::atomic<int> m_running{0};
    std::atomic<std::size_t> m_candidates{0};
    std::vector<std::thread> m_threads;
};

} // namespace vialdex::structures
