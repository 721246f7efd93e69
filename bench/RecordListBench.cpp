#include "bench/RecordListBench.h"

#include "app/recordlist/RecordListModel.h"
#include "app/records/store/RecordSet.h"
#include "bench/RealisticRecords.h"
#include "bench/SqliteShell.h"
#include "bench/Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace vialdex::bench {

namespace {

// The rows of one screen of the list.
constexpr int kScreenRows = 30;

using Print = std::function<void(const QString &)>;

void line(const Print &print, const QString &what, double ms)
{
    print(QStringLiteral("  %1 %2 ms").arg(what, -62).arg(ms, 10, 'f', 3));
}

void ratioLine(const Print &print, const QString &what, double ms, double shellMs)
{
    print(QStringLiteral("  %1 %2 ms   sqlite3 LIKE %3 ms   %4 times faster")
              .arg(what, -62)
              .arg(ms, 10, 'f', 3)
              .arg(shellMs, 10, 'f', 1)
              .arg(shellMs / ms, 8, 'f', 0));
}

double megabytes(qint64 bytes) { return static_cast<double>(bytes) / 1048576.0; }

double fileMb(const QString &file) { return megabytes(QFileInfo(file).size()); }

// What the view asks for when it draws the screen that starts at a row.
void readScreen(const RecordListModel &model, int first)
{
    const int end = std::min(first + kScreenRows, model.rowCount());
    for (int row = first; row < end; ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            model.index(row, column).data();
}

// The remaining hits and the count, as the window gets them once idle.
void completeHits(const RecordListModel &model)
{
    while (!model.isComplete())
        QCoreApplication::processEvents();
}

double medianOf(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

double maxOf(const std::vector<double> &times) { return *std::max_element(times.begin(), times.end()); }

double elapsedMs(const QElapsedTimer &timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// The sqlite3 shell's way to the same hits: LIKE over the six columns of the
// list, counted, which reads every row.
QString shellLikeCount(const QString &word)
{
    QString pattern = word;
    pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
    QStringList tests;
    for (const char *column : {"Name", "IUPAC", "CAS", "EC", "MolFormula", "SMILES"})
        tests << QStringLiteral("%1 LIKE '%%2%'").arg(QString::fromLatin1(column), pattern);
    return QStringLiteral("SELECT count(*) FROM DATA1 WHERE ") + tests.join(QStringLiteral(" OR "));
}

// What the shell says the text index takes in the file, in MB; -1 when it
// cannot tell.
double textIndexMb(const QString &file)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {file, QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'DATA1\\_TEXT%' ESCAPE '\\'")});
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0)
        return -1;
    bool ok = false;
    const qint64 bytes = shell.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? megabytes(bytes) : -1;
}

// The file comes with its key table and text index, made when it was built.
void measureOpens(const QString &file, const Print &print)
{
    line(print, QStringLiteral("open with the index in place"), medianMs(3, [&](int) { RecordSet(file).Close(); }));
    QElapsedTimer timer;
    if (runInShell(file,
                   QStringLiteral("UPDATE DATA1 SET Purity = Purity WHERE rowid = (SELECT max(rowid) FROM DATA1)"))) {
        timer.start();
        RecordSet(file).Close();
        line(print, QStringLiteral("open after the shell changed one record (keys, index checked)"), elapsedMs(timer));
    }
    print(QStringLiteral("  text index %1 MB of a %2 MB file")
              .arg(textIndexMb(file), 0, 'f', 1)
              .arg(fileMb(file), 0, 'f', 1));
    if (runInShell(file, QStringLiteral("DROP TABLE DATA1_TEXT"))) {
        timer.restart();
        RecordSet(file).Close();
        line(print, QStringLiteral("open after the shell dropped the index (made again)"), elapsedMs(timer));
    }
}

// The queries compared with the shell, and the shell's times for them.
struct ShellQuery {
    QString text;
    double shellMs = -1;
};

// Run while the program does not hold the file.
std::vector<ShellQuery> shellQueries(const QString &file, qint64 size)
{
    std::vector<ShellQuery> queries = {
        {QStringLiteral("ace")},
        {QStringLiteral("chloro")},
        {realisticRecord(size / 3)[Column::CAS].remove(QLatin1Char('-')).left(6)},
    };
    for (ShellQuery &query : queries)
        query.shellMs = shellMedianMs(file, shellLikeCount(query.text), 1);
    return queries;
}

void measureSearch(const QString &file, qint64 size, const std::vector<ShellQuery> &shell, const Print &print)
{
    RecordSet records(file);
    RecordListModel model([&records] { return &records; });
    const auto search = [&model](const QString &text) {
        model.setSearchText(text);
        readScreen(model, 0);
    };
    const QString quiet = QStringLiteral("no such text"); // a search without hits, between runs

    // The first screen of a 3-character query, typed after a query without
    // hits, then all its hits and their count.
    const QStringList threeLetters = {"ace", "chl", "pho", "ben", "cya", "nit", "ami", "sul", "ket", "est"};
    std::vector<double> first;
    std::vector<double> whole;
    for (const QString &query : threeLetters) {
        search(quiet);
        QElapsedTimer timer;
        timer.start();
        search(query);
        first.push_back(elapsedMs(timer));
        completeHits(model);
        whole.push_back(elapsedMs(timer));
    }
    line(print, QStringLiteral("first screen of a 3-character query, median"), medianOf(first));
    line(print, QStringLiteral("first screen of a 3-character query, slowest"), maxOf(first));
    line(print, QStringLiteral("all hits of a 3-character query listed and counted, median"), medianOf(whole));

    // Keystrokes: each longer text after the one before, as typed.
    const QString casDigits = realisticRecord(size / 3)[Column::CAS].remove(QLatin1Char('-'));
    const QStringList typed = {"chloro sulfate", "benzyl acetate", casDigits,
                               realisticRecord(size / 5)[Column::EC], "c12h26o3"};
    std::vector<double> keystrokes;
    std::vector<double> shortWords;
    std::vector<double> completions;
    for (const QString &text : typed) {
        search(quiet);
        for (qsizetype length = 1; length <= text.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            search(text.left(length));
            const double ms = elapsedMs(timer);
            const bool indexed = std::any_of(text.left(length).split(QLatin1Char(' ')).begin(),
                                             text.left(length).split(QLatin1Char(' ')).end(),
                                             [](const QString &word) { return word.size() >= 3; });
            (indexed ? keystrokes : shortWords).push_back(ms);
        }
        QElapsedTimer timer;
        timer.start();
        completeHits(model);
        completions.push_back(elapsedMs(timer));
    }
    line(print, QStringLiteral("keystroke, first screen shown, median"), medianOf(keystrokes));
    line(print, QStringLiteral("keystroke, first screen shown, slowest"), maxOf(keystrokes));
    line(print, QStringLiteral("keystroke with words of 1-2 characters only (LIKE), median"), medianOf(shortWords));
    line(print, QStringLiteral("the rest of the hits and the count after typing, median"), medianOf(completions));

    // Scrolling: a screen at any row, with nothing of it read before.
    const auto scroll = [&](const QString &text, const QString &what) {
        model.setSearchText(text);
        completeHits(model);
        const int rows = model.rowCount();
        int at = 0;
        line(print, what, medianMs(200, [&](int) { readScreen(model, at); }, [&](int) {
            at = QRandomGenerator::global()->bounded(std::max(rows - kScreenRows, 1));
        }));
    };
    QElapsedTimer emptied;
    emptied.start();
    model.setSearchText(QString());
    readScreen(model, 0);
    line(print, QStringLiteral("box emptied: every record in the main window's order"), elapsedMs(emptied));
    line(print, QStringLiteral("every record read again after a change (a save, a sort)"),
         medianMs(5, [&](int) {
             model.recordsChanged();
             readScreen(model, 0);
         }));
    scroll(QString(), QStringLiteral("scroll to any row of all records"));
    scroll(QStringLiteral("ace"), QStringLiteral("scroll to any row of the hits of \"ace\""));

    // Side by side with the shell: the first screen, and the whole search
    // with its count.
    for (const ShellQuery &query : shell) {
        std::vector<double> screens;
        std::vector<double> wholes;
        for (int run = 0; run < 5; ++run) {
            search(quiet);
            QElapsedTimer timer;
            timer.start();
            search(query.text);
            screens.push_back(elapsedMs(timer));
            completeHits(model);
            wholes.push_back(elapsedMs(timer));
        }
        ratioLine(print, QStringLiteral("first screen of \"%1\"").arg(query.text), medianOf(screens), query.shellMs);
        ratioLine(print, QStringLiteral("all hits of \"%1\" listed and counted").arg(query.text), medianOf(wholes),
                  query.shellMs);
    }
}

} // namespace

void measureRecordList(const QString &file, qint64 size, const Print &print)
{
    measureOpens(file, print);
    const std::vector<ShellQuery> shell = shellQueries(file, size);
    measureSearch(file, size, shell, print);
}

} // namespace vialdex::bench
