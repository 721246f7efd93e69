// VialdexVersion: the main program, a desktop database of chemicals.
#include "app/MainWindow.h"
#include "app/records/Captions.h"
#include "app/records/Form1.h"
#include "app/records/RecordsFolder.h"
#include "app/sharedwindow/SharedDatabaseCommands.h"
#include "app/update/InstalledBuild.h"
#include "desktop/ProgramIcon.h"
#include "files/ProgramFiles.h"
#include "platform/QtPlatform.h"
#include "translation/ProgramTranslation.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

namespace {

// With VIALDEX_SCREENSHOT=<file.png> in the environment the program saves a
// picture of its main window as soon as the window is first on screen, and
// ends.
class ScreenshotOnExpose : public QObject {
public:
    ScreenshotOnExpose(vialdex::Form1 &form, QString file) : QObject(&form), m_form(form), m_file(std::move(file))
    {
        form.windowHandle()->installEventFilter(this);
        if (form.windowHandle()->isExposed()) // a start-up message box let it be shown already
            takeOnce();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && m_form.windowHandle()->isExposed())
            takeOnce();
        return QObject::eventFilter(watched, e);
    }

private:
    // Once the events that the exposure set off have been handled.
    void takeOnce()
    {
        if (m_taken)
            return;
        m_taken = true;
        QTimer::singleShot(0, this, [this] {
            m_form.grab().save(m_file);
            QApplication::quit();
        });
    }

    vialdex::Form1 &m_form;
    QString m_file;
    bool m_taken = false;
};

// `--shared CONNINFO` opens a shared database in place of the file, for a
// launcher that an administrator sets up; without it, the shared database
// that the user chose last, if any; else the file (empty).
QString sharedDatabaseToOpen(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--shared"));
    if (at >= 0 && at + 1 < arguments.size())
        return arguments.at(at + 1);
    return vialdex::rememberedSharedDatabase();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(vialdex::kMainProgramName);
    QApplication::setWindowIcon(vialdex::programWindowIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vialdex.Vialdex"));
    const QString programFolder = QCoreApplication::applicationDirPath();
    vialdex::installProgramTranslation(programFolder);

    // Message boxes without a caption of their own show the program's name;
    // its progress windows are Vialdex's.
    vialdex::QtPlatform platform(QApplication::applicationName(), vialdex::kVialdexCaption);
    // An installed program folder cannot be written, and a package's is the
    // package manager's: the records then live in the user's data folder.
    const auto keep = vialdex::installedByPackage() ? vialdex::ProgramFolderRecords::Never
                                                    : vialdex::ProgramFolderRecords::WhenWritable;
    const auto form = vialdex::openMainWindow(
        programFolder, vialdex::chooseRecordsFolder(programFolder, vialdex::userDataFolder(), keep), platform,
        sharedDatabaseToOpen(QCoreApplication::arguments()));
    // The program ends when its main window closes, also when the window was
    // hidden (the hand-over to Update closes it from behind the download
    // window), and only then; the windows still open close with it.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(form.get(), &vialdex::Form1::closed, &app, &QCoreApplication::quit);
    const QString screenshot = qEnvironmentVariable("VIALDEX_SCREENSHOT");
    if (!screenshot.isEmpty())
        new ScreenshotOnExpose(*form, screenshot);
    return app.exec();
}
