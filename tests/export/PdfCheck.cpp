/*
 * Runs poppler's command-line tools on a PDF and parses what they print into lines, a page count
 * and picture pages.
 */
#include "tests/export/PdfCheck.h"

#include <QProcess>
#include <QRegularExpression>

namespace vialdex::test {

namespace {

// Waits without a time limit. If the program cannot be started the output is empty, so the callers
// return no lines, 0 pages or no pictures.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList pdfLines(const QString &pdf)
{
    QStringList lines;
    for (QString line : run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

int pdfPages(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return pages.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

QList<int> pdfPicturePages(const QString &pdf)
{
    QList<int> pages;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // The first two lines of the list are the column heads and a rule. After that each picture has
    // a line whose first column is its page.
    for (const QString &line : lines.mid(2)) {
        if (!line.trimmed().isEmpty())
            pages << line.simplified().section(QLatin1Char(' '), 0, 0).toInt();
    }
    return pages;
}

} // namespace vialdex::test
