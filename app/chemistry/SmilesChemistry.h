#pragma once

#include "app/chemistry/BoundedWork.h"
#include "app/chemistry/SmilesLimits.h"

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>

namespace vialdex::chemistry {

// What the program made of a SMILES code.
enum class SmilesReading {
    Read,     // a molecule: its formula and weight are known
    Empty,    // no code, or blanks only
    NotRead,  // no molecule: a syntax error, or a valence RDKit does not allow
    TooLarge, // beyond the limits, never given to RDKit
    TooSlow,  // RDKit did not finish within the time allowed
};

// What a SMILES code gives.
struct SmilesFacts {
    QString formula; // Hill order, charge as RDKit writes it
    double weight = 0.0; // average molecular weight, g/mol
};

struct SmilesResult {
    SmilesReading reading = SmilesReading::Empty;
    SmilesFacts facts; // when Read
    QString problem;   // when not Read: why, a sentence for the user
};

// Whether a drawn picture carries the caption that says where it came from.
enum class Caption { None, DrawnFromSmiles };

// The caption of a structure drawn for the picture box.
inline const QString kDrawnCaption = QStringLiteral("Drawn from the SMILES");

// The chemistry the program does on SMILES codes, with time bounded: a code
// gets at most the time allowed (200 ms) for reading it and drawing it once
// together, however often and in whatever order it is asked for. A code beyond the
// limits is refused before RDKit sees it; any other runs on a thread of its
// own (BoundedWork), and what has not finished in time is given up. What
// was read and drawn is kept, the outcome of a code that was given up too,
// so that showing the same record again costs next to nothing and a hostile
// code costs its time once.
//
// Leading and trailing blanks of a code are not part of it. Used from one
// thread (the window's); widget-free.
class SmilesChemistry {
public:
    struct Settings {
        SmilesLimits limits;
        std::chrono::milliseconds timeAllowed{200};
        qsizetype pictureCacheKilobytes = 48 * 1024; // about 140 pictures of the box's size
        qsizetype readingCacheCount = 20000;
    };

    SmilesChemistry() : SmilesChemistry(Settings{}) {}
    explicit SmilesChemistry(Settings settings);

    // Formula and weight of the code, or why there are none.
    SmilesResult read(const QString &smiles);

    // The structure drawn to fill size (see Molecule::drawing), with the
    // caption in its lower right corner when asked for. A null image when the
    // code is not Read, or its drawing did not finish within what its reading
    // left of the time allowed.
    QImage picture(const QString &smiles, QSize size, Caption caption);

    // How many works that overran their time still run on (they end by
    // themselves; the object waits for them when it goes away).
    std::size_t overrunning() { return m_work.overrunning(); }

private:
    using Clock = BoundedWork::Clock;
    // What reading a code gave, and how long it took.
    struct Reading {
        SmilesResult result;
        Clock::duration took{};
    };

    Reading reading(const QString &code);
    std::optional<SmilesResult> readNow(const QString &code);
    QImage drawing(const QString &code, QSize size);

    Settings m_settings;
    BoundedWork m_work;
    QCache<QString, Reading> m_readings;
    QCache<QString, QImage> m_pictures;
    QCache<QString, bool> m_slowDrawings; // codes whose drawing was given up
};

// The picture with the caption written small in its lower right corner.
QImage withCaption(QImage picture, const QString &caption);

// Formula and weight of the code, or why there are none, read at once on the
// calling thread, with no bound on the time but the limits. Safe to call on
// several threads at once: for work that reads many codes and bounds its
// time in other ways (a check of a whole file, which can be cancelled
// between codes).
SmilesResult readSmilesAtOnce(const QString &smiles, const SmilesLimits &limits = {});

} // namespace vialdex::chemistry
