#pragma once

#include "app/records/store/ChemicalRecord.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vialdex {

class RecordStore;

// The records of the record list: those holding every word of the search
// text, or all records when it has none, in the main window's present order
// or ordered by a column of the list. Only the row ids of the records are
// held; the records themselves are read a block at a time as the view asks
// for them, and only a few blocks are kept, so that a million records cost
// a few megabytes. In the main window's order, a search reads the first
// screens of hits at once and the rest, with their count, just after, once
// the window has shown them; a keystroke in between makes it unneeded.
//
// It lists the hits of a structure search instead when given them: in the
// order found, or by a column, and for Similar with a seventh column, the
// similarity, by which it is ordered highest first.
class RecordListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The record set of the moment, or nullptr while there is none.
    using RecordsAccess = std::function<RecordStore *()>;

    // The columns of the list, left to right.
    static constexpr std::array<Column, 6> kShownColumns = {
        Column::Name, Column::CAS, Column::MolFormula, Column::MolWeight, Column::EC, Column::IUPAC,
    };

    explicit RecordListModel(RecordsAccess records, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column below 0 stands for the main window's present order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setSearchText(const QString &text);
    // Reads the records again: they or their order changed.
    void recordsChanged();

    // A record that a structure search found, with its similarity to the
    // query (1 for Exact and Substructure).
    struct StructureHit {
        qint64 row = 0;
        double similarity = 1.0;
    };
    // The column of the similarity, listed for Similar only.
    static constexpr int kSimilarityColumn = static_cast<int>(kShownColumns.size());

    // Lists no records until structure hits are added; with the similarity
    // column when asked for.
    void showStructureHits(bool withSimilarity);
    // Adds hits at the end of the list, as they are found.
    void addStructureHits(const std::vector<StructureHit> &hits);
    // The hits are all found: they are put in the list's order.
    void structureHitsComplete();
    // Lists the records of the search text again.
    void showTextHits();
    bool listsStructureHits() const { return m_structureHits.has_value(); }
    // The record set of the moment, or nullptr.
    RecordStore *records() const { return m_records(); }

    // The row id of the record in a row of the list.
    std::optional<qint64> rowIdAt(int row) const;
    // Whether every hit is listed, so that rowCount() is their count.
    bool isComplete() const { return m_complete; }

signals:
    // Reading the records failed; the list shows none.
    void readFailed(const QString &reason);
    // The hits read after the first ones are listed: the count is known.
    void completed();

private:
    using Block = std::vector<ChemicalRecord>;

    void reload();
    void listRemainingHits(quint64 generation);
    std::vector<qint64> listedRows(RecordStore &records);
    const std::vector<qint64> &allRowsInListOrder(RecordStore &records);
    const Block &blockOf(int row) const;
    void orderStructureHits();

    RecordsAccess m_records;
    QString m_searchText;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<qint64> m_rows; // the listed records, in list order
    bool m_complete = true;
    quint64 m_generation = 0; // moves on with every reload
    // Every record in list order, kept while the list order and the records
    // stay as they are, so that each keystroke need not read it again.
    std::optional<std::vector<qint64>> m_allRows;
    mutable std::unordered_map<int, Block> m_blocks;
    mutable std::deque<int> m_blockAges; // oldest first
    // The structure hits in the order found, while they are listed; m_rows
    // then holds them in list order, and m_similarities theirs at the same
    // places.
    std::optional<std::vector<StructureHit>> m_structureHits;
    bool m_withSimilarity = false;
    std::vector<double> m_similarities;
};

} // namespace vialdex
