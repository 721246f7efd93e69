#pragma once

#include "UpdateNetwork.h"

#include <QString>

#include <chrono>

class QUrl;
class QWidget;

namespace vialdex {

class Platform;

// The version files: the installed one beside the program, and the copy of
// the maker's one that the check downloads.
QString localVersionFilePath(const QString &programFolder);
QString downloadedVersionFilePath(const QString &programFolder);

// The largest version file taken; a larger one counts as a failed download.
constexpr qint64 kVersionFileLimit = 1024;

// Downloads the maker's version file to the downloaded copy, waiting until
// the transfer ends (the window is repainted meanwhile, but takes no input).
// A failed download - no connection, no answer within timeout, an HTTP
// error, a file larger than kVersionFileLimit or not text - writes nothing,
// so an earlier copy stays.
void DownloadVersionFile(const QUrl &source, const QString &downloadedCopy, std::chrono::milliseconds timeout);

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
// maker's server (host, with an optional port) and tells the user the result.
VersionCheckOutcome checkForUpdate(Platform &platform, QWidget *parent, const QString &programFolder,
                                   const QString &makerServer,
                                   std::chrono::milliseconds timeout = kTransferTimeout);

} // namespace vialdex
