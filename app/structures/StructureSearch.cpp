/*
 * Runs one structure search over an in-memory index on several threads. The constructor starts
 * them at once; each takes chunks of slots from the shared counter m_nextChunk until none are left
 * or m_stop is set. Substructure hits go to the sink chunk by chunk, while Similar hits gather in
 * one list per thread. The thread that brings m_running to zero calls finish, which ranks the
 * Similar hits and reports how the search ended. m_mutex guards m_end, and the first end other
 * than Finished stays.
 */
#include "app/structures/StructureSearch.h"

#include <algorithm>
#include <exception>

namespace vialdex::structures {

namespace {

// Records are handed to the threads in chunks of this many, in row order,
// so that the first hits come early and in about the order of the table.
constexpr std::size_t kChunk = 4096;

// hardware_concurrency may return 0 when the number is unknown, which becomes 1 thread; 16 becomes
// 8.
int threadCount()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

bool rankedBefore(const StructureHit &a, const StructureHit &b)
{
    return a.similarity != b.similarity ? a.similarity > b.similarity : a.row < b.row;
}

} // namespace

StructureSearch::StructureSearch(StructureQuery query, std::shared_ptr<const StructureIndex> index,
                                 MoleculeReaderMaker readers, StructureSearchSink sink,
                                 Clock::duration timeAllowed)
    : m_query(std::move(query)), m_index(std::move(index)), m_readers(std::move(readers)), m_sink(std::move(sink)),
      m_deadline(Clock::now() + timeAllowed)
{
    // The lists and the full thread count are set before the first thread starts: the threads keep
    // references into m_similarHits, and a quick one must not bring m_running to zero while others
    // are still to be started.
    const int threads = threadCount();
    m_similarHits.resize(static_cast<std::size_t>(threads));
    m_running = threads;
    for (int i = 0; i < threads; ++i) {
        m_threads.emplace_back([this, i] {
            try {
                if (m_query.kind() == StructureSearchKind::Similar) {
                    runSimilar(m_similarHits[static_cast<std::size_t>(i)]);
                } else {
                    const std::unique_ptr<MoleculeReader> reader = m_readers();
                    runSubstructure(*reader);
                }
            } catch (const std::exception &) {
                // The end is noted before m_stop is set, or another thread could see the stop
                // first and note Stopped instead.
                noteEnd(SearchEnd::Failed);
                m_stop = true;
            }
            if (--m_running == 0)
                finish();
        });
    }
}

StructureSearch::~StructureSearch()
{
    stop();
    wait();
}

// Not to be called from the sink's callbacks: they run on the search's own threads, and a thread
// that joins itself gets a std::system_error.
void StructureSearch::wait()
{
    for (std::thread &thread : m_threads)
        if (thread.joinable())
            thread.join();
}

std::optional<std::size_t> StructureSearch::nextChunk()
{
    if (m_stop) {
        noteEnd(SearchEnd::Stopped);
        return std::nullopt;
    }
    // With 10000 records the calls give 0, 4096 and 8192, then 12288, which is past the end; the
    // run methods cut the last chunk off at 10000.
    const std::size_t first = m_nextChunk.fetch_add(kChunk);
    if (first >= m_index->size())
        return std::nullopt;
    return first;
}

void StructureSearch::noteEnd(SearchEnd end)
{
    const std::lock_guard lock(m_mutex);
    if (m_end == SearchEnd::Finished)
        m_end = end;
}

// Whether the search is to match one more candidate: not when it was
// stopped or ran past its deadline.
bool StructureSearch::mayGoOn()
{
    if (m_stop)
        return false;
    if (Clock::now() > m_deadline) {
        noteEnd(SearchEnd::TimedOut);
        m_stop = true;
        return false;
    }
    return true;
}

// A graph decides at once; the molecules it cannot decide are read and
// matched by RDKit.
bool StructureSearch::holdsQuery(MoleculeReader &reader, std::size_t slot)
{
    if (const std::optional<bool> holds = m_query.matchesGraph(m_index->graph(slot), [this] { return mayGoOn(); }))
        return *holds;
    const std::optional<std::string> molecule = reader.read(m_index->row(slot));
    return molecule && m_query.matches(*molecule);
}

void StructureSearch::runSubstructure(MoleculeReader &reader)
{
    const StructureIndex &index = *m_index;
    const std::uint64_t kinds = m_query.atomKinds();
    while (const std::optional<std::size_t> first = nextChunk()) {
        std::vector<StructureHit> hits;
        std::size_t candidates = 0;
        const std::size_t end = std::min(*first + kChunk, index.size());
        for (std::size_t slot = *first; slot < end; ++slot) {
            if (!passesScreen(kinds, index.atomKinds(slot)))
                continue;
            ++candidates;
            // The candidate at which the search stops is counted but not matched; hits found
            // earlier in the chunk are still given.
            if (!mayGoOn())
                break;
            if (holdsQuery(reader, slot))
                hits.push_back({index.row(slot), 1.0});
        }
        m_candidates += candidates;
        if (!hits.empty())
            m_sink.found(std::move(hits));
    }
}

void StructureSearch::runSimilar(std::vector<StructureHit> &hits)
{
    const StructureIndex &index = *m_index;
    const MorganBits &morgan = m_query.morgan();
    const double threshold = m_query.threshold();
    while (const std::optional<std::size_t> first = nextChunk()) {
        if (Clock::now() > m_deadline) {
            noteEnd(SearchEnd::TimedOut);
            m_stop = true;
            return;
        }
        const std::size_t end = std::min(*first + kChunk, index.size());
        for (std::size_t slot = *first; slot < end; ++slot) {
            const double similarity = tanimoto(morgan, index.morgan(slot));
            if (similarity >= threshold)
                hits.push_back({index.row(slot), similarity});
        }
    }
}

// On the last thread to end: the hits of Similar ranked and given, then the
// end told.
void StructureSearch::finish()
{
    // A stop can come after a thread's last call of nextChunk; it is noted here, unless another
    // end was noted before.
    if (m_stop)
        noteEnd(SearchEnd::Stopped);
    // A Similar search cut short gives no hits at all, as its lists may be incomplete.
    if (m_query.kind() == StructureSearchKind::Similar && !m_stop) {
        std::vector<StructureHit> all;
        for (std::vector<StructureHit> &part : m_similarHits)
            all.insert(all.end(), part.begin(), part.end());
        std::sort(all.begin(), all.end(), rankedBefore);
        if (!all.empty())
            m_sink.found(std::move(all));
    }
    SearchEnd end;
    {
        const std::lock_guard lock(m_mutex);
        end = m_end;
    }
    m_sink.ended(end);
}

} // namespace vialdex::structures
