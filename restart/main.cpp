// Restart: starts the main program again after it has ended itself (after a
// backup or a change of database file), and ends. It shows no window.
#include "desktop/ProgramIcon.h"
#include "platform/QtPlatform.h"
#include "restart/RestartProgram.h"
#include "translation/ProgramTranslation.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Restart"));
    vialdex::installProgramTranslation(QCoreApplication::applicationDirPath());
    const QString title = QCoreApplication::translate("vialdex::Restart", "Restart"); // the caption of its messages
    QApplication::setWindowIcon(vialdex::programWindowIcon());
    vialdex::QtPlatform platform(title);
    return vialdex::restartMainProgram(platform, QCoreApplication::applicationDirPath());
}
