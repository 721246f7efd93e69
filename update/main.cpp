// Update: ends the running main program and starts the downloaded installer
// once its signature verifies. It shows no window of its own, only a message
// when the installer is refused.
#include "desktop/ProgramIcon.h"
#include "signature/PublisherKey.h"
#include "update/UpdatePlatform.h"
#include "update/UpdateProgram.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString title = QCoreApplication::translate("vialdex::Update", "Update");
    QApplication::setApplicationName(title);
    QApplication::setWindowIcon(vialdex::programWindowIcon());
    const auto platform = vialdex::updatePlatform(title);
    return vialdex::runUpdate(*platform, QCoreApplication::applicationDirPath(), vialdex::publisherKey());
}
