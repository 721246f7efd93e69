// Update: ends the running main program and starts the downloaded installer
// once its signature verifies. It shows no window of its own, only a message
// when the installer is refused.
#include "desktop/ProgramIcon.h"
#include "signature/PublisherKey.h"
#include "update/UpdatePlatform.h"
#include "update/UpdateProgram.h"
#include "translation/ProgramTranslation.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Update"));
    vialdex::installProgramTranslation(QCoreApplication::applicationDirPath());
    const QString title = QCoreApplication::translate("vialdex::Update", "Update"); // the caption of its messages
    QApplication::setWindowIcon(vialdex::programWindowIcon());
    const auto platform = vialdex::updatePlatform(title);
    return vialdex::runUpdate(*platform, QCoreApplication::applicationDirPath(), vialdex::publisherKey());
}
