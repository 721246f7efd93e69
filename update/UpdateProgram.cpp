/*
 * Carries one update through to its exit code, stopping with a single message box at the first
 * check or start that fails. The installer's path comes from the program folder and the
 * signature's path from the installer's. The verdict on the sealed copy then selects either a
 * rejection text or the start.
 */
#include "update/UpdateProgram.h"

#include "files/ProgramFiles.h"
#include "platform/Platform.h"
#include "update/SealedInstaller.h"
#include "update/TerminateApp.h"

#include <QCoreApplication>
#include <QFile>

namespace vialdex {

namespace {

QString rejectionText(SignatureCheck check, const QString &installer)
{
    // Valid is listed only to complete the switch, as runUpdate asks for a text on the other
    // verdicts; malformed and invalid signatures share the text below.
    switch (check) {
    case SignatureCheck::NoPublisherKey:
        return QCoreApplication::translate(
            "vialdex::UpdateProgram",
            "This copy of Update was built without the publisher's key, so the downloaded update "
            "cannot be checked. It was not started.");
    case SignatureCheck::FileMissing:
        return QCoreApplication::translate("vialdex::UpdateProgram", "No downloaded update was found at %1.")
            .arg(installer);
    case SignatureCheck::SignatureMalformed:
    case SignatureCheck::Invalid:
    case SignatureCheck::Valid:
        break;
    }
    return QCoreApplication::translate(
        "vialdex::UpdateProgram", "The downloaded update does not bear a valid signature of the publisher. It was not "
                                  "started.");
}

QString notStartedText(const QString &installer)
{
    return QCoreApplication::translate("vialdex::UpdateProgram", "The downloaded update %1 could not be started.")
        .arg(installer);
}

void tell(Platform &platform, const QString &text)
{
    // No parent window, and an empty caption, for which the platform's program title stands in.
    platform.showMessage(nullptr, {text, QString(), MessageButtons::Ok, MessageIcon::Critical});
}

// The detached signature beside the installer; one byte more than a
// signature is enough to tell that it is none. Empty when missing, which
// no key verifies.
QByteArray signatureBeside(const QString &installer)
{
    QFile file(signatureFilePath(installer));
    return file.open(QIODevice::ReadOnly) ? file.read(kSignatureSize + 1) : QByteArray();
}

} // namespace

int runUpdate(Platform &platform, const QString &programFolder, const std::optional<PublicKey> &publisherKey)
{
    // The result is ignored because false also covers the ordinary case that no main program was
    // running.
    TerminateProcessByExeName(programFolder, kMainProgramName);

    const QString installer = installerFilePath(programFolder);
    // Must outlive the start below, which uses its descriptor.
    const SealedInstaller copy(installer);
    const SignatureCheck check = copy.verify(signatureBeside(installer), publisherKey);
    if (check != SignatureCheck::Valid) {
        tell(platform, rejectionText(check, installer));
        return 1;
    }
    if (!platform.startProgramFromDescriptor(copy.descriptor(), installer)) {
        tell(platform, notStartedText(installer));
        return 1;
    }
    return 0;
}

} // namespace vialdex
