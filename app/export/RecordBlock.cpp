#include "app/export/RecordBlock.h"

#include "app/export/ExportError.h"
#include "app/export/TargetPath.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vialdex {

const std::array<BlockLine, 19> kBlockLines = {{
    {"Chemical Name :          ", Column::Name},
    {"IUPAC Name :             ", Column::IUPAC},
    {"CAS Registry Number :    ", Column::CAS},
    {"EC Number :              ", Column::EC},
    {"Molecular Formula :      ", Column::MolFormula},
    {"Molecular Weight :       ", Column::MolWeight},
    {"Equivalent Weight :      ", Column::EqWeight},
    {"Solubility :             ", Column::Solubility},
    {"Physical Appearance :    ", Column::Appearance},
    {"Specific Gravity :       ", Column::Spgr},
    {"pH Value :               ", Column::pH},
    {"Melting Point :          ", Column::MP},
    {"Boiling Point :          ", Column::BP},
    {"Purity (Commercial) :    ", Column::Purity},
    {"STP Outline :                    ", Column::STP},
    {"SMILES Code :            ", Column::SMILES},
    {"Link1 Page :    ", Column::Link1},
    {"Link2 Page :      ", Column::Link2},
    {"Special Note :           ", Column::SpecialNote},
}};

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kSeparatorBlanks = 24;
// How much of an existing file is looked at to tell text from binary data.
constexpr qint64 kTextProbeSize = 8192;

// A multi-line box may hold its line breaks as LF; the file holds CR LF
// throughout, so a bare LF gets its CR. Everything else stays as it is.
QByteArray withCrLf(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String(kLineEnd));
    return text.toUtf8();
}

ExportError notARegularFile(const QString &path)
{
    return ExportError(
        QCoreApplication::translate("vialdex::RecordBlock",
                                    "The record was not exported.\n\n\"%1\" is a named pipe, a device or another "
                                    "special file, not a file on disk. A record is added only to a text file.")
            .arg(shownPath(path)));
}

bool isRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// A named pipe or a device is refused before it is opened: opening one to
// write to it may wait for ever for a reader, or do what the device does.
void checkIsNoSpecialFile(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        throw notARegularFile(path);
}

// Opens the file to add to it, created when missing. The open never waits
// (a pipe put in the file's place since the check opens at once or fails),
// and what it opened is checked again. Read access, where the file allows
// it, lets the text check below look at the file. Throws ExportError.
void openForAppending(QFile &file, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    constexpr int kFlags = O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), O_RDWR | kFlags, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_WRONLY | kFlags, 0666);
    if (fd < 0) {
        if (errno == ENXIO) // a pipe that nobody reads
            throw notARegularFile(path);
        throw ExportError(writeFailureMessage(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ExportError(writeFailureMessage(path, file.errorString()));
    }
    if (!isRegularFile(fd))
        throw notARegularFile(path);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// A text file holds no NUL byte; a workbook, a document or a picture does
// near its start. Text appended to one of those would damage it. A file
// that may be written but not read is taken as it is.
void checkIsTextFile(const QFile &file, const QString &path)
{
    QByteArray probe(kTextProbeSize, '\0');
    const ssize_t read = ::pread(file.handle(), probe.data(), static_cast<size_t>(probe.size()), 0);
    if (read <= 0 || !probe.left(read).contains('\0'))
        return;
    throw ExportError(
        QCoreApplication::translate("vialdex::RecordBlock",
                                    "The export failed: the file \"%1\" is not a text file, and adding the "
                                    "record's text would damage it. It was left as it was.")
            .arg(shownPath(path)));
}

} // namespace

QByteArray recordBlock(const ChemicalRecord &shown)
{
    QByteArray block(kSeparatorBlanks, ' ');
    block += kLineEnd;
    for (const BlockLine &line : kBlockLines) {
        block += line.label;
        block += withCrLf(shown[line.column]);
        block += kLineEnd;
    }
    return block;
}

void appendRecordBlock(const QString &path, const ChemicalRecord &shown)
{
    checkTargetPath(path);
    checkIsNoSpecialFile(path);
    QFile file;
    openForAppending(file, path);
    checkIsTextFile(file, path);
    // A block is written whole or not at all: a failed write is cut off again.
    const qint64 sizeBefore = file.size();
    const QByteArray block = recordBlock(shown);
    if (file.write(block) != block.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.resize(sizeBefore);
        throw ExportError(writeFailureMessage(path, reason));
    }
}

} // namespace vialdex
