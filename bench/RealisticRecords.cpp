/*
 * Builds made-up chemical records from the record number alone, so the same number gives the same
 * record and none has to be kept. The number is mixed into 64 bits, and different parts of these
 * choose the words and figures. Name and CAS number are built from the number itself, which keeps
 * them distinct. Formula, weight and structure are derived separately and need not agree.
 */
#include "bench/RealisticRecords.h"

#include <QStringList>

namespace vialdex::bench {

namespace {

const QStringList kStems = {
    "METHYL", "ETHYL", "PROPYL", "BUTYL", "PHENYL", "BENZYL", "CHLORO", "BROMO", "AMINO",
    "HYDROXY", "NITRO", "SULFO", "CARBOXY", "ACETYL", "FORMYL", "CYANO",
};
const QStringList kBases = {
    "ACETATE", "BENZOATE", "CHLORIDE", "SULFATE", "NITRATE", "PHOSPHATE", "CARBONATE",
    "ALCOHOL", "AMINE", "ACID", "ESTER", "KETONE", "ALDEHYDE", "AMIDE",
};

// A cheap, repeatable mix of the record number.
quint64 mix(qint64 i)
{
    // Unsigned arithmetic wraps on overflow, which the mixing relies on; the same product in
    // qint64 would be undefined.
    auto x = static_cast<quint64>(i) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return x * 0xBF58476D1CE4E5B9ull;
}

QString pick(const QStringList &words, quint64 bits)
{
    return words.at(static_cast<qsizetype>(bits % static_cast<quint64>(words.size())));
}

// CAS numbers with a valid check digit, one per record.
QString casNumber(qint64 i)
{
    // The check digit weights the digits 1, 2, 3 and so on from the right, modulo 10. Record 1 has
    // the digits 100007, so the sum is 7 * 1 + 1 * 6 = 13 and the number is 1000-07-3.
    const QString digits = QString::number(100000 + i * 7);
    int sum = 0;
    for (qsizetype k = 0; k < digits.size(); ++k)
        sum += digits.at(digits.size() - 1 - k).digitValue() * static_cast<int>(k + 1);
    return QStringLiteral("%1-%2-%3").arg(digits.left(digits.size() - 2), digits.right(2)).arg(sum % 10);
}

} // namespace

ChemicalRecord realisticRecord(qint64 i)
{
    const quint64 bits = mix(i);
    const QString stem = pick(kStems, bits);
    const QString base = pick(kBases, bits >> 8);
    const int carbons = static_cast<int>(1 + (bits >> 16) % 30);
    // Gives 30.00 to 929.99 in steps of a hundredth.
    const double weight = 30.0 + static_cast<double>((bits >> 20) % 90000) / 100.0;
    const QString name = QStringLiteral("%1 %2 %3").arg(stem, base).arg(i);

    ChemicalRecord r;
    r[Column::Name] = name;
    r[Column::IUPAC] =
        QStringLiteral("%1-%2-%3yl %4").arg(carbons).arg(stem.toLower(), base.toLower().left(5), base.toLower());
    r[Column::CAS] = casNumber(i);
    r[Column::EC] =
        QStringLiteral("%1-%2-%3").arg(200 + i / 1000 % 800).arg(i % 1000, 3, 10, QLatin1Char('0')).arg(i % 10);
    r[Column::MolFormula] = QStringLiteral("C%1H%2O%3").arg(carbons).arg(2 * carbons + 2).arg(1 + i % 4);
    r[Column::MolWeight] = QString::number(weight, 'f', 2);
    r[Column::Spgr] =
        QStringLiteral("%1 g/cm3 at 20 °C").arg(0.7 + static_cast<double>(bits % 1500) / 1000.0, 0, 'f', 3);
    r[Column::EqWeight] = QString::number(weight / static_cast<double>(1 + bits % 3), 'f', 2);
    r[Column::Solubility] = QStringLiteral("%1 g/L in water at 20 °C").arg(bits % 1000);
    r[Column::pH] = QStringLiteral("%1 (50 g/L, H2O, 20 °C)").arg(2 + bits % 11);
    // The cast comes before the subtraction because bits is unsigned and would wrap below zero.
    // The range is -100 to 299, and the boiling point, from the same remainder, is 150 degrees
    // higher.
    r[Column::MP] = QStringLiteral("%1 °C").arg(static_cast<int>(bits % 400) - 100);
    r[Column::BP] = QStringLiteral("%1 °C").arg(50 + bits % 400);
    r[Column::Appearance] = QStringLiteral("White crystalline powder");
    r[Column::Purity] = QStringLiteral("≥ 99.%1 %").arg(bits % 10);
    r[Column::STP] =
        QStringLiteral("Assay by titration with 0.1 mol/L sodium hydroxide to the phenolphthalein end point.");
    // The chain grows by 0 to 5 carbons; with none the code still reads as a whole structure.
    r[Column::SMILES] = QStringLiteral("CC(=O)O%1C(C)CCN").arg(QString(carbons % 6, QLatin1Char('C')));
    r[Column::SpecialNote] =
        QStringLiteral("Store tightly closed in a dry, well-ventilated place. Keep away from heat.");
    r[Column::Image] = QStringLiteral("C:\\Vialdex\\Structures\\compound_%1.gif").arg(i % 100);
    r[Column::Link1] = QStringLiteral("https://pubchem.ncbi.nlm.nih.gov/compound/%1").arg(1000 + i);
    // Reads the CAS field back, so it must already be set.
    r[Column::Link2] = QStringLiteral("https://webbook.nist.gov/cgi/cbook.cgi?ID=%1").arg(r[Column::CAS]);
    return r;
}

QString missingValue(Column column)
{
    return QStringLiteral("NO SUCH %1 VALUE").arg(QString::fromLatin1(columnName(column)));
}

} // namespace vialdex::bench
