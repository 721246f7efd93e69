// vialdex-sign: the publisher's tool for the detached signature of an
// installer, and for the public key that the programs are built with.
//
//   vialdex-sign sign PRIVATE_KEY.pem FILE     writes FILE.sig
//   vialdex-sign public-key PRIVATE_KEY.pem    prints the key for VIALDEX_PUBLISHER_KEY
//
// The private key is an Ed25519 key in PEM form:
//   openssl genpkey -algorithm ed25519 -out PRIVATE_KEY.pem
#include "files/ProgramFiles.h"
#include "signature/Signature.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <optional>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "vialdex-sign: %s\n", qPrintable(text));
    return 1;
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

int printPublicKey(const QString &keyPath)
{
    const auto pem = readFile(keyPath);
    if (!pem)
        return fail(QStringLiteral("cannot read %1").arg(keyPath));
    const auto key = vialdex::publicKeyOfPrivateKey(*pem);
    if (!key)
        return fail(QStringLiteral("%1 holds no Ed25519 private key").arg(keyPath));
    std::printf("%s\n", qPrintable(vialdex::toHex(*key)));
    return 0;
}

int signFile(const QString &keyPath, const QString &filePath)
{
    const auto pem = readFile(keyPath);
    if (!pem)
        return fail(QStringLiteral("cannot read %1").arg(keyPath));
    const auto data = readFile(filePath);
    if (!data)
        return fail(QStringLiteral("cannot read %1").arg(filePath));
    const auto signature = vialdex::signData(*pem, *data);
    if (!signature)
        return fail(QStringLiteral("%1 holds no Ed25519 private key").arg(keyPath));
    QSaveFile out(vialdex::signatureFilePath(filePath));
    if (!out.open(QIODevice::WriteOnly) || out.write(*signature) != signature->size() || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("sign") && argc == 4)
        return signFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (command == QLatin1String("public-key") && argc == 3)
        return printPublicKey(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: vialdex-sign sign PRIVATE_KEY.pem FILE\n"
                         "       vialdex-sign public-key PRIVATE_KEY.pem\n");
    return 2;
}
