#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>

// The pieces of the Excel 97-2003 (BIFF8) record stream that the workbook
// writer needs: record identifiers, little-endian fields, record framing.
namespace vialdex::biff {

namespace Rec {
inline constexpr quint16 Bof = 0x0809;
inline constexpr quint16 Eof = 0x000A;
inline constexpr quint16 BoundSheet = 0x0085;
inline constexpr quint16 Sst = 0x00FC;
inline constexpr quint16 ExtSst = 0x00FF;
inline constexpr quint16 Continue = 0x003C;
inline constexpr quint16 Index = 0x020B;
inline constexpr quint16 DbCell = 0x00D7;
inline constexpr quint16 Row = 0x0208;
inline constexpr quint16 LabelSst = 0x00FD;
inline constexpr quint16 Dimensions = 0x0200;
inline constexpr quint16 DefColWidth = 0x0055;
inline constexpr quint16 Window2 = 0x023E;
inline constexpr quint16 Xf = 0x00E0;
inline constexpr quint16 TabId = 0x013D;
inline constexpr quint16 SupBook = 0x01AE;
inline constexpr quint16 FilePass = 0x002F;
} // namespace Rec

// The BOF record's version and substream kinds.
inline constexpr quint16 kBiff8Version = 0x0600;
inline constexpr quint16 kGlobalsSubstream = 0x0005;
inline constexpr quint16 kWorksheetSubstream = 0x0010;

// The most data one record holds; longer data goes on in CONTINUE records.
inline constexpr int kMaxRecordData = 8224;
inline constexpr int kRecordHeaderSize = 4;

// The longest text one cell holds, in UTF-16 code units.
inline constexpr int kMaxCellText = 32767;

inline void putU8(QByteArray &out, quint8 value) { out.append(static_cast<char>(value)); }

inline void putU16(QByteArray &out, quint16 value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.append(bytes, 2);
}

inline void putU32(QByteArray &out, quint32 value)
{
    putU16(out, static_cast<quint16>(value & 0xFFFF));
    putU16(out, static_cast<quint16>(value >> 16));
}

inline quint16 getU16(const char *at)
{
    return static_cast<quint16>(static_cast<quint8>(at[0]) | static_cast<quint8>(at[1]) << 8);
}

inline quint32 getU32(const char *at)
{
    return static_cast<quint32>(getU16(at)) | static_cast<quint32>(getU16(at + 2)) << 16;
}

inline void setU16(QByteArray &out, qsizetype at, quint16 value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

inline void setU32(QByteArray &out, qsizetype at, quint32 value)
{
    setU16(out, at, static_cast<quint16>(value & 0xFFFF));
    setU16(out, at + 2, static_cast<quint16>(value >> 16));
}

// Appends one record: header and data. The data must fit one record.
void putRecord(QByteArray &out, quint16 type, const QByteArray &data);

// The data of a record that holds one 16-bit value.
QByteArray u16Data(quint16 value);

// The data of a BIFF8 BOF record that opens a substream of the given kind.
QByteArray bofData(quint16 substream);

// A ShortXLUnicodeString (8-bit count), as sheet names are stored.
QByteArray shortUnicodeString(const QString &text);

// Reads a ShortXLUnicodeString at the start of data; an empty string when
// data is too short for what its count promises.
QString readShortUnicodeString(const char *data, qsizetype size);

// True when every character fits the compressed (Latin-1) form.
bool fitsLatin1(const QChar *chars, qsizetype count);

// One record of a stream, as read: where it starts, its type and its data.
struct RecordView {
    qsizetype offset = 0;
    quint16 type = 0;
    const char *data = nullptr;
    qsizetype size = 0;
    qsizetype end() const { return offset + kRecordHeaderSize + size; }
};

// Walks the records of a BIFF stream one by one.
class RecordReader {
public:
    RecordReader(const QByteArray &stream, qsizetype from = 0) : m_stream(stream), m_next(from) {}
    // The next whole record; false at the end of the stream or where the
    // bytes left do not hold a whole record.
    bool next(RecordView &record);
    qsizetype position() const { return m_next; }

private:
    const QByteArray &m_stream;
    qsizetype m_next;
};

} // namespace vialdex::biff
