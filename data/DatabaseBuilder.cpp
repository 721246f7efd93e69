/*
 * Builds database files from generated or given records, and reads records from tab-separated
 * text. Both overloads of createDatabaseFile end in the same insert loop, and a file is complete
 * only once a RecordSet has opened it and made the search keys. Values are matched to columns by
 * position, in the order of columnNames().
 */
#include "data/DatabaseBuilder.h"

#include "app/records/store/RecordSet.h"

#include <QFile>
#include <QStringList>

#include <SQLiteCpp/SQLiteCpp.h>

#include <stdexcept>

namespace vialdex {

// Records are asked for one at a time, 0 to count - 1, so a large table need not fit in memory.
// The inner block closes the SQLite connection before RecordSet opens the file.
void createDatabaseFile(const QString &path, qint64 count,
                        const std::function<ChemicalRecord(qint64)> &produce)
{
    QFile::remove(path);
    // SQLite could play a journal left from the old file back into the new one.
    QFile::remove(path + QStringLiteral("-journal"));
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Without a journal nothing can be rolled back, so a build that fails midway leaves a file
        // to throw away.
        db.exec("PRAGMA journal_mode = OFF");
        db.exec("PRAGMA synchronous = OFF");
        QStringList definitions;
        QStringList marks;
        for (const QString &name : columnNames()) {
            definitions << name + QStringLiteral(" TEXT");
            marks << QStringLiteral("?");
        }
        db.exec(QStringLiteral("CREATE TABLE DATA1 (%1)").arg(definitions.join(QStringLiteral(", "))).toStdString());
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, QStringLiteral("INSERT INTO DATA1 (%1) VALUES (%2)")
                                         .arg(columnNames().join(QStringLiteral(", ")),
                                              marks.join(QStringLiteral(", ")))
                                         .toStdString());
        for (qint64 i = 0; i < count; ++i) {
            const ChemicalRecord record = produce(i);
            insert.reset();
            for (std::size_t c = 0; c < kColumnCount; ++c) {
                const QString &value = record.values[c];
                // A null string becomes SQL NULL, while an empty one stays empty text. Parameters
                // count from 1, so column c goes to c + 1.
                if (value.isNull())
                    insert.bind(static_cast<int>(c) + 1);
                else
                    insert.bind(static_cast<int>(c) + 1, value.toStdString());
            }
            insert.exec();
        }
        transaction.commit();
    }
    // The first open builds the search keys, as it does for any file made
    // by other tools.
    RecordSet(path).Close();
}

void createDatabaseFile(const QString &path, const std::vector<ChemicalRecord> &records)
{
    createDatabaseFile(path, static_cast<qint64>(records.size()),
                       [&records](qint64 i) { return records[static_cast<std::size_t>(i)]; });
}

std::vector<ChemicalRecord> readRecordsTsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Names and order must both match. A CR at the line end would stay in the last name and fail
    // the comparison.
    if (lines.isEmpty() || lines.first().split(QLatin1Char('\t')) != columnNames())
        throw std::runtime_error(path.toStdString() + ": the first line must name the twenty columns");
    std::vector<ChemicalRecord> records;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Empty fields are kept, so a line needs all its tabs even where values are blank.
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() != static_cast<qsizetype>(kColumnCount))
            throw std::runtime_error(path.toStdString() + ": line " + std::to_string(i + 1)
                                     + " does not hold twenty fields");
        ChemicalRecord record;
        for (std::size_t c = 0; c < kColumnCount; ++c)
            record.values[c] = fields.at(static_cast<qsizetype>(c));
        records.push_back(record);
    }
    return records;
}

} // namespace vialdex
