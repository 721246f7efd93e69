#pragma once

#include "signature/Signature.h"

#include <QFile>

namespace vialdex::test {

// The tests' key pair (tests/keys), which signs the tests' installers and
// nothing else.
inline QByteArray testPrivateKey()
{
    QFile file(QStringLiteral(VIALDEX_TEST_KEY_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline PublicKey testPublicKey()
{
    return publicKeyFromHex(QStringLiteral(VIALDEX_TEST_PUBLIC_KEY)).value();
}

inline QByteArray testSignature(const QByteArray &data)
{
    return signData(testPrivateKey(), data).value();
}

} // namespace vialdex::test
