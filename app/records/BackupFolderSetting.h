#pragma once

#include <QString>

namespace vialdex {

// The backup folder setting: the folder that database backups go to, kept
// in the program folder's "sc-folder.txt" as one line ended by CR LF. This
// object is the one holder of the value while the program runs; the start-up
// reads it at each activation and the options window changes it.
class BackupFolderSetting {
public:
    explicit BackupFolderSetting(const QString &programFolder);

    QString filePath() const { return m_filePath; }
    // Whether the setting file exists: a folder was chosen once (its line may
    // still be empty).
    bool fileExists() const;

    // The folder last read or stored; empty while none is known.
    const QString &folder() const { return m_folder; }

    // Reads the first line of the setting file (without its line end) into
    // the value; an empty file gives an empty value. Throws
    // std::runtime_error when the file cannot be read; the value is then
    // empty.
    void load();
    // Replaces the setting file with the one line, written to a temporary
    // file beside it and renamed into place, and holds the value. Throws
    // std::runtime_error when it cannot be written; file and value stay as
    // they were.
    void store(const QString &folder);

private:
    QString m_filePath;
    QString m_folder;
};

// Makes the backup folder when it is missing, one level only: its parent is
// the folder the user chose, and a folder whose parent is gone (a drive
// that is not attached) is not made up. Empty when the folder is there
// afterwards; otherwise the reason.
QString makeBackupFolder(const QString &folder);

} // namespace vialdex
