// Restart: starts the main program again after it has ended itself (after a
// backup or a change of database file), and ends. It shows no window.
#include "desktop/ProgramIcon.h"
#include "platform/QtPlatform.h"
#include "restart/RestartProgram.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString title = QCoreApplication::translate("vialdex::Restart", "Restart");
    QApplication::setApplicationName(title);
    QApplication::setWindowIcon(vialdex::programWindowIcon());
    vialdex::QtPlatform platform(title);
    return vialdex::restartMainProgram(platform, QCoreApplication::applicationDirPath());
}
