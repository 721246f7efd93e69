/*
 * Turns a feed of records into one CSV or SD file. The feed calls back once per record, and each
 * record is converted and written at once, so the table is not collected in memory here. The bytes
 * go to a pending file, which takes the target's place only after the last record, the final
 * progress call and the flush; cancelling or throwing earlier leaves it uncommitted and it is
 * removed.
 */
#include "app/export/RecordFiles.h"

#include "app/export/ExportError.h"
#include "app/export/PendingFile.h"

#include <GraphMol/Depictor/RDDepictor.h>
#include <GraphMol/FileParsers/FileParsers.h>
#include <GraphMol/RWMol.h>
#include <GraphMol/SmilesParse/SmilesParse.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace vialdex {

namespace {

// SMILES codes longer than this are not drawn: RDKit's time on a hostile
// code grows without bound.
constexpr qsizetype kLongestDrawnSmiles = 1000;

QByteArray csvLine(const std::array<QString, kColumnCount> &values)
{
    QStringList fields;
    for (const QString &value : values)
        fields << csvField(value);
    return (fields.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

// Null stands for "no structure": an empty or overlong code, one the parser rejects, and one that
// makes RDKit throw all end the same way.
std::unique_ptr<RDKit::RWMol> moleculeOf(const QString &smiles)
{
    const QString code = smiles.trimmed();
    if (code.isEmpty() || code.size() > kLongestDrawnSmiles)
        return nullptr;
    try {
        std::unique_ptr<RDKit::RWMol> molecule(RDKit::SmilesToMol(code.toStdString()));
        if (molecule)
            RDDepict::compute2DCoords(*molecule);
        return molecule;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// A data item holds lines of text up to a blank line: a blank line of the
// value is written with one space so that the item does not end there.
QByteArray dataItemText(const QString &value)
{
    // CR LF comes first in the pattern so that it counts as one break: "a\r\n\r\nb" splits into
    // "a", "" and "b" and becomes "a\n \nb".
    QStringList lines = value.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (QString &line : lines)
        if (line.isEmpty())
            line = QStringLiteral(" ");
    return lines.join(u'\n').toUtf8();
}

QByteArray sdEntry(const ChemicalRecord &record, qint64 number, QStringList &withoutStructure)
{
    std::unique_ptr<RDKit::RWMol> molecule = moleculeOf(record[Column::SMILES]);
    if (!molecule) {
        withoutStructure << QCoreApplication::translate("vialdex::RecordFiles", "record %1, \"%2\"")
                                .arg(number)
                                .arg(record[Column::Name]);
        // A molecule without atoms still gives a valid mol block, so the record keeps its place
        // and its data items.
        molecule = std::make_unique<RDKit::RWMol>();
    }
    // The title is a single line of the mol block's header, so only the name's first line fits;
    // the full name follows as a data item.
    const QString title = record[Column::Name].section(u'\n', 0, 0).left(80);
    molecule->setProp(RDKit::common_properties::_Name, title.toStdString());
    QByteArray entry = QByteArray::fromStdString(RDKit::MolToMolBlock(*molecule));
    for (Column column : kAllColumns) {
        const QString &value = record[column];
        if (value.isEmpty())
            continue;
        // The first line feed ends the value's last line, the second makes the blank line that
        // closes the item.
        entry += ">  <" + QByteArray(columnName(column)) + ">\n" + dataItemText(value) + "\n\n";
    }
    return entry + "$$$$\n";
}

} // namespace

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added: 5" tube, red becomes "5"" tube,
    // red".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

RecordFileOutcome exportRecordFile(const QString &path, RecordFileFormat format, const RecordFeed &feed,
                                   const ExportProgress &progress)
{
    // Declared before the QFile, so on an early exit the file is closed first and then removed.
    PendingFile pending(path);
    QFile file(pending.path());
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(writeFailureMessage(path, file.errorString()));
    RecordFileOutcome outcome;
    if (format == RecordFileFormat::Csv) {
        std::array<QString, kColumnCount> header;
        for (Column column : kAllColumns)
            header[columnIndex(column)] = QString::fromLatin1(columnName(column));
        file.write(csvLine(header));
    }
    qint64 done = 0;
    bool cancelled = false;
    try {
        feed([&](const ChemicalRecord &record) {
            ++done;
            file.write(format == RecordFileFormat::Csv ? csvLine(record.values)
                                                       : sdEntry(record, done, outcome.withoutStructure));
            cancelled = progress && done % kProgressStep == 0 && !progress(done);
            return !cancelled;
        });
    } catch (const std::exception &error) {
        throw ExportError(
            QCoreApplication::translate("vialdex::RecordFiles",
                                        "The export failed: the records could not be read (%1). Nothing was written.")
                .arg(QString::fromUtf8(error.what())));
    }
    // Reports the records since the last full step: with a step of 100 and 250 records, the calls
    // are 100, 200 and 250. An exact multiple was already reported in the callback. This last call
    // can still cancel.
    if (!cancelled && progress && done % kProgressStep != 0)
        cancelled = !progress(done);
    if (cancelled)
        return {ExportOutcome::Cancelled, {}};
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw ExportError(writeFailureMessage(path, file.errorString()));
    // Closed before commit(), which syncs and moves the file by its path.
    file.close();
    pending.commit(true);
    return outcome;
}

} // namespace vialdex
