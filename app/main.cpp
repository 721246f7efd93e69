// VialdexVersion: the main program, a desktop database of chemicals.
#include "records/Form1.h"

#include "QtPlatform.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

namespace {

// With VIALDEX_SCREENSHOT=<file.png> in the environment the program saves a
// picture of its main window once it is up, and ends.
void saveScreenshotAndQuit(vialdex::Form1 &form, const QString &file)
{
    QTimer::singleShot(500, &form, [&form, file] {
        form.grab().save(file);
        QApplication::quit();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VialdexVersion"));

    vialdex::QtPlatform platform(QApplication::applicationName());
    vialdex::Form1 form(QCoreApplication::applicationDirPath(), platform);
    form.show();

    const QString screenshot = qEnvironmentVariable("VIALDEX_SCREENSHOT");
    if (!screenshot.isEmpty())
        saveScreenshotAndQuit(form, screenshot);
    return app.exec();
}
