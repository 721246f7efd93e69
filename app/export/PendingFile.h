#pragma once

#include "files/TemporaryFiles.h"

#include <QString>

#include <optional>

namespace vialdex {

// A file written beside the file it is meant to become, in the same folder,
// and moved into place only when complete: a failure or a crash on the way
// never leaves a half-written file where the user looks, nor harms the file
// that stood there. Destroyed before commit(), it removes itself. Its name
// is the target's, hidden: ".<name>.<8 hex digits>.part".
class PendingFile {
public:
    // Removes what a crash left of earlier pending files of the same target
    // (files of exactly that naming that no process holds), then creates
    // the empty file beside the target. Throws ExportError.
    explicit PendingFile(const QString &target);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Where to write.
    const QString &path() const { return m_path; }

    // Moves the written file into place: over the target, which then hands
    // on its permissions, or only where there is no file yet. Throws
    // ExportError.
    void commit(bool replaceTarget);

private:
    QString m_target;
    QString m_path;
    std::optional<TemporaryFileHold> m_hold; // until the file has its final name
    bool m_committed = false;
};

} // namespace vialdex
