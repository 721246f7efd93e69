#pragma once

#include <QString>

#include <optional>

namespace vialdex {

// The shared database that the user chose in the Open Shared Database
// window: what libpq needs to reach it, never a password. An empty host,
// port or user leaves the choice to libpq (the default socket, port 5432,
// the login name).
struct SharedDatabaseChoice {
    QString host; // a host name or address, or the folder of the server's socket
    QString port;
    QString database;
    QString user;

    bool operator==(const SharedDatabaseChoice &) const = default;
};

// The libpq connection string of the choice: each value quoted, so that
// no value can add a setting of its own.
QString connectionString(const SharedDatabaseChoice &choice);

// Where the choice is remembered between starts: SharedDatabase.ini in the
// folder "Vialdex" of the user's configuration folder.
QString rememberedChoiceFile();

// The choice remembered in the file; nothing when there is none (or no
// database in it).
std::optional<SharedDatabaseChoice> rememberedChoice(const QString &file);
// Writes the choice into the file whole, or leaves the file as it was;
// false when it could not be written.
bool rememberChoice(const QString &file, const SharedDatabaseChoice &choice);
// Removes the file; true when there is none afterwards.
bool forgetChoice(const QString &file);

} // namespace vialdex
