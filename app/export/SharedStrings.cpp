#include "app/export/SharedStrings.h"

#include "app/export/BiffRecords.h"

#include <algorithm>

namespace vialdex::biff {

namespace {

// Option bits of a string in the table.
constexpr quint8 kWideChars = 0x01;
constexpr quint8 kHasPhonetic = 0x04;
constexpr quint8 kHasRuns = 0x08;
constexpr qsizetype kRunSize = 4;

// The bytes of the text's first character: a surrogate pair takes two
// UTF-16 units.
qsizetype firstCharSize(const QString &text, bool wide)
{
    if (text.isEmpty())
        return 0;
    if (!wide)
        return 1;
    return text.size() > 1 && text.front().isHighSurrogate() ? 4 : 2;
}

// The SST header: total cell count, then unique string count.
constexpr qsizetype kTotalCountAt = kRecordHeaderSize;
constexpr qsizetype kUniqueCountAt = kRecordHeaderSize + 4;

// EXTSST keeps one entry per bucket of strings, at most 128 buckets.
constexpr quint32 kMaxBuckets = 128;
constexpr quint32 kMinBucketSize = 8;

// Reads the strings of a table whose bytes are spread over several records.
class TableReader {
public:
    explicit TableReader(const std::vector<QByteArrayView> &records) : m_records(records) {}

    bool skip(qsizetype count) { return bytes(count).has_value(); }

    std::optional<quint32> number(qsizetype size)
    {
        // Fixed-size fields never span records: at a record's end they start the next.
        if (left() == 0 && !nextRecord())
            return std::nullopt;
        if (left() < size)
            return std::nullopt;
        const char *at = m_records[m_record].data() + m_pos;
        m_pos += size;
        return size == 1 ? static_cast<quint8>(*at) : size == 2 ? getU16(at) : getU32(at);
    }

    // Characters may go on in the next record, which then starts with its
    // own option byte telling their width.
    std::optional<QString> chars(qsizetype count, bool wide)
    {
        QString text;
        text.reserve(count);
        while (text.size() < count) {
            if (left() == 0) {
                const auto options = nextRecord() ? number(1) : std::nullopt;
                if (!options)
                    return std::nullopt;
                wide = (*options & kWideChars) != 0;
            }
            const qsizetype unit = wide ? 2 : 1;
            const qsizetype take = std::min(count - text.size(), left() / unit);
            if (take == 0)
                return std::nullopt;
            const char *at = m_records[m_record].data() + m_pos;
            for (qsizetype i = 0; i < take; ++i)
                text += wide ? QChar(getU16(at + 2 * i)) : QChar(static_cast<quint8>(at[i]));
            m_pos += take * unit;
        }
        return text;
    }

    // Raw bytes (formatting runs, phonetic data), across records as they come.
    std::optional<QByteArray> bytes(qsizetype count)
    {
        QByteArray out;
        while (out.size() < count) {
            if (left() == 0 && !nextRecord())
                return std::nullopt;
            const qsizetype take = std::min(count - out.size(), left());
            out.append(m_records[m_record].data() + m_pos, take);
            m_pos += take;
        }
        return out;
    }

private:
    qsizetype left() const { return m_records[m_record].size() - m_pos; }
    bool nextRecord()
    {
        if (m_record + 1 >= m_records.size())
            return false;
        ++m_record;
        m_pos = 0;
        return true;
    }

    const std::vector<QByteArrayView> &m_records;
    std::size_t m_record = 0;
    qsizetype m_pos = 0;
};

} // namespace

SharedStrings::SharedStrings()
{
    putU16(m_table, Rec::Sst);
    putU16(m_table, 0);
    putU32(m_table, 0);
    putU32(m_table, 0);
}

std::optional<SharedStrings> SharedStrings::fromRecords(const std::vector<QByteArrayView> &records)
{
    if (records.empty())
        return std::nullopt;
    TableReader reader(records);
    const auto total = reader.number(4);
    const auto unique = reader.number(4);
    if (!total || !unique)
        return std::nullopt;
    SharedStrings table;
    table.m_totalCount = *total;
    for (quint32 i = 0; i < *unique; ++i) {
        const auto count = reader.number(2);
        const auto options = reader.number(1);
        if (!count || !options)
            return std::nullopt;
        const auto runCount = (*options & kHasRuns) ? reader.number(2) : std::optional<quint32>(0);
        const auto phoneticSize = (*options & kHasPhonetic) ? reader.number(4) : std::optional<quint32>(0);
        if (!runCount || !phoneticSize)
            return std::nullopt;
        const auto text = reader.chars(*count, (*options & kWideChars) != 0);
        const auto runs = text ? reader.bytes(*runCount * kRunSize) : std::nullopt;
        const auto phonetic = runs ? reader.bytes(*phoneticSize) : std::nullopt;
        if (!phonetic)
            return std::nullopt;
        table.append(*text, *runs, *phonetic);
        // Only plain strings are shared with new cells: a formatted one
        // would carry its formatting into them.
        if (runs->isEmpty() && phonetic->isEmpty())
            table.m_numbers.insert(*text, i);
    }
    return table;
}

quint32 SharedStrings::use(const QString &text)
{
    ++m_totalCount;
    const auto found = m_numbers.constFind(text);
    if (found != m_numbers.constEnd())
        return *found;
    const quint32 number = m_uniqueCount;
    append(text);
    m_numbers.insert(text, number);
    return number;
}

qsizetype SharedStrings::room() const
{
    return kMaxRecordData - (m_table.size() - m_recordStart - kRecordHeaderSize);
}

void SharedStrings::startContinue()
{
    setU16(m_table, m_recordStart + 2, static_cast<quint16>(m_table.size() - m_recordStart - kRecordHeaderSize));
    m_recordStart = m_table.size();
    putU16(m_table, Rec::Continue);
    putU16(m_table, 0);
}

void SharedStrings::append(const QString &text, QByteArrayView runs, QByteArrayView phonetic)
{
    const bool wide = !fitsLatin1(text.constData(), text.size());
    const qsizetype headerSize = 3 + (runs.isEmpty() ? 0 : 2) + (phonetic.isEmpty() ? 0 : 4);
    // The header and the first character stay together in one record.
    if (room() < headerSize + firstCharSize(text, wide))
        startContinue();
    m_starts.push_back({static_cast<quint32>(m_table.size()), static_cast<quint16>(m_table.size() - m_recordStart)});
    ++m_uniqueCount;

    putU16(m_table, static_cast<quint16>(text.size()));
    putU8(m_table, (wide ? kWideChars : 0) | (runs.isEmpty() ? 0 : kHasRuns) | (phonetic.isEmpty() ? 0 : kHasPhonetic));
    if (!runs.isEmpty())
        putU16(m_table, static_cast<quint16>(runs.size() / kRunSize));
    if (!phonetic.isEmpty())
        putU32(m_table, static_cast<quint32>(phonetic.size()));
    appendChars(text.constData(), text.size());
    appendSplittable(runs, kRunSize);
    appendSplittable(phonetic, 1);
}

// Characters that do not fit the record go on in a CONTINUE record that
// starts with the option byte giving their width.
void SharedStrings::appendChars(const QChar *chars, qsizetype count)
{
    const bool wide = !fitsLatin1(chars, count);
    const qsizetype unit = wide ? 2 : 1;
    while (count > 0) {
        qsizetype take = std::min(count, room() / unit);
        // A character of two UTF-16 units (a surrogate pair) is never split
        // between records: a reader decodes each record's units on their own.
        if (take < count && take > 0 && chars[take - 1].isHighSurrogate())
            --take;
        if (take == 0) {
            startContinue();
            putU8(m_table, wide ? kWideChars : 0);
            continue;
        }
        if (wide) {
            for (qsizetype i = 0; i < take; ++i)
                putU16(m_table, chars[i].unicode());
        } else {
            const qsizetype at = m_table.size();
            m_table.resize(at + take);
            char *out = m_table.data() + at;
            for (qsizetype i = 0; i < take; ++i)
                out[i] = static_cast<char>(chars[i].unicode());
        }
        chars += take;
        count -= take;
    }
}

// Bytes split between records only between units of the given size.
void SharedStrings::appendSplittable(QByteArrayView bytes, qsizetype unit)
{
    while (!bytes.isEmpty()) {
        if (room() < unit)
            startContinue();
        const qsizetype take = std::min(bytes.size(), room() / unit * unit);
        m_table.append(bytes.first(take));
        bytes = bytes.sliced(take);
    }
}

void SharedStrings::appendRecords(QByteArray &stream) const
{
    const qsizetype position = stream.size();
    stream += m_table;
    setU16(stream, position + m_recordStart + 2,
           static_cast<quint16>(m_table.size() - m_recordStart - kRecordHeaderSize));
    setU32(stream, position + kTotalCountAt, m_totalCount);
    setU32(stream, position + kUniqueCountAt, m_uniqueCount);
    stream += extSst(position);
}

// EXTSST points at the first string of every bucket, so that a reader can
// find a string without decoding the ones before it.
QByteArray SharedStrings::extSst(qsizetype tablePosition) const
{
    const quint32 bucketSize = std::max(kMinBucketSize, (m_uniqueCount + kMaxBuckets - 1) / kMaxBuckets);
    QByteArray data;
    putU16(data, static_cast<quint16>(bucketSize));
    for (std::size_t i = 0; i < m_starts.size(); i += bucketSize) {
        const StringStart &start = m_starts[i];
        putU32(data, static_cast<quint32>(tablePosition + start.inTable));
        putU16(data, start.inRecord);
        putU16(data, 0);
    }
    QByteArray out;
    putRecord(out, Rec::ExtSst, data);
    return out;
}

} // namespace vialdex::biff
