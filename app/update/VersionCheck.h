#pragma once

#include "app/update/UpdateNetwork.h"

#include <QString>

#include <chrono>
#include <optional>

class QUrl;
class QWidget;

namespace vialdex {

class Platform;

// The largest version file taken; a larger one counts as a failed download.
constexpr qint64 kVersionFileLimit = 1024;

// Downloads the maker's version file to the downloaded copy, waiting until
// the transfer ends, fails or reaches the deadline. Meanwhile a wait window
// with Cancel (after a moment) and the busy cursor show that the check is
// under way; the windows are repainted, and the parent's window takes no
// input. A failed download - no connection, no whole answer by the
// deadline, an HTTP error, a redirect to another server, a file larger than
// kVersionFileLimit or not text - writes nothing, so an earlier copy stays.
// False when the user cancelled the wait.
bool DownloadVersionFile(Platform &platform, QWidget *parent, const QUrl &source, const QString &downloadedCopy,
                         std::chrono::milliseconds deadline);

// The whole text of a version file, unchanged. A missing (or unreadable)
// file shows the not-found message and gives an empty text.
QString ReadVersionFile(Platform &platform, QWidget *parent, const QString &path);

// What the check found: the two version texts, which the main window keeps
// in its hidden boxes Downloadtxt and Localtxt, and whether the user asked
// for the newer version to be downloaded (then the download window comes
// next and the main window is hidden).
struct VersionCheckOutcome {
    QString downloadText;
    QString localText;
    bool downloadAccepted = false;
};

// Check for Update: compares the installed version text with the one on the
// maker's server (host, with an optional port) and tells the user the
// result. Nothing when the check did not run to its end: this build has no
// maker's server set (which it says), or the user cancelled the wait.
//
// A build installed by a package (packaged) keeps the downloaded copy in the
// user's records folder, since the package manager owns the program folder,
// and tells a newer version as one to install through the package manager:
// nothing is downloaded, downloadAccepted stays false.
struct PackagedBuild {
    QString downloadFolder;
};
std::optional<VersionCheckOutcome> checkForUpdate(Platform &platform, QWidget *parent, const QString &programFolder,
                                                  const QString &makerServer,
                                                  std::chrono::milliseconds deadline = kVersionCheckDeadline,
                                                  const std::optional<PackagedBuild> &packaged = std::nullopt);

} // namespace vialdex
