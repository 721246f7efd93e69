#pragma once

#include "signature/Signature.h"

#include <QString>

#include <optional>

namespace vialdex {

// The downloaded installer as Update checks and starts it: its bytes are
// read once, from one opening of the file, into a file in memory that is
// then sealed, so that neither this program nor any other can change it any
// more. The signature is checked on that copy and the copy is what starts:
// a file put in the installer's place after it was read never runs.
class SealedInstaller {
public:
    // Copies the regular file at path; the copy is not open when the file
    // is missing or cannot be read or copied.
    explicit SealedInstaller(const QString &path);
    ~SealedInstaller();
    SealedInstaller(const SealedInstaller &) = delete;
    SealedInstaller &operator=(const SealedInstaller &) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // The sealed copy, for starting it.
    int descriptor() const { return m_descriptor; }

    // The copy checked against a detached signature.
    SignatureCheck verify(QByteArrayView signature, const std::optional<PublicKey> &key) const;

private:
    int m_descriptor = -1;
};

} // namespace vialdex
