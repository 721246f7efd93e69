#include "app/chemistry/Molecule.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/Descriptors/MolDescriptors.h>
#include <GraphMol/MolDraw2D/MolDraw2DCairo.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>

#include <exception>

namespace vialdex::chemistry {

namespace {

// The longest a bond is drawn, in pixels: water or a metal alone is drawn at
// the scale of a small organic molecule, not blown up to fill the box.
constexpr double kLongestBond = 44.0;

} // namespace

struct Molecule::Data {
    std::unique_ptr<RDKit::RWMol> molecule;
};

Molecule::Molecule(std::unique_ptr<Data> data) : d(std::move(data)) {}
Molecule::Molecule(Molecule &&) noexcept = default;
Molecule &Molecule::operator=(Molecule &&) noexcept = default;
Molecule::~Molecule() = default;

std::optional<Molecule> Molecule::fromSmiles(const QString &smiles)
{
    try {
        std::unique_ptr<RDKit::RWMol> molecule(RDKit::SmilesToMol(smiles.toStdString()));
        if (!molecule)
            return std::nullopt;
        return Molecule(std::make_unique<Data>(Data{std::move(molecule)}));
    } catch (const std::exception &) {
        return std::nullopt; // RDKit throws for a valence it does not allow
    }
}

std::optional<Molecule> Molecule::fromSmilesForFormula(const QString &smiles)
{
    try {
        RDKit::SmilesParserParams params;
        params.sanitize = false;
        params.removeHs = false; // removing them perceives the stereochemistry too
        std::unique_ptr<RDKit::RWMol> molecule(RDKit::SmilesToMol(smiles.toStdString(), params));
        if (!molecule)
            return std::nullopt;
        // What fromSmiles refuses (a valence not allowed, rings that cannot
        // be kekulized), this refuses too; aromaticity, conjugation and
        // hybridization, which change no count of atoms, are not perceived.
        unsigned int failed = 0;
        RDKit::MolOps::sanitizeMol(*molecule, failed,
                                   RDKit::MolOps::SANITIZE_ALL ^ RDKit::MolOps::SANITIZE_SETAROMATICITY
                                       ^ RDKit::MolOps::SANITIZE_SETCONJUGATION
                                       ^ RDKit::MolOps::SANITIZE_SETHYBRIDIZATION
                                       ^ RDKit::MolOps::SANITIZE_CLEANUPCHIRALITY);
        return Molecule(std::make_unique<Data>(Data{std::move(molecule)}));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString Molecule::formula() const
{
    return QString::fromStdString(RDKit::Descriptors::calcMolFormula(*d->molecule));
}

double Molecule::averageWeight() const
{
    return RDKit::Descriptors::calcAMW(*d->molecule);
}

QImage Molecule::drawing(QSize size) const
{
    RDKit::RWMol laidOut(*d->molecule);
    RDDepict::compute2DCoords(laidOut);

    // RDKit 2022.09 draws on a surface of its own whatever context it is
    // given, so the picture comes back as PNG.
    RDKit::MolDraw2DCairo drawer(size.width(), size.height());
    drawer.drawOptions().fixedBondLength = kLongestBond;
    drawer.drawOptions().includeMetadata = false; // the molecule again, in text chunks nobody reads
    drawer.drawOptions().includeRadicals = false; // no dot on every metal ion of a salt
    drawer.drawMolecule(laidOut);
    drawer.finishDrawing();
    const std::string png = drawer.getDrawingText();
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar *>(png.data()), static_cast<int>(png.size()), "PNG");
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace vialdex::chemistry
