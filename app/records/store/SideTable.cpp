/*
 * Gathers records into batches, runs each batch's makeAhead calls in an asynchronous task, and
 * passes the results from the front of a queue to the writer on the caller's thread. The caller
 * must end with finish, since destruction waits for the tasks but writes nothing. Apart from this,
 * a process-wide list holds the side table makers by name.
 */
#include "app/records/store/SideTable.h"

#include <algorithm>
#include <thread>

namespace vialdex {

namespace {

std::vector<std::pair<std::string, SideTableMaker>> &makers()
{
    static std::vector<std::pair<std::string, SideTableMaker>> registered;
    return registered;
}

// How many records a batch made ahead holds: enough that a worker thread's
// start is no cost beside it, few enough that the batches in flight hold
// little memory.
constexpr std::size_t kBatchRecords = 256;

std::size_t batchesAtOnce()
{
    // hardware_concurrency may return 0 when the count is unknown; one batch is still allowed
    // then.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

std::unique_ptr<MadeAhead> SideTable::makeAhead(const ChemicalRecord &) const
{
    return nullptr;
}

void SideTable::writeMade(qint64 row, const ChemicalRecord &record, std::unique_ptr<MadeAhead>)
{
    write(row, record);
}

struct RecordsMadeAhead::Batch {
    std::vector<ChemicalRecord> records;
    std::vector<MadeAheadList> made; // of each record, by table
};

RecordsMadeAhead::RecordsMadeAhead(std::vector<const SideTable *> tables, Writer write)
    : m_tables(std::move(tables)), m_write(std::move(write))
{
}

// m_making is declared last and so destroyed first, while the m_tables that its tasks read still
// exists.
RecordsMadeAhead::~RecordsMadeAhead() = default; // the futures wait for the batches still made

void RecordsMadeAhead::add(const ChemicalRecord &record)
{
    m_gathering.push_back(record);
    if (m_gathering.size() < kBatchRecords)
        return;
    startBatch();
    // With 4 cores, a fifth batch makes the caller wait for the oldest, which bounds the memory
    // held.
    while (m_making.size() > batchesAtOnce())
        writeFirstBatch();
}

void RecordsMadeAhead::finish()
{
    if (!m_gathering.empty())
        startBatch();
    while (!m_making.empty())
        writeFirstBatch();
}

void RecordsMadeAhead::startBatch()
{
    auto batch = std::make_unique<Batch>();
    batch->records = std::exchange(m_gathering, {});
    m_making.push_back(std::async(std::launch::async, [this, batch = std::move(batch)]() mutable {
        batch->made.reserve(batch->records.size());
        for (const ChemicalRecord &record : batch->records) {
            MadeAheadList &made = batch->made.emplace_back();
            // Tasks of several batches run this at once, so a table's makeAhead must bear
            // concurrent calls.
            for (const SideTable *table : m_tables)
                made.push_back(table->makeAhead(record));
        }
        return std::move(batch);
    }));
}

void RecordsMadeAhead::writeFirstBatch()
{
    // The front is the oldest batch, which keeps the order of add; get waits for it and rethrows
    // what its task threw.
    const std::unique_ptr<Batch> batch = m_making.front().get();
    m_making.pop_front();
    for (std::size_t i = 0; i < batch->records.size(); ++i)
        m_write(batch->records[i], batch->made[i]);
}

void registerSideTable(const std::string &name, SideTableMaker maker)
{
    auto &registered = makers();
    const auto held = std::find_if(registered.begin(), registered.end(),
                                   [&name](const auto &entry) { return entry.first == name; });
    // Assigning in place keeps the entry's position in the list.
    if (held != registered.end())
        held->second = std::move(maker);
    else
        registered.emplace_back(name, std::move(maker));
}

const std::vector<std::pair<std::string, SideTableMaker>> &registeredSideTables()
{
    return makers();
}

} // namespace vialdex
