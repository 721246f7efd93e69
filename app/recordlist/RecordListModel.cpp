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
constexpr int kBlockRows = 64;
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
    for (qint64 row : all)
        if (std::binary_search(ascending.begin(), ascending.end(), row))
            kept.push_back(row);
    return kept;
}

} // namespace

RecordListModel::RecordListModel(RecordsAccess records, QObject *parent)
    : QAbstractTableModel(parent), m_records(std::move(records))
{
    reload();
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kShownColumns.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const Block &block = blockOf(index.row());
    return block[static_cast<std::size_t>(index.row() % kBlockRows)]
                [kShownColumns[static_cast<std::size_t>(index.column())]];
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= static_cast<int>(kColumnTitles.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return kColumnTitles[static_cast<std::size_t>(section)];
}

void RecordListModel::sort(int column, Qt::SortOrder order)
{
    const int sortColumn = column < static_cast<int>(kShownColumns.size()) ? column : -1;
    if (sortColumn == m_sortColumn && order == m_sortOrder && m_allRows)
        return;
    m_sortColumn = sortColumn;
    m_sortOrder = order;
    m_allRows.reset();
    reload();
}

void RecordListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    reload();
}

void RecordListModel::recordsChanged()
{
    m_allRows.reset();
    reload();
}

std::optional<qint64> RecordListModel::rowIdAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)];
}

void RecordListModel::reload()
{
    const quint64 generation = ++m_generation;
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
    endResetModel();
    if (!failure.isEmpty())
        emit readFailed(failure);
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
        std::vector<qint64> first = records.rowsHoldingWords(m_searchText, kFirstHits + 1);
        if (first.size() > kFirstHits) {
            first.resize(kFirstHits);
            m_complete = false;
        }
        return first;
    }
    std::vector<qint64> hits = records.rowsHoldingWords(m_searchText);
    std::sort(hits.begin(), hits.end());
    return keepOnly(allRowsInListOrder(records), hits);
}

const std::vector<qint64> &RecordListModel::allRowsInListOrder(RecordStore &records)
{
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
    const int end = std::min(first + kBlockRows, rowCount());
    for (int i = first; i < end; ++i) {
        std::optional<ChemicalRecord> record;
        if (records) {
            try {
                record = records->recordAtRow(m_rows[static_cast<std::size_t>(i)]);
            } catch (const RecordSetError &) {
            }
        }
        block.push_back(record.value_or(ChemicalRecord{}));
    }
    if (m_blocks.size() >= kBlocksKept) {
        m_blocks.erase(m_blockAges.front());
        m_blockAges.pop_front();
    }
    m_blockAges.push_back(first);
    return m_blocks.emplace(first, std::move(block)).first->second;
}

} // namespace vialdex
