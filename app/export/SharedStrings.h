#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vialdex::biff {

// The workbook's shared string table (SST): every text cell refers to one of
// its strings by number. Strings are encoded as they are added, split over
// CONTINUE records the way BIFF8 requires, so the table costs no more memory
// than its own bytes and the lookup of the strings added.
class SharedStrings {
public:
    SharedStrings();

    // The table of an existing workbook, from the data of its SST record and
    // the CONTINUE records after it. Its strings keep their numbers, their
    // formatting runs and their phonetic data. Nothing when the data does not
    // hold the strings the header counts.
    static std::optional<SharedStrings> fromRecords(const std::vector<QByteArrayView> &records);

    // The number of the text, added when new; counts one more cell using it.
    quint32 use(const QString &text);


    // Appends the SST record, its CONTINUE records and the EXTSST record
    // that indexes them to a stream that starts at the workbook stream's start.
    void appendRecords(QByteArray &stream) const;

private:
    // Where a string starts: in the table's bytes (which start with the SST
    // record's header) and in its record.
    struct StringStart {
        quint32 inTable;
        quint16 inRecord;
    };

    void append(const QString &text, QByteArrayView runs = {}, QByteArrayView phonetic = {});
    void appendChars(const QChar *chars, qsizetype count);
    void appendSplittable(QByteArrayView bytes, qsizetype unit);
    qsizetype room() const;
    void startContinue();
    QByteArray extSst(qsizetype tablePosition) const;

    QByteArray m_table;
    qsizetype m_recordStart = 0;
    quint32 m_totalCount = 0;
    quint32 m_uniqueCount = 0;
    std::vector<StringStart> m_starts;
    QHash<QString, quint32> m_numbers;
};

} // namespace vialdex::biff
