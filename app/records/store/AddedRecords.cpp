/*
 * Checks and drives the adding of many records, whatever store receives them. refuseAdding belongs
 * before the first write; takeEach then pulls the records through a visitor and holds the stream
 * to the announced count, and writeEach builds on it to collect row ids. Nothing is rolled back
 * here: after an exception or a cancel, the records already taken are the caller's to undo.
 */
#include "app/records/store/AddedRecords.h"

#include "translation/TranslatedText.h"

#include <QLocale>

namespace vialdex {

namespace {

const TranslatedText kStreamChanged{
    "vialdex::RecordSet",
    QT_TRANSLATE_NOOP("vialdex::RecordSet",
                      "The file gave other records while it was imported than before. Nothing was imported.")};

QString limitRefusal(qint64 stored, qint64 adding, qint64 maxRecords)
{
    const QLocale english(QLocale::English);
    return QCoreApplication::translate(
               "vialdex::RecordSet",
               "The database holds %1 records and the file %2; together they would pass the limit "
               "of %3 records. Nothing was imported.")
        .arg(english.toString(stored), english.toString(adding), english.toString(maxRecords));
}

} // namespace

RecordStream streamOf(const std::vector<ChemicalRecord> &records)
{
    // Holds the vector by reference, so it must outlive the stream.
    return [&records](const RecordVisitor &visit) {
        for (const ChemicalRecord &record : records)
            if (!visit(record))
                return false;
        return true;
    };
}

void refuseAdding(RecordStore::EditMode mode, qint64 stored, qint64 adding, qint64 maxRecords)
{
    if (mode != RecordStore::EditMode::None)
        throw RecordSetError(
            QCoreApplication::translate("vialdex::RecordSet", "Records cannot be added while a change is open."));
    // Reaching the limit exactly is allowed: 90 stored and 10 more pass a limit of 100, 11 do not.
    if (stored + adding > maxRecords)
        throw RecordSetError(limitRefusal(stored, adding, maxRecords));
}

bool takeEach(qint64 count, const RecordStream &records, const StoreProgress &progress, const RecordTaker &take)
{
    qint64 given = 0;
    bool cancelled = false;
    records([&](const ChemicalRecord &record) {
        // Tested before take, so a surplus record is never handed on.
        if (given == count)
            throw RecordSetError(kStreamChanged);
        // For 2500 records, progress is told 0, 1024 and 2048.
        if (progress && given % 1024 == 0 && !progress(given)) {
            cancelled = true;
            return false;
        }
        take(record);
        ++given;
        return true;
    });
    // Asked before the count, since a cancelled run also falls short and would otherwise be
    // reported as a changed stream.
    if (cancelled)
        return false;
    if (given != count)
        throw RecordSetError(kStreamChanged);
    return true;
}

std::optional<std::vector<qint64>> writeEach(qint64 count, const RecordStream &records, const StoreProgress &progress,
                                             const RecordWriter &write)
{
    std::vector<qint64> rows;
    rows.reserve(static_cast<std::size_t>(count));
    if (!takeEach(count, records, progress, [&](const ChemicalRecord &record) { rows.push_back(write(record)); }))
        return std::nullopt;
    return rows;
}

} // namespace vialdex
