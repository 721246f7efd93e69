#include "update/SealedInstaller.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vialdex {

namespace {

// Linux's MFD_EXEC (6.3 on): asks for a file in memory that can be
// started, which a system that makes such files unexecutable by default
// honours. Older systems refuse the unknown flag; their files in memory can
// be started anyway.
constexpr unsigned int kExecutable = 0x0010U;

// Not closed when a program is started from it: a script is read by its
// interpreter through the descriptor.
int makeFileInMemory()
{
    const int descriptor = ::memfd_create("VialdexNew", MFD_ALLOW_SEALING | kExecutable);
    if (descriptor >= 0 || errno != EINVAL)
        return descriptor;
    return ::memfd_create("VialdexNew", MFD_ALLOW_SEALING);
}

bool writeAll(int descriptor, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyAll(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer, got))
            return false;
    }
}

// Only a regular file is read: opening does not wait for a writer (a named
// pipe put in the installer's place), and anything else is refused.
int openRegularFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

constexpr int kAllSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

} // namespace

SealedInstaller::SealedInstaller(const QString &path)
{
    const int source = openRegularFile(path);
    if (source < 0)
        return;
    const int copy = makeFileInMemory();
    const bool sealed = copy >= 0 && copyAll(source, copy) && ::fcntl(copy, F_ADD_SEALS, kAllSeals) == 0;
    ::close(source);
    if (!sealed) {
        if (copy >= 0)
            ::close(copy);
        return;
    }
    m_descriptor = copy;
}

SealedInstaller::~SealedInstaller()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

SignatureCheck SealedInstaller::verify(QByteArrayView signature, const std::optional<PublicKey> &key) const
{
    if (!key)
        return SignatureCheck::NoPublisherKey;
    if (!isOpen())
        return SignatureCheck::FileMissing;
    if (signature.size() != kSignatureSize)
        return SignatureCheck::SignatureMalformed;
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        return SignatureCheck::FileMissing;
    const auto size = static_cast<size_t>(status.st_size);
    if (size == 0)
        return verifyData({}, signature, *key) ? SignatureCheck::Valid : SignatureCheck::Invalid;
    void *mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, m_descriptor, 0);
    if (mapped == MAP_FAILED)
        return SignatureCheck::FileMissing;
    const bool valid = verifyData(QByteArrayView(static_cast<const char *>(mapped), qsizetype(size)), signature, *key);
    ::munmap(mapped, size);
    return valid ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

} // namespace vialdex
