/*
 * Builds chemical records from a fixed table of names and SMILES codes, so that structure tests
 * can ask for molecules by name. Each name is looked up by a scan from the start of the table, and
 * the pair found goes through molecule(), which fills in the name and the SMILES column.
 */
#include "tests/support/MoleculeFixtures.h"

#include "tests/support/Records.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <utility>

namespace vialdex::test {

namespace {

// Name and SMILES code.
const std::pair<const char *, const char *> kKnown[] = {
    {"ACETONE", "CC(C)=O"},
    {"DIMETHYL KETONE", "CC(=O)C"},
    {"2-BUTANONE", "CCC(C)=O"},
    {"ETHANOL", "CCO"},
    {"ETHANOL WRITTEN BACKWARDS", "OCC"},
    {"BENZENE", "c1ccccc1"},
    {"BENZENE KEKULE", "C1=CC=CC=C1"},
    {"CHLOROBENZENE", "Clc1ccccc1"},
    {"4-CHLOROTOLUENE", "Cc1ccc(Cl)cc1"},
    {"PYRIDINE", "c1ccncc1"},
    {"L-ALANINE", "C[C@@H](C(=O)O)N"},
    {"D-ALANINE", "C[C@H](C(=O)O)N"},
    {"AMMONIUM ACETATE", "[NH4+].CC(=O)[O-]"},
    {"TETRAMETHYLAMMONIUM", "C[N+](C)(C)C"},
    {"NO STRUCTURE", ""},
    {"OPEN RING", "C1CC"},
    {"FIVE-BONDED CARBON", "C(C)(C)(C)(C)C"},
};

} // namespace

ChemicalRecord molecule(const QString &name, const QString &smiles)
{
    return record(name, {{Column::SMILES, smiles}});
}

std::vector<ChemicalRecord> knownMolecules(const QStringList &names)
{
    std::vector<ChemicalRecord> molecules;
    // A name asked for twice gives two records, and an empty list gives an empty vector.
    for (const QString &name : names) {
        const auto known = std::find_if(std::begin(kKnown), std::end(kKnown),
                                        [&name](const auto &entry) { return name == QLatin1String(entry.first); });
        // qFatal ends the process, so known points at a real entry below.
        if (known == std::end(kKnown))
            qFatal("no known molecule is named %s", qPrintable(name));
        molecules.push_back(molecule(name, QString::fromLatin1(known->second)));
    }
    return molecules;
}

} // namespace vialdex::test
