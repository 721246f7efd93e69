/*
 * Lists record ids for a table view and reads the records behind them in blocks as the view asks
 * for cells. A text listing goes through reload, which fills m_rows from listedRows and, when
 * there are more hits than it read, queues listRemainingHits. Structure hits are handed in from
 * outside instead: showStructureHits empties the list, addStructureHits appends batches and
 * structureHitsComplete ends them. Whether m_structureHits holds a value tells the two modes
 * apart. m_generation moves on with each new listing, so a queued read for an older one gives up.
 */
#include "app/recordlist/RecordListModel.h"

#include "app/records/store/RecordStore.h"
#include "app/records/store/TextIndex.h"

#include <QTimer>

#include <algorithm>

namespace vialdex {

namespace {

// The hits read at once, a few screens' worth; rows read at a time, and
// blocks kept.
constexpr std::size_t kFirstHits = 256;
// kFirstHits is four whole blocks (4 x 64 = 256), so blocks cached before listRemainingHits
// appends its rows are already full. Keep it a multiple of this number, since blockOf does not
// extend a cached block.
constexpr int kBlockRows = 64;
// Together with kBlockRows this bounds the records in memory at 32 x 64 = 2048.
constexpr std::size_t kBlocksKept = 32;

const std::array<QString, RecordListModel::kShownColumns.size()> kColumnTitles = {
    QStringLiteral("Chemical Name"), QStringLiteral("CAS Registry Number"), QStringLiteral("Molecular Formula"),
    QStringLiteral("Mol. Weight"),   QStringLiteral("EC Number"),           QStringLiteral("IUPAC Name"),
};

// The rows of all, in their order, that are among the rows given in
// ascending order.
std::vector<qint64> keepOnly(const std::vector<qint64> &all, const std::vector<qint64> &ascending)
{
    std::vector<qint64> kept;
    kept.reserve(ascending.size());
    // One lookup for each row of all keeps the order of all: {7, 5, 9, 3} with {3, 5} gives {5,
    // 3}. The second list must be sorted, or the binary search misses rows.
    for (qint64 row : all)
        if (std::binary_search(ascending.begin(), ascending.end(), row))
            kept.push_back(row);
    return kept;
}

} // namespace

RecordListModel::RecordListModel(RecordsAccess records, QObject *parent)
    : QAbstractTableModel(parent), m_records(std::move(records))
{
    // Calls the records callback during construction, so whatever it captures must be usable by
    // then.
    reload();
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_withSimilarity ? kSimilarityColumn + 1 : kSimilarityColumn;
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // Answered from m_similarities, which runs parallel to m_rows, so no record is read for this
    // column.
    if (index.column() == kSimilarityColumn)
        return QString::number(m_similarities[static_cast<std::size_t>(index.row())], 'f', 2);
    // Row 130 lies in the block that starts at 128, at offset 130 % 64 = 2.
    const Block &block = blockOf(index.row());
    return block[static_cast<std::size_t>(index.row() % kBlockRows)]
                [kShownColumns[static_cast<std::size_t>(index.column())]];
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == kSimilarityColumn)
        return tr("Similarity");
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= static_cast<int>(kColumnTitles.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return kColumnTitles[static_cast<std::size_t>(section)];
}

void RecordListModel::sort(int column, Qt::SortOrder order)
{
    // A column the list does not have at present, such as 6 without the similarity column, counts
    // as -1, the main window's order.
    const int sortColumn = column < columnCount() ? column : -1;
    if (sortColumn == m_sortColumn && order == m_sortOrder && m_allRows)
        return;
    m_sortColumn = sortColumn;
    m_sortOrder = order;
    m_allRows.reset();
    if (m_structureHits) {
        beginResetModel();
        // Blocks are keyed by list row, not by record, so a new order makes them stale. The age
        // queue names the same keys and must be emptied with them.
        m_blocks.clear();
        m_blockAges.clear();
        orderStructureHits();
        endResetModel();
        return;
    }
    reload();
}

void RecordListModel::setSearchText(const QString &text)
{
    // The same text still has work to do while structure hits are listed: it has to replace them.
    if (text == m_searchText && !m_structureHits)
        return;
    m_searchText = text;
    showTextHits();
}

void RecordListModel::showTextHits()
{
    m_structureHits.reset();
    m_withSimilarity = false;
    m_similarities.clear();
    // Text hits have no similarity column, and allRowsInListOrder would index kShownColumns past
    // its end with it.
    if (m_sortColumn >= kSimilarityColumn)
        m_sortColumn = -1;
    reload();
}

void RecordListModel::showStructureHits(bool withSimilarity)
{
    ++m_generation; // the rest of a text search is not wanted
    m_complete = true;
    beginResetModel();
    m_blocks.clear();
    m_blockAges.clear();
    m_rows.clear();
    m_similarities.clear();
    // An empty vector, not an empty optional: the model is in structure mode from here on, even if
    // no hit ever comes.
    m_structureHits.emplace();
    m_withSimilarity = withSimilarity;
    endResetModel();
}

void RecordListModel::addStructureHits(const std::vector<StructureHit> &hits)
{
    if (!m_structureHits || hits.empty())
        return;
    // The last row is inclusive: 5 hits after 10 rows are rows 10 to 14. An empty batch would give
    // a last row before the first, hence the return above.
    beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(hits.size()) - 1);
    for (const StructureHit &hit : hits) {
        m_structureHits->push_back(hit);
        m_rows.push_back(hit.row);
        m_similarities.push_back(hit.similarity);
    }
    endInsertRows();
}

void RecordListModel::structureHitsComplete()
{
    if (!m_structureHits || (m_sortColumn < 0 && !m_withSimilarity))
        return;
    sort(m_sortColumn, m_sortOrder);
}

// In the order found (Similar ranks them so), by similarity, or by a
// column of the records in the order of all records by it.
void RecordListModel::orderStructureHits()
{
    // Starts from the order found each time, not from the order on show, so one sort leaves no
    // trace in the next.
    std::vector<StructureHit> hits = *m_structureHits;
    if (m_sortColumn == kSimilarityColumn) {
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        // Equal similarities keep the order found, in both directions: rows 4 (0.8), 2 (0.9), 1
        // (0.8) become 2, 4, 1 descending and 4, 1, 2 ascending.
        std::stable_sort(hits.begin(), hits.end(), [descending](const StructureHit &a, const StructureHit &b) {
            return descending ? a.similarity > b.similarity : a.similarity < b.similarity;
        });
    } else if (m_sortColumn >= 0) {
        if (RecordStore *records = m_records()) {
            std::unordered_map<qint64, double> similarity;
            for (const StructureHit &hit : hits)
                similarity.emplace(hit.row, hit.similarity);
            try {
                // Collected apart and moved into hits at the end, so a failed read leaves hits
                // untouched. Hits whose row is no longer among the records drop out.
                std::vector<StructureHit> ordered;
                for (qint64 row : allRowsInListOrder(*records))
                    if (const auto found = similarity.find(row); found != similarity.end())
                        ordered.push_back({row, found->second});
                hits = std::move(ordered);
            } catch (const RecordSetError &e) {
                emit readFailed(e.message()); // the hits stay in the order found
            }
        }
    }
    m_rows.clear();
    m_similarities.clear();
    for (const StructureHit &hit : hits) {
        m_rows.push_back(hit.row);
        m_similarities.push_back(hit.similarity);
    }
}

void RecordListModel::recordsChanged()
{
    m_allRows.reset();
    if (!m_structureHits) // the window searches by structure again
        reload();
}

std::optional<qint64> RecordListModel::rowIdAt(int row) const
{
    // Callers may ask for row 0 of an empty list, as chooseRow does on Enter.
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)];
}

void RecordListModel::reload()
{
    const quint64 generation = ++m_generation;
    // Assumed until listedRows finds more hits than it lists and sets it to false.
    m_complete = true;
    beginResetModel();
    m_blocks.clear();
    m_blockAges.clear();
    m_rows.clear();
    QString failure;
    if (RecordStore *records = m_records()) {
        try {
            m_rows = listedRows(*records);
        } catch (const RecordSetError &e) {
            m_allRows.reset();
            failure = e.message();
        }
    } else {
        m_allRows.reset();
    }
    // The reset is closed before readFailed goes out, so a receiver finds the model in a
    // consistent state.
    endResetModel();
    if (!failure.isEmpty())
        emit readFailed(failure);
    // A zero timer fires once control is back in the event loop. The generation is captured by
    // value to be compared with the current one then.
    if (!m_complete)
        QTimer::singleShot(0, this, [this, generation] { listRemainingHits(generation); });
}

// The first hits are listed already, in the same order.
void RecordListModel::listRemainingHits(quint64 generation)
{
    RecordStore *records = m_records();
    if (generation != m_generation || !records)
        return;
    std::vector<qint64> all;
    try {
        // Reads the hits from the start again rather than the remainder alone, so the result can
        // replace m_rows as a whole. With 256 listed and 1000 found, rows 256 to 999 are announced
        // as new.
        all = records->rowsHoldingWords(m_searchText);
    } catch (const RecordSetError &e) {
        emit readFailed(e.message());
        return;
    }
    if (all.size() > m_rows.size()) {
        beginInsertRows({}, rowCount(), static_cast<int>(all.size()) - 1);
        m_rows = std::move(all);
        endInsertRows();
    }
    m_complete = true;
    emit completed();
}

std::vector<qint64> RecordListModel::listedRows(RecordStore &records)
{
    if (searchWords(m_searchText).isEmpty())
        return allRowsInListOrder(records);
    if (m_sortColumn < 0) {
        // Asks for one hit too many to learn whether more exist: 257 are cut to 256 and the list
        // is marked incomplete, while exactly 256 are the full result.
        std::vector<qint64> first = records.rowsHoldingWords(m_searchText, kFirstHits + 1);
        if (first.size() > kFirstHits) {
            first.resize(kFirstHits);
            m_complete = false;
        }
        return first;
    }
    std::vector<qint64> hits = records.rowsHoldingWords(m_searchText);
    // Sorted by row id for the binary search in keepOnly; the list order comes from
    // allRowsInListOrder.
    std::sort(hits.begin(), hits.end());
    return keepOnly(allRowsInListOrder(records), hits);
}

const std::vector<qint64> &RecordListModel::allRowsInListOrder(RecordStore &records)
{
    // The returned reference holds until m_allRows is reset by a new order, changed records or a
    // failed reload.
    if (!m_allRows) {
        if (m_sortColumn < 0)
            m_allRows = records.rowsInOrder();
        else
            m_allRows = records.rowsOrderedBy(kShownColumns[static_cast<std::size_t>(m_sortColumn)],
                                              m_sortOrder == Qt::DescendingOrder);
    }
    return *m_allRows;
}

// A record that cannot be read shows empty in its row.
const RecordListModel::Block &RecordListModel::blockOf(int row) const
{
    const int first = row - row % kBlockRows;
    if (const auto held = m_blocks.find(first); held != m_blocks.end())
        return held->second;
    Block block;
    RecordStore *records = m_records();
    // The last block can be short: with 150 rows, the block at 128 holds 22 records.
    const int end = std::min(first + kBlockRows, rowCount());
    for (int i = first; i < end; ++i) {
        std::optional<ChemicalRecord> record;
        if (records) {
            try {
                record = records->recordAtRow(m_rows[static_cast<std::size_t>(i)]);
            } catch (const RecordSetError &) {
            }
        }
        // An unreadable record still takes its place, or the later rows of the block would show
        // their neighbours' data.
        block.push_back(record.value_or(ChemicalRecord{}));
    }
    // Drops the block read longest ago, however recently it was used. This comes before the new
    // block is added, so the reference returned below is never to the one dropped.
    if (m_blocks.size() >= kBlocksKept) {
        m_blocks.erase(m_blockAges.front());
        m_blockAges.pop_front();
    }
    m_blockAges.push_back(first);
    return m_blocks.emplace(first, std::move(block)).first->second;
}

} // namespace vialdex
