#include "app/import/SdFile.h"

#include <GraphMol/FileParsers/MolSupplier.h>
#include <GraphMol/ROMol.h>
#include <GraphMol/SmilesParse/SmilesWrite.h>

#include <QFile>
#include <QHash>

#include <fstream>
#include <memory>

namespace vialdex {

namespace {

const std::string kTitleProperty = "_Name";

// The columns found so far, by name, and the rows read.
class SdTable {
public:
    SdTable() { m_table.headers << QStringLiteral("Name") << QStringLiteral("SMILES"); }

    void addMolecule(const RDKit::ROMol *molecule)
    {
        QStringList row(m_table.headers.size());
        if (molecule) {
            row[kSmilesCell] = QString::fromStdString(RDKit::MolToSmiles(*molecule));
            if (molecule->hasProp(kTitleProperty))
                row[kTitleCell] = QString::fromStdString(molecule->getProp<std::string>(kTitleProperty));
            for (const std::string &item : molecule->getPropList(false, false)) {
                std::string value;
                molecule->getPropIfPresent(item, value);
                setCell(row, cellOf(QString::fromStdString(item)), QString::fromStdString(value));
            }
        }
        m_table.rows.push_back(std::move(row));
    }

    ImportTable take()
    {
        for (QStringList &row : m_table.rows)
            while (row.size() < m_table.headers.size())
                row << QString();
        return std::move(m_table);
    }

private:
    static constexpr qsizetype kTitleCell = 0;
    static constexpr qsizetype kSmilesCell = 1;

    qsizetype cellOf(const QString &item)
    {
        const auto found = m_cells.constFind(item);
        if (found != m_cells.constEnd())
            return *found;
        if (item.compare(QLatin1String("SMILES"), Qt::CaseInsensitive) == 0)
            return kSmilesCell; // the code as written wins over the one made from the molecule
        if (item.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            m_table.headers[kTitleCell] = QStringLiteral("Title");
        m_table.headers << item;
        return m_cells[item] = m_table.headers.size() - 1;
    }

    static void setCell(QStringList &row, qsizetype cell, const QString &value)
    {
        while (row.size() <= cell)
            row << QString();
        row[cell] = value;
    }

    ImportTable m_table;
    QHash<QString, qsizetype> m_cells;
};

} // namespace

ImportTable readSdFile(const QString &fileName)
{
    auto stream = std::make_unique<std::ifstream>(QFile::encodeName(fileName).toStdString(), std::ios::binary);
    if (!*stream)
        throw ImportError(QStringLiteral("The file \"%1\" cannot be read.").arg(fileName));
    RDKit::ForwardSDMolSupplier supplier(stream.release(), true);
    SdTable table;
    while (!supplier.atEnd()) {
        std::unique_ptr<RDKit::ROMol> molecule;
        try {
            molecule.reset(supplier.next());
        } catch (const std::exception &) {
            molecule.reset(); // the entry is kept as a row without values
        }
        if (!molecule && supplier.atEnd())
            break;
        table.addMolecule(molecule.get());
    }
    return table.take();
}

} // namespace vialdex
