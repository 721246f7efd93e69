/*
 * Times what a user does in the main window: it opens the window on a database folder, runs its
 * commands and passes each median to the caller's report function. Questions the window asks are
 * answered ahead through a ScriptedPlatform. One window serves navigation, search, sorting and
 * editing in turn, each group starting in the state the one before left. Values of megabytes are
 * timed apart, on a temporary database with a window of its own.
 */
#include "bench/WindowBench.h"

#include "app/MainWindow.h"
#include "app/editing/NewEdit.h"
#include "app/editing/SaveDelete.h"
#include "app/navigation/Navigation.h"
#include "app/records/Form1.h"
#include "app/search/Search.h"
#include "app/search/SortOrder.h"
#include "bench/RealisticRecords.h"
#include "bench/Timing.h"
#include "data/DatabaseBuilder.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace vialdex::bench {

namespace {

// Pending events are run before returning, so that the first painting falls within a caller's
// timing.
std::unique_ptr<Form1> openWindow(const QString &folder, ScriptedPlatform &platform)
{
    auto form = openMainWindow(folder, platform); // shown on start-up
    QApplication::processEvents();
    return form;
}

// Nothing is reset between runs: each Next starts where the last one ended, and Previous then
// walks back from there.
void measureNavigation(Form1 &form, const std::function<void(const QString &, double)> &report)
{
    report(QStringLiteral("window: Next, display refresh included"), medianMs(500, [&](int) { nextRecord(form); }));
    report(QStringLiteral("window: Previous, display refresh included"),
           medianMs(500, [&](int) { previousRecord(form); }));
    report(QStringLiteral("window: First, display refresh included"), medianMs(200, [&](int) { firstRecord(form); }));
    report(QStringLiteral("window: Last, display refresh included"), medianMs(200, [&](int) { lastRecord(form); }));
}

// The value to look for is rebuilt from a random record number, 0 to size - 1, in the untimed
// set-up, so neither making it nor filling the box counts. For a miss the box is filled once for
// the 100 runs.
void measureSearch(Form1 &form, qint64 size, const std::function<void(const QString &, double)> &report)
{
    for (Column column : kSearchColumns) {
        form.searchOption(column)->setChecked(true);
        const QString name = QString::fromLatin1(columnName(column));
        report(QStringLiteral("window: search %1, hit").arg(name), medianMs(100, [&](int) { searchRecords(form); },
            [&](int) {
                form.ui.searchtxt->setText(realisticRecord(QRandomGenerator::global()->bounded(size))[column]);
            }));
        form.ui.searchtxt->setText(missingValue(column));
        report(QStringLiteral("window: search %1, miss").arg(name), medianMs(100, [&](int) { searchRecords(form); }));
    }
    form.ui.nameoptbtn->setChecked(true);
}

void measureSorts(Form1 &form, const std::function<void(const QString &, double)> &report)
{
    report(QStringLiteral("window: Sort A-Z"), medianMs(5, [&](int) { sortAtoZ(form); }));
    report(QStringLiteral("window: Sort Z-A"), medianMs(5, [&](int) { sortZtoA(form); }));
}

// The records name pictures compound_0.gif to compound_99.gif; the sample's
// pictures stand in for them, so that each refresh loads a real GIF.
void layOutPictures(const QString &folder)
{
    const QDir structures(folder + QStringLiteral("/Structures"));
    structures.mkpath(QStringLiteral("."));
    const QFileInfoList samples = QDir(QStringLiteral(VIALDEX_STRUCTURES_DIR))
                                      .entryInfoList({QStringLiteral("*.gif")}, QDir::Files, QDir::Name);
    // The samples are dealt out in turn: with 7 of them, compound_9 gets sample 9 % 7 = 2, counted
    // from 0. The isEmpty test also keeps the remainder from dividing by zero.
    for (int i = 0; i < 100 && !samples.isEmpty(); ++i) {
        const QString target = structures.filePath(QStringLiteral("compound_%1.gif").arg(i));
        if (!QFile::exists(target))
            QFile::copy(samples.at(i % samples.size()).filePath(), target);
    }
}

// New, Edit and Delete as the user runs them, each with the Update that
// stores it and the display refresh that follows.
void measureEditing(Form1 &form, ScriptedPlatform &platform, qint64 size,
                    const std::function<void(const QString &, double)> &report)
{
    // Deletes first: at a million records the adds would otherwise pass the
    // record limit, where a save is refused.
    report(QStringLiteral("window: Delete"), medianMs(30, [&](int) { deleteRecord(form); },
                                                      [&](int) { platform.answerMessage(MessageResult::Yes); }));
    qint64 next = size;
    report(QStringLiteral("window: New + Update"), medianMs(30, [&](int) {
        newRecord(form);
        form.ui.nametxt->setPlainText(realisticRecord(next++)[Column::Name]);
        updateRecord(form);
    }));
    report(QStringLiteral("window: Edit + Update"), medianMs(30, [&](int i) {
        editRecord(form);
        form.ui.puritytxt->setPlainText(QStringLiteral("≥ 98.%1 %").arg(i));
        updateRecord(form);
    }, [&](int) { nextRecord(form); }));
    platform.clear();
}

// A value of the size without a blank, and one of words.
QString unbrokenValue(qsizetype size) { return QString(size, QLatin1Char('C')); }
// A repeat has nine characters and the division rounds down: 5 MiB is 5242880, which gives 582542
// repeats or 5242878 characters.
QString valueOfWords(qsizetype size) { return QStringLiteral("dissolve ").repeated(size / 9); }

} // namespace

// Record 0 is ordinary and record 1 holds the long values, so each timed Next goes from the short
// record to the long one after an untimed First. Events are run inside the timing, or the cost of
// painting would be missed.
void measureLongValues(const std::function<void(const QString &, double)> &report)
{
    constexpr qsizetype kMiB = 1024 * 1024;
    QTemporaryDir folder;
    ChemicalRecord longValues = realisticRecord(1);
    longValues[Column::SMILES] = unbrokenValue(5 * kMiB);
    longValues[Column::STP] = valueOfWords(5 * kMiB);
    // The window is given only a folder, so the file must bear the name it looks for there.
    createDatabaseFile(QDir(folder.path()).filePath(QStringLiteral("Vialdex.mdb")), {realisticRecord(0), longValues});
    ScriptedPlatform platform;
    const auto form = openWindow(folder.path(), platform);
    report(QStringLiteral("window: Next to a record with two 5 MiB values, shown"), medianMs(5, [&](int) {
        nextRecord(*form);
        QApplication::processEvents();
    }, [&](int) { firstRecord(*form); }));

    firstRecord(*form);
    editRecord(*form);
    // Emptying the box before each run keeps the pastes from piling up; without it the fifth run
    // at 5 MiB would start with 20 MiB in the box.
    for (qsizetype size : {kMiB / 2, 5 * kMiB}) {
        QApplication::clipboard()->setText(unbrokenValue(size));
        report(QStringLiteral("window: paste %1 KiB without blanks into SMILES, shown").arg(size / 1024),
               medianMs(5, [&](int) {
                   form->ui.smilestxt->paste(); // what Ctrl+V runs
                   QApplication::processEvents();
               }, [&](int) { setBoxText(form->ui.smilestxt, QString()); }));
    }
    // Set-up runs only before a run, so the box still holds the last paste when this ends the
    // edit.
    updateRecord(*form);
    platform.clear();
}

void measureWindow(const QString &file, qint64 size, const std::function<void(const QString &, double)> &report)
{
    const QString folder = QFileInfo(file).absolutePath();
    layOutPictures(folder);
    // Declared before the window that uses it, and so destroyed after it.
    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;
    // Set-up closes the window of the run before, untimed; on the first run there is none and
    // reset does nothing. The third window stays open for the measurements below.
    report(QStringLiteral("window: start-up to the first record on screen"),
           medianMs(3, [&](int) { form = openWindow(folder, platform); }, [&](int) { form.reset(); }));
    measureNavigation(*form, report);
    measureSearch(*form, size, report);
    measureSorts(*form, report);
    measureEditing(*form, platform, size, report);
}

} // namespace vialdex::bench
