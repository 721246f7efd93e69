/*
 * Builds and reads the basic pieces of a BIFF8 stream: framed records, small record bodies and
 * short strings. Writers append to a byte array, low byte first, and RecordReader walks the same
 * framing back, stopping at the first incomplete record.
 */
#include "app/export/BiffRecords.h"

namespace vialdex::biff {

// Callers must split longer data themselves, since the assertion is normally absent from release
// builds.
void putRecord(QByteArray &out, quint16 type, const QByteArray &data)
{
    Q_ASSERT(data.size() <= kMaxRecordData);
    putU16(out, type);
    putU16(out, static_cast<quint16>(data.size()));
    out += data;
}

QByteArray u16Data(quint16 value)
{
    QByteArray data;
    putU16(data, value);
    return data;
}

QByteArray bofData(quint16 substream)
{
    QByteArray data;
    putU16(data, kBiff8Version);
    putU16(data, substream);
    putU16(data, 0x0DBB); // build
    putU16(data, 0x07CC); // year
    putU32(data, 0x00000041); // file history
    putU32(data, 0x00000006); // lowest version that may read it
    return data;
}

bool fitsLatin1(const QChar *chars, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (chars[i].unicode() > 0xFF)
            return false;
    }
    return true;
}

// The count is one byte, so text must not exceed 255 UTF-16 units. "Ab" becomes 02 00 41 62; a
// single U+03A9 becomes 01 01 A9 03.
QByteArray shortUnicodeString(const QString &text)
{
    QByteArray out;
    putU8(out, static_cast<quint8>(text.size()));
    if (fitsLatin1(text.constData(), text.size())) {
        putU8(out, 0);
        out += text.toLatin1();
    } else {
        putU8(out, 1);
        for (QChar c : text)
            putU16(out, c.unicode());
    }
    return out;
}

QString readShortUnicodeString(const char *data, qsizetype size)
{
    if (size < 2)
        return {};
    const int count = static_cast<quint8>(data[0]);
    const bool wide = (data[1] & 0x01) != 0;
    // Three wide characters, for example, need 2 + 3 * 2 = 8 bytes.
    if (size < 2 + count * (wide ? 2 : 1))
        return {};
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text += wide ? QChar(getU16(data + 2 + 2 * i)) : QChar(static_cast<quint8>(data[2 + i]));
    return text;
}

// On failure neither the position nor the record changes. The data pointer refers into the stream,
// so it holds only while the stream stays unmodified.
bool RecordReader::next(RecordView &record)
{
    if (m_next + kRecordHeaderSize > m_stream.size())
        return false;
    const char *header = m_stream.constData() + m_next;
    const quint16 size = getU16(header + 2);
    if (m_next + kRecordHeaderSize + size > m_stream.size())
        return false;
    record.offset = m_next;
    record.type = getU16(header);
    record.data = header + kRecordHeaderSize;
    record.size = size;
    // A record at 0 with 8 data bytes puts the next one at 12.
    m_next = record.end();
    return true;
}

} // namespace vialdex::biff
