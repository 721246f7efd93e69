/*
 * Verifies and makes Ed25519 signatures with OpenSSL, and converts public keys between raw bytes
 * and hexadecimal text. verifyFile checks its inputs, brings the file into memory and leaves the
 * decision to verifyData; signData and publicKeyOfPrivateKey both start from readPrivateKey.
 * OpenSSL objects sit in unique_ptrs that free them on every return path. Failures come back as an
 * empty optional, false or a SignatureCheck value, without OpenSSL's own reason.
 */
#include "signature/Signature.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace vialdex {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

const unsigned char *bytes(QByteArrayView data)
{
    return reinterpret_cast<const unsigned char *>(data.data());
}

// An Ed25519 private key read from PEM text; nothing for any other key.
Pkey readPrivateKey(const QByteArray &pem)
{
    // The BIO reads from pem's own memory without copying it, so pem has to outlive the BIO.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // PEM text may hold a key of another type, such as RSA, that parses without error; the type
    // check turns it away.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<PublicKey> publicKeyFromHex(QStringView hex)
{
    if (hex.size() != 2 * kPublicKeySize)
        return std::nullopt;
    PublicKey key;
    for (qsizetype i = 0; i < kPublicKeySize; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two digits make one byte, the high half first: "a3" gives 10 * 16 + 3 = 163.
        key.bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

QString toHex(const PublicKey &key)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(key.bytes.data()), kPublicKeySize).toHex());
}

bool verifyData(QByteArrayView data, QByteArrayView signature, const PublicKey &key)
{
    if (signature.size() != kSignatureSize)
        return false;
    Pkey pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.bytes.data(), key.bytes.size()));
    MdCtx ctx(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing.
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // OpenSSL can report errors as negative values, so only a result of exactly 1 counts as valid.
    return EVP_DigestVerify(ctx.get(), bytes(signature), static_cast<std::size_t>(signature.size()), bytes(data),
                            static_cast<std::size_t>(data.size())) == 1;
}

SignatureCheck verifyFile(const QString &filePath, QByteArrayView signature, const std::optional<PublicKey> &key)
{
    if (!key)
        return SignatureCheck::NoPublisherKey;
    QFile file(filePath);
    // FileMissing stands for any file that cannot be opened, an unreadable one included.
    if (!file.open(QIODevice::ReadOnly))
        return SignatureCheck::FileMissing;
    if (signature.size() != kSignatureSize)
        return SignatureCheck::SignatureMalformed;
    // Ed25519 signs the message as a whole; mapping the file spares a copy of
    // a large installer in memory.
    const qint64 size = file.size();
    // An empty file is not mapped and is checked as empty data; when mapping fails, the file is
    // read instead. data only points into the mapping or into read, so file and read must live
    // until verifyData returns.
    const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray read = (size > 0 && !mapped) ? file.readAll() : QByteArray();
    const QByteArrayView data = mapped ? QByteArrayView(mapped, size) : QByteArrayView(read);
    return verifyData(data, signature, *key) ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

std::optional<QByteArray> signData(const QByteArray &privateKeyPem, QByteArrayView data)
{
    const Pkey key = readPrivateKey(privateKeyPem);
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    QByteArray signature(kSignatureSize, Qt::Uninitialized);
    // length goes in as the room in the buffer and comes out as the bytes written; anything but 64
    // is rejected.
    auto length = static_cast<std::size_t>(signature.size());
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length, bytes(data),
                       static_cast<std::size_t>(data.size())) != 1
        || length != static_cast<std::size_t>(kSignatureSize))
        return std::nullopt;
    return signature;
}

std::optional<PublicKey> publicKeyOfPrivateKey(const QByteArray &privateKeyPem)
{
    const Pkey key = readPrivateKey(privateKeyPem);
    PublicKey publicKey;
    std::size_t length = publicKey.bytes.size();
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), publicKey.bytes.data(), &length) != 1
        || length != publicKey.bytes.size())
        return std::nullopt;
    return publicKey;
}

} // namespace vialdex
