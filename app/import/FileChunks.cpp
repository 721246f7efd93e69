/*
 * Reads a file in pieces while chaining their hashes into one fingerprint, which is compared at
 * the end of a whole read with that of the first such read.
 */
#include "app/import/FileChunks.h"

#include "app/import/ImportTable.h"

#include <QHashFunctions>

namespace vialdex {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

} // namespace

FileChunks::FileChunks(const QString &fileName) : m_file(fileName)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw ImportError(importText("The file \"%1\" cannot be read (%2).").arg(fileName, m_file.errorString()));
}

QByteArray FileChunks::next()
{
    QByteArray piece = m_file.read(kChunkBytes);
    if (piece.isEmpty() && m_file.error() != QFileDevice::NoError)
        throw ImportError(
            importText("The file \"%1\" cannot be read (%2).").arg(m_file.fileName(), m_file.errorString()));
    m_position += piece.size();
    // The fingerprint so far seeds the hash of this piece, so two reads agree only when they cut
    // the file alike and call next equally often, the empty piece at the end included.
    m_fingerprint = qHash(QByteArrayView(piece), static_cast<size_t>(m_fingerprint * 31 + 7));
    return piece;
}

void ReadFingerprint::readWhole(const QString &fileName, quint64 fingerprint)
{
    if (!m_first)
        m_first = fingerprint;
    else if (*m_first != fingerprint)
        throw ImportError(importText("The file \"%1\" changed while it was imported. Nothing was imported.")
                              .arg(fileName));
}

} // namespace vialdex
