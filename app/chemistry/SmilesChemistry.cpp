#include "app/chemistry/SmilesChemistry.h"

#include "app/chemistry/Formula.h"
#include "app/chemistry/Molecule.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>

#include <algorithm>

namespace vialdex::chemistry {

namespace {

constexpr qsizetype kSlowDrawingsKept = 1000;

QString pictureKey(const QString &code, QSize size, Caption caption)
{
    return QStringLiteral("%1x%2%3 ")
               .arg(size.width())
               .arg(size.height())
               .arg(caption == Caption::None ? QString() : QStringLiteral("c"))
           + code;
}

qsizetype kilobytes(const QImage &image) { return std::max<qsizetype>(1, image.sizeInBytes() / 1024); }

SmilesResult notRead(SmilesReading reading, const QString &problem) { return {reading, {}, problem}; }

SmilesResult tooSlow()
{
    return notRead(SmilesReading::TooSlow,
                   QCoreApplication::translate("vialdex::SmilesChemistry", "Reading the SMILES code took too long."));
}

// RDKit puts hydrogen second even without carbon ("H10CuO9S"); chemists
// and the stored records write "CuH10O9S". What the reader cannot read (a
// dummy atom "*") stays as RDKit wrote it.
QString inHillOrder(const QString &rdkitFormula)
{
    const std::optional<ElementCounts> counts = readFormula(rdkitFormula);
    return counts ? hillFormula(*counts) : rdkitFormula;
}

std::optional<SmilesFacts> factsOf(const std::optional<Molecule> &molecule)
{
    if (!molecule)
        return std::nullopt;
    return SmilesFacts{inHillOrder(molecule->formula()), molecule->averageWeight()};
}

QImage drawnStructure(const QString &code, QSize size)
{
    const std::optional<Molecule> molecule = Molecule::fromSmiles(code);
    return molecule ? molecule->drawing(size) : QImage();
}

// What a code gives without RDKit: nothing to read, or too large to read.
std::optional<SmilesResult> refusedBeforeReading(const QString &code, const SmilesLimits &limits)
{
    if (code.isEmpty())
        return notRead(SmilesReading::Empty,
                       QCoreApplication::translate("vialdex::SmilesChemistry", "There is no SMILES code."));
    if (const std::optional<QString> why = beyondLimits(code, limits))
        return notRead(SmilesReading::TooLarge, *why);
    return std::nullopt;
}

SmilesResult resultOf(const std::optional<SmilesFacts> &facts)
{
    if (!facts)
        return notRead(SmilesReading::NotRead, QStringLiteral("The SMILES code does not describe a molecule."));
    return SmilesResult{SmilesReading::Read, *facts, {}};
}

} // namespace

SmilesChemistry::SmilesChemistry(Settings settings)
    : m_settings(settings),
      m_readings(settings.readingCacheCount),
      m_pictures(settings.pictureCacheKilobytes),
      m_slowDrawings(kSlowDrawingsKept)
{
}

SmilesResult SmilesChemistry::read(const QString &smiles)
{
    return reading(smiles.trimmed()).result;
}

SmilesChemistry::Reading SmilesChemistry::reading(const QString &code)
{
    if (const Reading *known = m_readings.object(code))
        return *known;
    const Clock::time_point start = Clock::now();
    const std::optional<SmilesResult> result = readNow(code);
    if (!result)
        return {tooSlow(), m_settings.timeAllowed}; // the threads are held by earlier codes: not kept
    const Reading fresh{*result, Clock::now() - start};
    m_readings.insert(code, new Reading(fresh));
    return fresh;
}

SmilesResult readSmilesAtOnce(const QString &smiles, const SmilesLimits &limits)
{
    const QString code = smiles.trimmed();
    if (std::optional<SmilesResult> refused = refusedBeforeReading(code, limits))
        return *refused;
    return resultOf(factsOf(Molecule::fromSmilesForFormula(code)));
}

// The outcome of reading the code, or nothing when it could not be tried.
std::optional<SmilesResult> SmilesChemistry::readNow(const QString &code)
{
    if (std::optional<SmilesResult> refused = refusedBeforeReading(code, m_settings.limits))
        return refused;
    if (m_work.busy())
        return std::nullopt;
    const Clock::time_point deadline = Clock::now() + m_settings.timeAllowed;
    const auto facts =
        m_work.run<std::optional<SmilesFacts>>([code] { return factsOf(Molecule::fromSmiles(code)); }, deadline);
    if (!facts)
        return tooSlow();
    return resultOf(*facts);
}

QImage SmilesChemistry::picture(const QString &smiles, QSize size, Caption caption)
{
    const QString code = smiles.trimmed();
    const QString key = pictureKey(code, size, caption);
    if (const QImage *known = m_pictures.object(key))
        return *known;
    const QImage plain = drawing(code, size);
    if (plain.isNull())
        return {};
    const QImage picture = caption == Caption::None ? plain : withCaption(plain, kDrawnCaption);
    m_pictures.insert(key, new QImage(picture), kilobytes(picture));
    return picture;
}

// The structure drawn anew, within what reading the code left of the time
// allowed; a code whose drawing is given up is not drawn again.
QImage SmilesChemistry::drawing(const QString &code, QSize size)
{
    const Reading read = reading(code);
    if (size.isEmpty() || read.result.reading != SmilesReading::Read || m_slowDrawings.contains(code))
        return {};
    if (m_work.busy())
        return {}; // the threads are held by earlier codes: not this code's fault, not kept
    const Clock::duration left = m_settings.timeAllowed - read.took;
    const std::optional<QImage> drawn =
        left > Clock::duration::zero()
            ? m_work.run<QImage>([code, size] { return drawnStructure(code, size); }, Clock::now() + left)
            : std::nullopt;
    if (!drawn) {
        m_slowDrawings.insert(code, new bool(true));
        return {};
    }
    return *drawn;
}

QImage withCaption(QImage picture, const QString &caption)
{
    constexpr int kMargin = 3;
    QPainter painter(&picture);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(9, picture.height() / 24));
    painter.setFont(font);
    QRect text = painter.fontMetrics().boundingRect(caption);
    text.moveBottomRight(picture.rect().bottomRight() - QPoint(kMargin, kMargin));
    painter.fillRect(text.adjusted(-2, 0, 2, 0), Qt::white); // readable over a bond that reaches the corner
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawText(text, Qt::AlignCenter, caption);
    return picture;
}

} // namespace vialdex::chemistry
