#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace vialdex {

// Installers are signed by their publisher with Ed25519. The signature is
// detached: the raw 64 bytes of the signature over the whole file, kept in a
// file of its own beside it.
constexpr qsizetype kPublicKeySize = 32;
constexpr qsizetype kSignatureSize = 64;

// The raw 32 bytes of an Ed25519 public key.
struct PublicKey {
    std::array<unsigned char, kPublicKeySize> bytes{};
    friend bool operator==(const PublicKey &, const PublicKey &) = default;
};

// A key written as 64 hexadecimal digits; nothing for any other text.
std::optional<PublicKey> publicKeyFromHex(QStringView hex);
QString toHex(const PublicKey &key);

enum class SignatureCheck {
    Valid,
    NoPublisherKey,     // this build was made without a publisher key
    FileMissing,
    SignatureMalformed, // not 64 bytes
    Invalid,            // the file or the signature was changed, or another key signed it
};

// Checks the file against a signature held in memory.
SignatureCheck verifyFile(const QString &filePath, QByteArrayView signature, const std::optional<PublicKey> &key);
bool verifyData(QByteArrayView data, QByteArrayView signature, const PublicKey &key);

// Signing, for the publisher's tool and the tests. privateKeyPem is an
// Ed25519 private key in PEM form (as "openssl genpkey -algorithm ed25519"
// writes it). Nothing when the key cannot be read.
std::optional<QByteArray> signData(const QByteArray &privateKeyPem, QByteArrayView data);
std::optional<PublicKey> publicKeyOfPrivateKey(const QByteArray &privateKeyPem);

} // namespace vialdex
