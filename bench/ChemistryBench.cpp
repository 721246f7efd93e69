// Times the chemistry of SMILES codes as the main window uses it: drawing
// each sample chemical for the picture box, navigation between records
// without pictures (first visit draws, later visits come from what was
// kept), and how long hostile codes take to be given up.
//
//   vialdex_chemistry_bench
//
// Goals: a drawing under 20 ms, a step of navigation under 10 ms, every
// answer within the time allowed (200 ms) and a little.
#include "app/MainWindow.h"
#include "app/chemistry/SmilesChemistry.h"
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "bench/Timing.h"
#include "data/DatabaseBuilder.h"
#include "platform/ScriptedPlatform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <vector>

using namespace vialdex;
using namespace vialdex::chemistry;

namespace {

// Buffered, so results are flushed where they should appear before the next long measurement.
QTextStream out(stdout);

// Taken from nanoseconds, because whole milliseconds would show many of these steps as 0.
double msSince(const QElapsedTimer &timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Median, 90th percentile and largest of a list of times.
void summary(const QString &what, std::vector<double> times, const QString &slowest = {})
{
    // Sorts its own copy, so the caller's list keeps its order. The list must hold at least one
    // time.
    std::sort(times.begin(), times.end());
    // The position is rounded down: of 10 times, 0.5 gives index 4 and 0.9 gives index 8 (8.1
    // cut), so an even count yields the lower middle value, not an average.
    const auto at = [&times](double share) { return times[static_cast<std::size_t>(share * (times.size() - 1))]; };
    out << QStringLiteral("  %1 median %2 ms   90%: %3 ms   max %4 ms")
               .arg(what, -52)
               .arg(at(0.5), 7, 'f', 2)
               .arg(at(0.9), 7, 'f', 2)
               .arg(times.back(), 7, 'f', 2);
    if (!slowest.isEmpty())
        out << "   (" << slowest << ")";
    out << '\n';
    out.flush();
}

// Each chemical read and drawn by a chemistry of its own, as on its first
// showing; the median of a few runs of each.
void measureDrawing(const std::vector<ChemicalRecord> &chemicals, QSize boxSize)
{
    out << QStringLiteral("Drawing for the picture box (%1 x %2 pixels), %3 sample chemicals\n")
               .arg(boxSize.width()).arg(boxSize.height()).arg(chemicals.size());
    {
        // Takes the one-time cost of loading fonts on a chemical outside the samples, so that it
        // does not fall on the first sample's times.
        SmilesChemistry warmUp;
        QElapsedTimer timer;
        timer.start();
        warmUp.picture(QStringLiteral("CCO"), boxSize, Caption::DrawnFromSmiles);
        out << QStringLiteral("  first drawing of the run (fonts loaded)%1 %2 ms\n")
                   .arg(QString(), 13)
                   .arg(msSince(timer), 7, 'f', 2);
    }
    std::vector<double> reads, draws, wholes;
    double slowestTime = 0;
    QString slowestName;
    for (const ChemicalRecord &chemical : chemicals) {
        const QString smiles = chemical[Column::SMILES];
        std::vector<double> read, whole;
        for (int run = 0; run < 5; ++run) {
            // A new chemistry for each run: one that has already met the code would answer from
            // what it kept.
            SmilesChemistry chemistry;
            QElapsedTimer timer;
            timer.start();
            chemistry.read(smiles);
            read.push_back(msSince(timer));
            // The timer is not restarted, so whole covers reading and drawing together.
            chemistry.picture(smiles, boxSize, Caption::DrawnFromSmiles);
            whole.push_back(msSince(timer));
        }
        // Index 2 is the middle of the five runs; a different number of runs needs a different
        // index here and below.
        std::nth_element(read.begin(), read.begin() + 2, read.end());
        std::nth_element(whole.begin(), whole.begin() + 2, whole.end());
        reads.push_back(read[2]);
        wholes.push_back(whole[2]);
        // Drawing is not timed by itself but taken as the difference of the two medians, which can
        // come from different runs: 4.5 ms whole and 1.0 ms read give 3.5 ms.
        draws.push_back(whole[2] - read[2]);
        if (whole[2] > slowestTime) {
            slowestTime = whole[2];
            slowestName = chemical[Column::Name];
        }
    }
    summary(QStringLiteral("read: formula and weight"), reads);
    summary(QStringLiteral("draw: layout, drawing, caption"), draws);
    summary(QStringLiteral("read and draw, as a record is first shown"), wholes, slowestName);
    // One chemistry for all the samples: the first pass fills it untimed, the second times only
    // the repeated requests.
    SmilesChemistry kept;
    for (const ChemicalRecord &chemical : chemicals)
        kept.picture(chemical[Column::SMILES], boxSize, Caption::DrawnFromSmiles);
    std::vector<double> again;
    for (const ChemicalRecord &chemical : chemicals) {
        QElapsedTimer timer;
        timer.start();
        kept.picture(chemical[Column::SMILES], boxSize, Caption::DrawnFromSmiles);
        again.push_back(msSince(timer));
    }
    summary(QStringLiteral("picture again, from what was kept"), again);
}

// Both times of a step count from the same start, so painted includes command.
struct Steps {
    std::vector<double> command; // Next with its display refresh
    std::vector<double> painted; // and the window painted
};

Steps stepThrough(Form1 &form, std::size_t steps)
{
    Steps times;
    // Going to the first record and painting it happen before any timer starts, so they count in
    // no step.
    firstRecord(form);
    QApplication::processEvents();
    // Starts at 1, since n records allow n - 1 steps of Next: 10 records give 9 times.
    for (std::size_t i = 1; i < steps; ++i) {
        QElapsedTimer timer;
        timer.start();
        nextRecord(form);
        times.command.push_back(msSince(timer));
        // Handles the waiting events, the repainting among them, which nextRecord itself may leave
        // for later.
        QApplication::processEvents();
        times.painted.push_back(msSince(timer));
    }
    return times;
}

// The values index the labels in measureNavigation, so both must keep the same order.
enum class Shown { Nothing, Drawn, Pictures };

// The sample chemicals in a window, Next from the first record to the last,
// twice: without pictures and SMILES codes (the navigation alone), without
// pictures (structures drawn), with their GIF pictures.
void measureNavigation(std::vector<ChemicalRecord> chemicals, Shown shown)
{
    QTemporaryDir folder;
    // chemicals is this function's own copy, so clearing columns leaves the caller's records whole
    // for the next call.
    for (ChemicalRecord &chemical : chemicals) {
        if (shown != Shown::Pictures)
            chemical[Column::Image].clear();
        if (shown == Shown::Nothing)
            chemical[Column::SMILES].clear();
    }
    createDatabaseFile(folder.filePath(QStringLiteral("Vialdex.mdb")), chemicals);
    if (shown == Shown::Pictures) {
        QDir(folder.path()).mkpath(QStringLiteral("Structures"));
        for (const QFileInfo &picture :
             QDir(QStringLiteral(VIALDEX_STRUCTURES_DIR)).entryInfoList({QStringLiteral("*.gif")}))
            QFile::copy(picture.filePath(), folder.filePath(QStringLiteral("Structures/") + picture.fileName()));
    }
    // Declared before form, and folder before both, so that the window is destroyed first, while
    // the platform and the files it was given still exist.
    ScriptedPlatform platform;
    auto form = openMainWindow(folder.path(), platform);
    form->show();
    QApplication::processEvents();
    static const char *labels[] = {"Navigation, sample chemicals without pictures or SMILES codes (navigation alone)",
                                   "Navigation, sample chemicals without pictures (structures drawn)",
                                   "Navigation, sample chemicals with their GIF pictures"};
    out << labels[static_cast<int>(shown)] << '\n';
    // Both rounds use the same window, so the second one meets records that the first has already
    // shown.
    for (const char *visit : {"first visit", "visited before"}) {
        const Steps steps = stepThrough(*form, chemicals.size());
        summary(QStringLiteral("Next, %1").arg(QString::fromLatin1(visit)), steps.command);
        summary(QStringLiteral("Next, %1, window painted").arg(QString::fromLatin1(visit)), steps.painted);
    }
}

// Codes a user might paste by mistake, or on purpose: the time until the
// window has its answer (formula and picture), and what the answer is.
void measureHostileCodes(QSize boxSize)
{
    out << "Hostile codes: time to the answer (read and draw)\n";
    SmilesChemistry::Settings noLimits;
    // Raised far above the sizes of the codes below, so that the time allowed, and not a size
    // limit, ends the work.
    noLimits.limits = {100000, 100000, 100000, 100000};
    // Rows without settings of their own run with the usual limits. The sizes named count atoms:
    // in the macrocycle each "C1" adds one carbon to the 248 between them, which makes 250.
    const struct {
        const char *what;
        QString smiles;
        SmilesChemistry::Settings settings = {};
    } codes[] = {
        {"1,001 carbons", QString(1001, QLatin1Char('C'))},
        {"1,000 carbons, limits lifted: the deadline", QString(1000, QLatin1Char('C')), noLimits},
        {"600 carbons, limits lifted: the deadline", QString(600, QLatin1Char('C')), noLimits},
        {"a chain of 250 carbons (within the limits)", QString(250, QLatin1Char('C'))},
        {"a macrocycle of 250 carbons", QStringLiteral("C1") + QString(248, QLatin1Char('C')) + QStringLiteral("C1")},
        {"adamantane, 20 times (200 atoms, 60 rings)", QStringLiteral("C1C2CC3CC1CC(C2)C3").repeated(20)},
        {"cyclopropyl rings, 60 of them (180 atoms)", QStringLiteral("C1CC1").repeated(60)},
        {"200 rings", QStringLiteral("C1CC1").repeated(200)},
        {"branches 300 deep",
         QStringLiteral("C(").repeated(300) + QStringLiteral("C") + QStringLiteral(")").repeated(300)},
        {"500 characters of nonsense", QStringLiteral("C1(N=[Xx+3]%%").repeated(38)},
        {"a fused ladder of 40 rings",
         QStringLiteral("C1CC2CC3CC4CC5CC6CC7CC8CC9CC%10CC%11CC%12CC%13CC%14CC%15CC%16CC%17CC%18CC%19CC%20CC%21CC%21C%"
                        "20C%19C%18C%17C%16C%15C%14C%13C%12C%11C%10C9C8C7C6C5C4C3C2C1")},
    };
    // Indexed by result.reading, so the words must follow the order of that enum's values.
    static const char *readings[] = {"read", "empty", "not read", "too large", "too slow"};
    for (const auto &code : codes) {
        // A chemistry of its own for each code, so that neither kept answers nor settings pass
        // from one row to the next.
        SmilesChemistry chemistry(code.settings);
        QElapsedTimer timer;
        timer.start();
        const SmilesResult result = chemistry.read(code.smiles);
        const QImage picture = chemistry.picture(code.smiles, boxSize, Caption::DrawnFromSmiles);
        out << QStringLiteral("  %1 %2 ms   %3%4\n")
                   .arg(QString::fromLatin1(code.what), -52)
                   .arg(msSince(timer), 7, 'f', 2)
                   .arg(QString::fromLatin1(readings[static_cast<int>(result.reading)]))
                   .arg(picture.isNull() ? QStringLiteral(", no picture") : QStringLiteral(", drawn"));
        out.flush();
        QElapsedTimer ending;
        ending.start();
        // Work that was given up can still be running after the answer came. Waiting for it keeps
        // it from taking processor time from the next code's measurement.
        while (chemistry.overrunning() > 0)
            QThread::msleep(10);
        // Without leftover work the loop ends at once and nothing is printed; otherwise the time
        // is accurate to about the 10 ms of one sleep.
        if (msSince(ending) > 1)
            out << QStringLiteral("  %1 %2 ms\n")
                       .arg(QStringLiteral("    ... the given-up work ran on for"), -52)
                       .arg(msSince(ending), 7, 'f', 2);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before any window, font or pixmap is used.
    QApplication app(argc, argv);
    const std::vector<ChemicalRecord> chemicals = readRecordsTsv(QStringLiteral(VIALDEX_SAMPLE_TSV));
    QTemporaryDir folder;
    // An empty database is enough here: this window is opened only to learn the size of its
    // picture box, so that the drawings are timed at the size the program uses.
    createDatabaseFile(folder.filePath(QStringLiteral("Vialdex.mdb")), {});
    ScriptedPlatform platform;
    const QSize boxSize = openMainWindow(folder.path(), platform)->ui.chemstrimagebox->contentsRect().size();

    measureDrawing(chemicals, boxSize);
    for (Shown shown : {Shown::Nothing, Shown::Drawn, Shown::Pictures})
        measureNavigation(chemicals, shown);
    measureHostileCodes(boxSize);
    // The goals are for the reader to compare with the printed times; the exit code does not
    // depend on them.
    return 0;
}
