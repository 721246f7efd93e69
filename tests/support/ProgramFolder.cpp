/*
 * Fills a test's temporary program folder with a database, files and tiny GIF pictures, and opens
 * the main window on it. A picture's one colour is its identity: onePixelGif() writes the colour
 * and shownPictureColor() reads it back from the image box, so a test can tell which file is on
 * show.
 */
#include "tests/support/ProgramFolder.h"

#include "app/MainWindow.h"
#include "app/records/Form1.h"
#include "data/DatabaseBuilder.h"
#include "platform/ScriptedPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include <stdexcept>

namespace vialdex::test {

void ProgramFolder::writeDatabase(const std::vector<ChemicalRecord> &records) const
{
    createDatabaseFile(databasePath(), records);
}

QString ProgramFolder::writeFile(const QString &name, const QByteArray &content) const
{
    const QString path = filePath(name);
    // Makes the folders in between, so a name such as "Structures/red.gif" works in an empty
    // folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QString ProgramFolder::writePicture(const QString &name, QColor color) const
{
    return writeFile(name, onePixelGif(color));
}

QStringList ProgramFolder::entries() const
{
    return QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QByteArray onePixelGif(QColor color)
{
    QByteArray gif("GIF89a");
    // The lengths are passed because the data holds zero bytes, at which a plain C string would
    // end.
    gif.append("\x01\x00\x01\x00", 4);                 // one pixel wide and high
    gif.append("\x80\x00\x00", 3);                     // a colour table of two entries
    gif.append(static_cast<char>(color.red()));
    gif.append(static_cast<char>(color.green()));
    gif.append(static_cast<char>(color.blue()));
    gif.append("\x00\x00\x00", 3);
    gif.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // the image, at 0,0
    gif.append("\x02\x02\x44\x01\x00", 5);             // LZW: clear, colour 0, end
    gif.append('\x3B');
    return gif;
}

QColor shownPictureColor(const QLabel *box)
{
    const QPixmap picture = box->pixmap();
    // No picture gives an invalid QColor, which differs from every real colour, black included.
    if (picture.isNull())
        return {};
    return picture.toImage().pixelColor(0, 0);
}

std::unique_ptr<Form1> openForm(const ProgramFolder &folder, ScriptedPlatform &platform)
{
    return openMainWindow(folder.path(), platform);
}

} // namespace vialdex::test
