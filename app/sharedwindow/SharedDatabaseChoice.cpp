/*
 * Keeps the user's choice of shared database between starts and turns it into what libpq reads. A
 * choice is written to an INI file by rememberChoice(), read back by rememberedChoice() and
 * removed by forgetChoice(); connectionString() works on the choice alone and touches no file. The
 * database name is the one part a remembered choice must have.
 */
#include "app/sharedwindow/SharedDatabaseChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace vialdex {

namespace {

// libpq's quoting of a value: inside single quotes, with a backslash before
// every backslash and single quote.
QString quoted(QString value)
{
    // Backslashes go first: after the quotes, this step would double the backslash just put before
    // a quote and so end the value early. In this order it's becomes 'it\'s'.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// The keys in the file, apart from libpq's keywords (database here, dbname there). Renaming one
// loses that value from files already written.
constexpr const char *kHost = "host";
constexpr const char *kPort = "port";
constexpr const char *kDatabase = "database";
constexpr const char *kUser = "user";

} // namespace

QString connectionString(const SharedDatabaseChoice &choice)
{
    const std::pair<const char *, const QString *> settings[] = {
        {"host", &choice.host}, {"port", &choice.port}, {"dbname", &choice.database}, {"user", &choice.user}};
    QStringList parts;
    // An empty value is left out, so that libpq's default applies: host db1 and database lab alone
    // give host='db1' dbname='lab'.
    for (const auto &[keyword, value] : settings)
        if (!value->isEmpty())
            parts << QLatin1String(keyword) + QLatin1Char('=') + quoted(*value);
    return parts.join(QLatin1Char(' '));
}

QString rememberedChoiceFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Vialdex/SharedDatabase.ini"));
}

std::optional<SharedDatabaseChoice> rememberedChoice(const QString &file)
{
    if (!QFileInfo::exists(file))
        return std::nullopt;
    const QSettings settings(file, QSettings::IniFormat);
    SharedDatabaseChoice choice{settings.value(QLatin1String(kHost)).toString(),
                                settings.value(QLatin1String(kPort)).toString(),
                                settings.value(QLatin1String(kDatabase)).toString(),
                                settings.value(QLatin1String(kUser)).toString()};
    // A missing key reads as an empty string, so a file without a database counts as no choice.
    if (choice.database.isEmpty())
        return std::nullopt;
    return choice;
}

// QSettings writes a temporary file beside the old one and renames it into
// place, so a failed write leaves the old choice.
bool rememberChoice(const QString &file, const SharedDatabaseChoice &choice)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.clear();
    settings.setValue(QLatin1String(kHost), choice.host);
    settings.setValue(QLatin1String(kPort), choice.port);
    settings.setValue(QLatin1String(kDatabase), choice.database);
    settings.setValue(QLatin1String(kUser), choice.user);
    // Without sync() the write would wait until later, and status() could not yet tell whether it
    // succeeded.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool forgetChoice(const QString &file)
{
    return !QFileInfo::exists(file) || QFile::remove(file);
}

} // namespace vialdex
