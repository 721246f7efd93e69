/*
 * Matches the headers of an imported file to record fields and turns its rows into records.
 * matchColumns() asks fieldNamedBy() about one header at a time and yields a mapping with one
 * entry per file column; recordsOf() and recordOfRow() then read cells by position through that
 * mapping. Mapping and rows must therefore share one column order.
 */
#include "app/import/ColumnMatch.h"

#include <algorithm>

namespace vialdex {

namespace {

// Letters and digits only, lower case: "CAS No." and "cas_no" are one name.
QString nameKey(const QString &text)
{
    QString key;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

struct UsualHeader {
    const char *header;
    Column column;
};

// Headers that spreadsheets and other programs' exports use.
constexpr UsualHeader kUsualHeaders[] = {
    {"Chemical", Column::Name},
    {"Chemical Name", Column::Name},
    {"Compound", Column::Name},
    {"Product Name", Column::Name},
    {"IUPAC Name", Column::IUPAC},
    {"CAS No", Column::CAS},
    {"CAS Number", Column::CAS},
    {"CAS RN", Column::CAS},
    {"CAS Registry Number", Column::CAS},
    {"EC No", Column::EC},
    {"EC Number", Column::EC},
    {"EINECS", Column::EC},
    {"Formula", Column::MolFormula},
    {"Molecular Formula", Column::MolFormula},
    {"MW", Column::MolWeight},
    {"Mol Wt", Column::MolWeight},
    {"Molecular Weight", Column::MolWeight},
    {"Mol Weight", Column::MolWeight},
    {"Density", Column::Spgr},
    {"Specific Gravity", Column::Spgr},
    {"Equivalent Weight", Column::EqWeight},
    {"Melting Point", Column::MP},
    {"Boiling Point", Column::BP},
    {"SMILES Code", Column::SMILES},
    {"Note", Column::SpecialNote},
    {"Notes", Column::SpecialNote},
    {"Comment", Column::SpecialNote},
    {"Structure Image", Column::Image},
};

} // namespace

std::optional<Column> fieldNamedBy(const QString &header, const std::array<QString, kColumnCount> &captions)
{
    const QString key = nameKey(header);
    // A header of punctuation alone, such as "--", has an empty key and names no field.
    if (key.isEmpty())
        return std::nullopt;
    // Names and captions go before the usual headers and so win over them. Both are tested field
    // by field, so a key that fits two fields goes to the earlier one in kAllColumns.
    for (Column column : kAllColumns) {
        if (key == nameKey(QString::fromLatin1(columnName(column))))
            return column;
        const QString &caption = captions[columnIndex(column)];
        if (!caption.isEmpty() && key == nameKey(caption))
            return column;
    }
    // "CAS No." and the listed "CAS No" both become "casno" and so match.
    for (const UsualHeader &usual : kUsualHeaders)
        if (key == nameKey(QString::fromLatin1(usual.header)))
            return usual.column;
    return std::nullopt;
}

ColumnMapping matchColumns(const QStringList &headers, const std::array<QString, kColumnCount> &captions)
{
    ColumnMapping mapping;
    for (const QString &header : headers) {
        std::optional<Column> field = fieldNamedBy(header, captions);
        if (field && std::find(mapping.begin(), mapping.end(), field) != mapping.end())
            field.reset();
        // A column left out gets an entry too, because position ties the mapping to the file: "CAS
        // No.", "Shelf", "CAS RN" give CAS, nothing, nothing.
        mapping.push_back(field);
    }
    return mapping;
}

ChemicalRecord recordOfRow(const QStringList &row, const ColumnMapping &mapping)
{
    ChemicalRecord record;
    // Stops at the shorter of the two, so missing and surplus cells are both accepted. An empty
    // cell is skipped and cannot blank a value set by an earlier column.
    for (std::size_t i = 0; i < mapping.size() && i < static_cast<std::size_t>(row.size()); ++i)
        if (mapping[i] && !row[static_cast<qsizetype>(i)].isEmpty())
            record[*mapping[i]] = row[static_cast<qsizetype>(i)];
    return record;
}

std::vector<ChemicalRecord> recordsOf(const ImportTable &table, const ColumnMapping &mapping)
{
    std::vector<ChemicalRecord> records;
    records.reserve(table.rows.size());
    for (const QStringList &row : table.rows)
        records.push_back(recordOfRow(row, mapping));
    return records;
}

} // namespace vialdex
