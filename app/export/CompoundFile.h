#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

// OLE2 compound files (the container of Excel 97-2003 workbooks), read and
// written through libgsf.
namespace vialdex::ole {

// A compound file that could not be written; the reason is the system's.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromUtf8(what()); }
};

// An existing compound file, open for reading.
class CompoundFile {
public:
    // Nothing when the file is no compound file.
    static std::optional<CompoundFile> open(const QString &path);
    ~CompoundFile();
    CompoundFile(CompoundFile &&other) noexcept;
    CompoundFile &operator=(CompoundFile &&) = delete;

    // The top-level stream of that name (compared without case), if any.
    std::optional<QByteArray> stream(const QString &name) const;

private:
    friend void writeCompoundFile(const QString &, const QString &, const QByteArray &, const CompoundFile *);
    explicit CompoundFile(void *root) : m_root(root) {}
    void *m_root; // GsfInfile
};

// Writes a compound file holding the stream under the given name. With a
// source, every other stream and storage of the source is copied along, and
// the source's stream of that name is replaced. Throws WriteError.
void writeCompoundFile(const QString &path, const QString &streamName, const QByteArray &stream,
                       const CompoundFile *source = nullptr);

} // namespace vialdex::ole
