#pragma once

#include "files/DurableFile.h"
#include "files/TemporaryFiles.h"

#include <QString>

class QFile;

#include <functional>
#include <optional>
#include <stdexcept>

namespace vialdex {

// Why a copy of a file failed, in words for the user.
class FileCopyError : public std::runtime_error {
public:
    explicit FileCopyError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Called with the bytes copied so far and the size of the source; returning
// false cancels the copy.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// A copy of a file made in two stages, so that no reader ever finds a
// half-written file under the final name: the copy goes to a temporary file
// in the destination's folder and is synced to disk; only then is it moved
// into place. A copy that is never moved into place (a failure, a cancel,
// an exception) removes its temporary file; one cut short by a crash is
// removed by removeStagedCopyLeftovers().
class StagedCopy {
public:
    enum class Content {
        Bytes,             // the source's bytes as they stand
        CommittedDatabase, // the committed state of an SQLite database, read through SQLite (see DatabaseCopy.h)
    };

    // Copies source into a new temporary file in folder. Throws
    // FileCopyError (the temporary file removed) when the source cannot be
    // read, the folder cannot be written, the disk is full, or the user
    // cancelled; DatabaseCopyError when SQLite cannot read a database.
    StagedCopy(const QString &source, const QString &folder, const CopyProgress &progress = {},
               Content content = Content::Bytes);
    // Writes the temporary file in folder itself: write gets its path (an
    // empty file) and returns false when the user cancelled. A failure is
    // told as write throws it (a FileCopyError that says what it copies).
    using FileWriter = std::function<bool(const QString &path)>;
    StagedCopy(const QString &folder, const FileWriter &write);
    ~StagedCopy();
    StagedCopy(const StagedCopy &) = delete;
    StagedCopy &operator=(const StagedCopy &) = delete;

    // The temporary file, complete and synced.
    const QString &path() const { return m_path; }

    using Existing = vialdex::Existing;
    // Gives the copy its final name in the same folder. With Existing::Keep a
    // file already standing there is left alone and the move fails; with
    // Existing::Replace it is replaced in one step, so that readers find
    // either the old file or the new one. Throws FileCopyError.
    void moveTo(const QString &destination, Existing existing);

private:
    // Makes the temporary file in folder, has fill write it, and syncs it.
    void stage(const QString &folder, const QString &source, const std::function<void(QFile &)> &fill);

    QString m_path;
    std::optional<TemporaryFileHold> m_hold; // until the copy has its final name
    bool m_moved = false;
};

} // namespace vialdex
