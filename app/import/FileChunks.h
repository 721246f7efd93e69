#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace vialdex {

// A file read from its start in pieces of a megabyte, with a fingerprint of
// what was read, so that a later read of the same file can tell whether it
// changed in between.
class FileChunks {
public:
    // Throws ImportError naming the file when it cannot be opened.
    explicit FileChunks(const QString &fileName);

    qint64 size() const { return m_file.size(); }
    // How many bytes were read so far.
    qint64 position() const { return m_position; }
    // The next piece; empty at the end. Throws ImportError on a read error.
    QByteArray next();
    // Of every byte read so far.
    quint64 fingerprint() const { return m_fingerprint; }

private:
    QFile m_file;
    qint64 m_position = 0;
    quint64 m_fingerprint = 0;
};

// What each whole read of a file found, so that a later read that finds
// another fingerprint refuses the file (it changed while it was imported).
class ReadFingerprint {
public:
    // Called at the end of each whole read. Throws ImportError naming the file.
    void readWhole(const QString &fileName, quint64 fingerprint);

private:
    std::optional<quint64> m_first;
};

} // namespace vialdex
