#include "app/import/RowCheck.h"

#include "app/chemistry/Agreement.h"
#include "app/chemistry/SmilesChemistry.h"
#include "app/records/store/TextKey.h"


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
        return QStringLiteral("name");
    case Column::CAS:
        return QStringLiteral("CAS number");
    default:
        return QStringLiteral("structure");
    }
}

class RecordChecker {
public:
    RecordChecker(const FieldRules &rules, const DuplicateIndex &database, chemistry::SmilesChemistry &chemistry)
        : m_rules(rules), m_database(database), m_chemistry(chemistry)
    {
    }

    void check(std::size_t row, const ChemicalRecord &record)
    {
        m_row = row;
        checkLengths(record);
        if (record[Column::Name].trimmed().isEmpty())
            add(Column::Name, QStringLiteral("The name is empty."));
        checkNumber(record, Column::CAS, isValidCasNumber);
        checkNumber(record, Column::EC, isValidEcNumber);
        checkSmiles(record);
        checkDuplicates(record);
    }

    std::vector<RowProblem> takeProblems() { return std::move(m_problems); }

private:
    void add(Column column, const QString &text) { m_problems.push_back({m_row, column, text}); }

    void checkLengths(const ChemicalRecord &record)
    {
        for (Column column : kAllColumns) {
            const std::optional<int> limit = m_rules[columnIndex(column)].maxLength;
            const qsizetype length = record[column].size();
            if (limit && length > *limit)
                add(column, QStringLiteral("%1 has %2 characters; the field takes at most %3.")
                                .arg(fieldCaption(m_rules, column))
                                .arg(length)
                                .arg(*limit));
        }
    }

    void checkNumber(const ChemicalRecord &record, Column column, bool (*isValid)(const QString &))
    {
        const QString value = record[column].trimmed();
        if (!value.isEmpty() && !isValid(value))
            add(column, QStringLiteral("%1 %2 is not a valid number: its form or check digit is wrong.")
                            .arg(fieldCaption(m_rules, column), value));
    }

    void checkSmiles(const ChemicalRecord &record)
    {
        const chemistry::SmilesResult result = m_chemistry.read(record[Column::SMILES]);
        if (result.reading == chemistry::SmilesReading::Empty)
            return;
        if (result.reading != chemistry::SmilesReading::Read) {
            add(Column::SMILES, QStringLiteral("The SMILES code cannot be read: %1").arg(result.problem));
            return;
        }
        const chemistry::Agreement agreement =
            chemistry::agreementWith(result.facts, record[Column::MolFormula], record[Column::MolWeight]);
        if (!agreement.formulaAgrees)
            add(Column::MolFormula, QStringLiteral("The formula %1 disagrees with the SMILES. %2.")
                                        .arg(record[Column::MolFormula].trimmed(), agreement.note));
        if (!agreement.weightAgrees)
            add(Column::MolWeight, QStringLiteral("The weight %1 disagrees with the SMILES. %2.")
                                       .arg(record[Column::MolWeight].trimmed(), agreement.note));
    }

    void checkDuplicates(const ChemicalRecord &record)
    {
        for (Column column : kDuplicateColumns) {
            const QString &value = record[column];
            if (const std::optional<QString> holder = m_database.holderOf(column, value))
                add(column, QStringLiteral("The same %1 as %2.").arg(duplicateWhat(column), *holder));
            else if (const std::optional<QString> earlier = m_inFile.holderOf(column, value))
                add(column, QStringLiteral("The same %1 as %2.").arg(duplicateWhat(column), *earlier));
        }
        m_inFile.add(record[Column::Name], record[Column::CAS], record[Column::SMILES],
                     QStringLiteral("row %1 of the file").arg(m_row + 1));
    }

    const FieldRules &m_rules;
    const DuplicateIndex &m_database;
    chemistry::SmilesChemistry &m_chemistry;
    DuplicateIndex m_inFile;
    std::vector<RowProblem> m_problems;
    std::size_t m_row = 0;
};

} // namespace

QString duplicateKey(Column column, const QString &value)
{
    return column == Column::SMILES ? value.trimmed() : textKey(value.trimmed());
}

void DuplicateIndex::add(const QString &name, const QString &cas, const QString &smiles, const QString &describes)
{
    const std::size_t index = m_descriptions.size();
    bool used = false;
    for (const auto &[column, value] :
         {std::pair{Column::Name, &name}, std::pair{Column::CAS, &cas}, std::pair{Column::SMILES, &smiles}}) {
        const QString key = duplicateKey(column, *value);
        if (!key.isEmpty())
            used = keysOf(column).try_emplace(key, index).second || used;
    }
    if (used)
        m_descriptions.push_back(describes);
}

std::optional<QString> DuplicateIndex::holderOf(Column column, const QString &value) const
{
    const QString key = duplicateKey(column, value);
    const auto *keys = keysOf(column);
    if (key.isEmpty() || !keys)
        return std::nullopt;
    const auto found = keys->find(key);
    if (found == keys->end())
        return std::nullopt;
    return m_descriptions[found->second];
}

std::unordered_map<QString, std::size_t> &DuplicateIndex::keysOf(Column column)
{
    return column == Column::Name ? m_names : column == Column::CAS ? m_cas : m_structures;
}

const std::unordered_map<QString, std::size_t> *DuplicateIndex::keysOf(Column column) const
{
    switch (column) {
    case Column::Name:
        return &m_names;
    case Column::CAS:
        return &m_cas;
    case Column::SMILES:
        return &m_structures;
    default:
        return nullptr;
    }
}

std::optional<std::vector<RowProblem>> checkRecords(const std::vector<ChemicalRecord> &records, const FieldRules &rules,
                                                    const DuplicateIndex &database,
                                                    chemistry::SmilesChemistry &chemistry,
                                                    const CheckProgress &progress)
{
    RecordChecker checker(rules, database, chemistry);
    for (std::size_t row = 0; row < records.size(); ++row) {
        if (progress && row % 256 == 0 && !progress(row))
            return std::nullopt;
        checker.check(row, records[row]);
    }
    return checker.takeProblems();
}

} // namespace vialdex
