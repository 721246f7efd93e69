/*
 * Finds the problems of a file's rows in two stages. Each batch goes to a thread that checks its
 * rows one by one and hashes their name, CAS number and SMILES; the results are gathered in the
 * order the batches came. Once all are in, the hashes are sorted so that equal ones lie together,
 * and each group is looked up among the database's keys, which must have been prepared by then.
 * Gathering results and describing database records happen on the calling thread, so the code
 * takes no lock.
 */
#include "app/import/RowCheck.h"

#include "app/chemistry/Agreement.h"
#include "app/chemistry/SmilesChemistry.h"
#include "app/import/ImportTable.h"
#include "app/records/store/TextKey.h"

#include <QHash>
#include <QHashFunctions>

#include <algorithm>
#include <thread>

namespace vialdex {

namespace {

QString fieldCaption(const FieldRules &rules, Column column)
{
    const QString &caption = rules[columnIndex(column)].caption;
    return caption.isEmpty() ? QString::fromLatin1(columnName(column)) : caption;
}

QString duplicateWhat(Column column)
{
    switch (column) {
    case Column::Name:
        return importText("name");
    case Column::CAS:
        return importText("CAS number");
    default:
        return importText("structure");
    }
}

QString sameAs(Column column, const QString &holder)
{
    return importText("The same %1 as %2.").arg(duplicateWhat(column), holder);
}

// The checks of one row that need no other row.
class RecordChecker {
public:
    RecordChecker(const FieldRules &rules, std::vector<RowProblem> &problems) : m_rules(rules), m_problems(problems) {}

    void check(std::size_t row, const ChemicalRecord &record)
    {
        m_row = row;
        checkLengths(record);
        if (record[Column::Name].trimmed().isEmpty())
            add(Column::Name, importText("The name is empty."));
        checkNumber(record, Column::CAS, isValidCasNumber);
        checkNumber(record, Column::EC, isValidEcNumber);
        checkSmiles(record);
    }

private:
    void add(Column column, const QString &text) { m_problems.push_back({m_row, column, text}); }

    void checkLengths(const ChemicalRecord &record)
    {
        for (Column column : kAllColumns) {
            const std::optional<int> limit = m_rules[columnIndex(column)].maxLength;
            // The value counts as it stands, surrounding blanks included, in UTF-16 units, so a
            // character beyond U+FFFF counts as two.
            const qsizetype length = record[column].size();
            if (limit && length > *limit)
                add(column, importText("%1 has %2 characters; the field takes at most %3.")
                                .arg(fieldCaption(m_rules, column))
                                .arg(length)
                                .arg(*limit));
        }
    }

    void checkNumber(const ChemicalRecord &record, Column column, bool (*isValid)(const QString &))
    {
        const QString value = record[column].trimmed();
        if (!value.isEmpty() && !isValid(value))
            add(column, importText("%1 %2 is not a valid number: its form or check digit is wrong.")
                            .arg(fieldCaption(m_rules, column), value));
    }

    void checkSmiles(const ChemicalRecord &record)
    {
        const chemistry::SmilesResult result = chemistry::readSmilesAtOnce(record[Column::SMILES]);
        if (result.reading == chemistry::SmilesReading::Empty)
            return;
        // Without a readable structure there is nothing to compare with, so formula and weight go
        // unchecked for this row.
        if (result.reading != chemistry::SmilesReading::Read) {
            add(Column::SMILES, importText("The SMILES code cannot be read: %1").arg(result.problem));
            return;
        }
        const chemistry::Agreement agreement =
            chemistry::agreementWith(result.facts, record[Column::MolFormula], record[Column::MolWeight]);
        if (!agreement.formulaAgrees)
            add(Column::MolFormula, importText("The formula %1 disagrees with the SMILES. %2.")
                                        .arg(record[Column::MolFormula].trimmed(), agreement.note));
        if (!agreement.weightAgrees)
            add(Column::MolWeight, importText("The weight %1 disagrees with the SMILES. %2.")
                                       .arg(record[Column::MolWeight].trimmed(), agreement.note));
    }

    const FieldRules &m_rules;
    std::vector<RowProblem> &m_problems;
    std::size_t m_row = 0;
};

// Runs on a worker thread, so it collects into a result of its own and not into the RowCheck.
// Every record gets an entry in keys, even one without any key, so that entry i belongs to row
// firstRow + i.
RowCheck::Found checkBatch(const FieldRules &rules, std::size_t firstRow, const std::vector<ChemicalRecord> &records)
{
    RowCheck::Found found;
    found.firstRow = firstRow;
    found.keys.reserve(records.size());
    RecordChecker checker(rules, found.problems);
    for (std::size_t i = 0; i < records.size(); ++i) {
        checker.check(firstRow + i, records[i]);
        auto &keys = found.keys.emplace_back();
        for (std::size_t c = 0; c < kDuplicateColumns.size(); ++c)
            keys[c] = duplicateHash(kDuplicateColumns[c], records[i][kDuplicateColumns[c]]);
    }
    return found;
}

std::size_t checksAtOnce()
{
    // hardware_concurrency returns 0 when the number of cores is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

QString duplicateKey(Column column, const QString &value)
{
    // Letter case carries meaning in SMILES: C1CCCCC1 is cyclohexane, c1ccccc1 is benzene. Only
    // the other columns go through textKey.
    return column == Column::SMILES ? value.trimmed() : textKey(value.trimmed());
}

std::uint64_t duplicateHash(Column column, const QString &value)
{
    const QString key = duplicateKey(column, value);
    if (key.isEmpty())
        return 0;
    // The seed is fixed so that hashes of database values and of file values can be compared.
    const std::uint64_t hash = qHash(QStringView(key), static_cast<size_t>(0x5EEDC0DE));
    // 0 is kept for values without a key, so a real hash of 0 becomes 1.
    return hash == 0 ? 1 : hash;
}

void DatabaseKeys::add(const QString &name, const QString &cas, const QString &smiles, std::uint32_t holder)
{
    // Must follow the order of kDuplicateColumns, since c indexes both.
    const std::array<const QString *, kDuplicateColumns.size()> values{&name, &cas, &smiles};
    for (std::size_t c = 0; c < kDuplicateColumns.size(); ++c)
        if (const std::uint64_t hash = duplicateHash(kDuplicateColumns[c], *values[c]))
            m_keys[c].push_back({hash, holder});
}

void DatabaseKeys::prepare()
{
    // Sorting by hash and then holder makes unique keep the smallest holder of each hash: of
    // holders 7 and 3 with one hash, 3 stays. The binary search in holderOf depends on this order.
    for (std::vector<Key> &keys : m_keys) {
        std::sort(keys.begin(), keys.end(),
                  [](const Key &a, const Key &b) { return a.hash != b.hash ? a.hash < b.hash : a.holder < b.holder; });
        keys.erase(std::unique(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.hash == b.hash; }),
                   keys.end());
        keys.shrink_to_fit();
    }
}

std::optional<std::uint32_t> DatabaseKeys::holderOf(std::size_t duplicateColumn, std::uint64_t hash) const
{
    const std::vector<Key> &keys = m_keys[duplicateColumn];
    const auto found =
        std::lower_bound(keys.begin(), keys.end(), hash, [](const Key &key, std::uint64_t h) { return key.hash < h; });
    if (found == keys.end() || found->hash != hash)
        return std::nullopt;
    return found->holder;
}

RowCheck::RowCheck(FieldRules rules, const DatabaseKeys &database, HolderDescription describe)
    : m_rules(std::move(rules)), m_database(database), m_describe(std::move(describe))
{
}

// m_checking is declared after m_rules and so destroyed before it, which keeps the rules alive for
// threads still reading them.
RowCheck::~RowCheck() = default; // the futures wait for the batches still checked

void RowCheck::check(std::vector<ChemicalRecord> records)
{
    const std::size_t firstRow = m_rowCount;
    m_rowCount += records.size();
    // The thread reads m_rules through this, so the rules must not change while batches are
    // pending. A deferred launch would do the work only at get, one batch after another.
    m_checking.push_back(std::async(std::launch::async, [this, firstRow, records = std::move(records)] {
        return checkBatch(m_rules, firstRow, records);
    }));
    // Waits for the oldest batch once more are pending than there are cores, which bounds the
    // records held in memory: with 8 cores, the ninth batch waits for the first.
    while (m_checking.size() > checksAtOnce())
        takeFirstChecked();
}

void RowCheck::takeFirstChecked()
{
    // get waits for the batch and rethrows what its check threw. Taking from the front keeps
    // m_problems in row order, which the merge in problems requires.
    Found found = m_checking.front().get();
    m_checking.pop_front();
    std::move(found.problems.begin(), found.problems.end(), std::back_inserter(m_problems));
    for (std::size_t i = 0; i < found.keys.size(); ++i)
        for (std::size_t c = 0; c < kDuplicateColumns.size(); ++c)
            if (found.keys[i][c] != 0)
                m_fileKeys[c].push_back({found.keys[i][c], static_cast<std::uint32_t>(found.firstRow + i)});
}

// Gives its result once: the gathered problems and keys are moved out, so a second call would not
// find them again.
std::vector<RowProblem> RowCheck::problems()
{
    while (!m_checking.empty())
        takeFirstChecked();
    std::vector<RowProblem> all;
    all.reserve(m_problems.size());
    std::vector<RowProblem> same = duplicates();
    // Within a row, the problems of the row alone come first.
    std::merge(std::make_move_iterator(m_problems.begin()), std::make_move_iterator(m_problems.end()),
               std::make_move_iterator(same.begin()), std::make_move_iterator(same.end()), std::back_inserter(all),
               [](const RowProblem &a, const RowProblem &b) { return a.row < b.row; });
    m_problems.clear();
    return all;
}

// Each key of the file by its hash, rows in order: a key that a record of
// the database holds makes every row with it a duplicate of that record;
// otherwise every row but the first is a duplicate of the first.
std::vector<RowProblem> RowCheck::duplicates()
{
    struct Same {
        std::uint32_t row;
        std::size_t column;
        QString holder;
    };
    std::vector<Same> same;
    // Keeps each description, so that a record repeated by many rows is described only once.
    QHash<std::uint32_t, QString> described;
    const auto describe = [&](std::uint32_t holder) {
        auto known = described.constFind(holder);
        if (known == described.constEnd())
            known = described.insert(holder, m_describe(holder));
        return *known;
    };
    for (std::size_t c = 0; c < kDuplicateColumns.size(); ++c) {
        std::vector<FileKey> keys = std::move(m_fileKeys[c]);
        std::sort(keys.begin(), keys.end(), [](const FileKey &a, const FileKey &b) {
            return a.hash != b.hash ? a.hash < b.hash : a.row < b.row;
        });
        // Each pass takes one run of equal hashes, from first up to end. If rows 2, 5 and 9 share
        // a hash that no record holds, 5 and 9 are reported as the same as "row 3 of the file"; if
        // a record holds it, all three are reported.
        for (std::size_t first = 0, end = 0; first < keys.size(); first = end) {
            end = first + 1;
            while (end < keys.size() && keys[end].hash == keys[first].hash)
                ++end;
            if (const std::optional<std::uint32_t> holder = m_database.holderOf(c, keys[first].hash)) {
                for (std::size_t k = first; k < end; ++k)
                    same.push_back({keys[k].row, c, describe(*holder)});
            } else {
                const QString row = importText("row %1 of the file").arg(keys[first].row + 1);
                for (std::size_t k = first + 1; k < end; ++k)
                    same.push_back({keys[k].row, c, row});
            }
        }
    }
    // The groups came column by column in hash order, but the merge in problems needs row order.
    // Within a row, the column index puts name before CAS number before SMILES.
    std::sort(same.begin(), same.end(),
              [](const Same &a, const Same &b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    std::vector<RowProblem> problems;
    problems.reserve(same.size());
    for (const Same &s : same)
        problems.push_back({s.row, kDuplicateColumns[s.column], sameAs(kDuplicateColumns[s.column], s.holder)});
    return problems;
}

} // namespace vialdex
