#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace vialdex::chemistry {

// One molecule read from a SMILES code by RDKit: its formula, its weight and
// its structure drawn in two dimensions. Reading and drawing take as long as
// RDKit takes and cannot be interrupted: the program reaches them only
// through SmilesChemistry, which bounds the time. A Molecule may be used on
// any thread, one thread at a time.
class Molecule {
public:
    // Nothing when RDKit does not read the code as a molecule (a syntax
    // error, or a valence it does not allow).
    static std::optional<Molecule> fromSmiles(const QString &smiles);
    // The same, for the formula and weight alone: the stereochemistry and
    // aromaticity, which change neither, are not perceived, which saves more
    // than half the time. Such a molecule is not drawn.
    static std::optional<Molecule> fromSmilesForFormula(const QString &smiles);

    Molecule(Molecule &&) noexcept;
    Molecule &operator=(Molecule &&) noexcept;
    ~Molecule();

    // The formula as RDKit writes it: carbon, hydrogen, then the other
    // elements alphabetically, charge last ("C2H4O2", "H4N+", "H10CuO9S");
    // the fragments of a salt or hydrate counted together.
    QString formula() const;
    // Average molecular weight in g/mol; an isotope counts with its own mass.
    double averageWeight() const;
    // The structure laid out in 2D and drawn by RDKit on white, as large as
    // fits the size with its proportions kept, centred, a small molecule no
    // larger than a common scale.
    QImage drawing(QSize size) const;

private:
    struct Data;
    explicit Molecule(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

} // namespace vialdex::chemistry
