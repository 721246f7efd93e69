/*
 * Stores picture bytes under a file name made from a chemical's name. saveStructurePicture makes
 * the folder, then goes through numbered names until one already holds the same bytes or
 * writeAsNewFile puts them there. A false from writeAsNewFile means the name was taken and leads
 * on to the next number; its other failures end in cannotSave, which throws.
 */
#include "app/chemistry/StructureFiles.h"

#include "files/DurableFile.h"
#include "files/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vialdex::chemistry {

namespace {

constexpr qsizetype kLongestBaseName = 60;
constexpr int kMostNumberedNames = 1000;

[[noreturn]] void cannotSave(const QString &why) { throw std::runtime_error(why.toStdString()); }

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool holdsBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The sizes are compared first, so a file of another length is told apart without being read.
    return file.size() == bytes.size() && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

// Writes the bytes to a temporary file in the folder and renames it to
// path; false when path was taken in the meantime.
bool writeAsNewFile(const QDir &folder, const QString &path, const QByteArray &bytes)
{
    QTemporaryFile pending(folder.filePath(QStringLiteral(".structure-XXXXXX")));
    if (!pending.open())
        cannotSave(QStringLiteral("%1 cannot be written: %2").arg(folder.path(), pending.errorString()));
    if (pending.write(bytes) != bytes.size() || !pending.flush())
        cannotSave(QStringLiteral("%1 cannot be written: %2").arg(pending.fileName(), pending.errorString()));
    // A temporary file is the owner's alone; a picture is read like any other.
    pending.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                           | QFile::ReadGroup | QFile::ReadOther);
    // The flush above has emptied Qt's own buffer into the handle; syncing before that would miss
    // bytes.
    if (!syncFile(pending.handle()))
        cannotSave(QStringLiteral("%1 cannot be written: %2").arg(pending.fileName(), systemReason()));
    pending.close();
    if (moveIntoPlace(pending.fileName(), path, Existing::Keep)) {
        // Auto-removal stays on up to here, so a throw or a taken name leaves no temporary file
        // behind.
        pending.setAutoRemove(false);
        return true;
    }
    // errno must still be the one left by moveIntoPlace: put no other call between the two.
    if (errno == EEXIST)
        return false;
    cannotSave(QStringLiteral("%1 cannot be written: %2").arg(path, systemReason()));
}

} // namespace

QString structureBaseName(const QString &chemicalName)
{
    static const QRegularExpression notLetterOrDigit(QStringLiteral("[^a-z0-9]+"));
    QString ascii;
    // Compatibility decomposition splits accents from their letters and turns subscripts into
    // plain digits, so "H₂O" gives "h2o"; what is still not ASCII is dropped.
    for (const QChar c : chemicalName.normalized(QString::NormalizationForm_KD))
        if (c.unicode() < 128)
            ascii += c.toLower();
    // Cut before the underscores are trimmed, since the cut itself can leave one at the end.
    // "(+)-Limonene" becomes "_limonene" here and "limonene" below.
    QString base = ascii.replace(notLetterOrDigit, QStringLiteral("_")).left(kLongestBaseName);
    while (base.startsWith(QLatin1Char('_')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('_')))
        base.chop(1);
    return base.isEmpty() ? QStringLiteral("structure") : base;
}

QString saveStructurePicture(const QString &programFolder, const QString &chemicalName, const QByteArray &gif)
{
    const QDir program(programFolder);
    if (!program.mkpath(kStructuresFolderName))
        cannotSave(QCoreApplication::translate("vialdex::StructureFiles", "The folder %1 cannot be made.")
                       .arg(program.filePath(kStructuresFolderName)));
    const QDir folder(program.filePath(kStructuresFolderName));
    const QString base = structureBaseName(chemicalName);
    for (int n = 1; n <= kMostNumberedNames; ++n) {
        // The first try has no number: "benzene.gif", then "benzene_2.gif". The base holds no
        // percent sign, so the second arg() finds only its own marker.
        const QString name = (n == 1 ? base : QStringLiteral("%1_%2").arg(base).arg(n)) + QStringLiteral(".gif");
        const QString path = folder.filePath(name);
        const bool taken = QFileInfo::exists(path);
        if ((taken && holdsBytes(path, gif)) || (!taken && writeAsNewFile(folder, path, gif)))
            return kStructuresFolderName + QLatin1Char('/') + name;
    }
    cannotSave(QStringLiteral("%1 holds %2 pictures named after %3 already.")
                   .arg(folder.path())
                   .arg(kMostNumberedNames)
                   .arg(base));
}

} // namespace vialdex::chemistry
