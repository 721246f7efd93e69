// Writes the program's icon as PNG files for the desktop's icon theme:
//   make_icon_pngs FOLDER SIZE...
// gives FOLDER/SIZExSIZE/apps/org.vialdex.Vialdex.png for each size.
#include "desktop/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: make_icon_pngs FOLDER SIZE...\n");
        return 2;
    }
    const QDir theme(arguments.at(1));
    // The first two arguments are the program and the folder, so the sizes begin at index 2. They
    // are handled in order, and the first failure ends the run with the earlier pictures left in
    // place.
    for (const QString &sizeText : arguments.mid(2)) {
        bool isNumber = false;
        const int size = sizeText.toInt(&isNumber);
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        // The tests run from left to right: "abc" fails before mkpath is reached, so no folder is
        // made for it, while a folder that exists already passes.
        if (!isNumber || size <= 0 || !theme.mkpath(folder)) {
            std::fprintf(stderr, "make_icon_pngs: cannot make the %s size\n", qPrintable(sizeText));
            return 1;
        }
        const QString file = theme.filePath(folder + QStringLiteral("/org.vialdex.Vialdex.png"));
        if (!vialdex::programIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "make_icon_pngs: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
