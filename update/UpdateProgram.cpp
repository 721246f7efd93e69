#include "UpdateProgram.h"

#include "TerminateApp.h"

#include "records/ProgramFiles.h"

#include "Platform.h"

#include <QFile>

namespace vialdex {

namespace {

QString rejectionText(SignatureCheck check, const QString &installer)
{
    switch (check) {
    case SignatureCheck::NoPublisherKey:
        return QStringLiteral("This copy of Update was built without the publisher's key, so the downloaded update "
                              "cannot be checked. It was not started.");
    case SignatureCheck::FileMissing:
        return QStringLiteral("No downloaded update was found at %1.").arg(installer);
    case SignatureCheck::SignatureMissing:
    case SignatureCheck::SignatureMalformed:
    case SignatureCheck::Invalid:
    case SignatureCheck::Valid:
        break;
    }
    return QStringLiteral("The downloaded update does not bear a valid signature of the publisher. It was not "
                          "started.");
}

void tell(Platform &platform, const QString &text)
{
    platform.showMessage(nullptr, {text, QString(), MessageButtons::Ok, MessageIcon::Critical});
}

bool makeExecutable(const QString &path)
{
    QFile file(path);
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

int runUpdate(Platform &platform, const QString &programFolder, const std::optional<PublicKey> &publisherKey)
{
    TerminateProcessByExeName(programFolder, kMainProgramName);

    const QString installer = installerFilePath(programFolder);
    const SignatureCheck check = verifyFileWithSignatureFile(installer, publisherKey);
    if (check != SignatureCheck::Valid) {
        tell(platform, rejectionText(check, installer));
        return 1;
    }
    if (!makeExecutable(installer) || !platform.startProgram(installer)) {
        tell(platform, QStringLiteral("The downloaded update %1 could not be started.").arg(installer));
        return 1;
    }
    return 0;
}

} // namespace vialdex
