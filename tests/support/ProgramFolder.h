#pragma once

#include "tests/support/Files.h"
#include "tests/support/Records.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace vialdex {

class Form1;
class ScriptedPlatform;

namespace test {

// A program folder of its own for one test, removed with the object.
class ProgramFolder {
public:
    ProgramFolder() = default;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString databasePath() const { return filePath(QStringLiteral("Vialdex.mdb")); }

    // Writes Vialdex.mdb holding the records.
    void writeDatabase(const std::vector<ChemicalRecord> &records) const;
    // Writes a file (folders made as needed); returns its path.
    QString writeFile(const QString &name, const QByteArray &content) const;
    // Writes a one-pixel GIF picture of the colour; returns its path.
    QString writePicture(const QString &name, QColor color) const;
    // The names of the entries of the folder, for checking that nothing was
    // created.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
};


// A GIF89a file of one pixel of the colour, written by hand: Qt reads GIF
// but does not write it.
QByteArray onePixelGif(QColor color);

// The colour of the picture that an image box shows; invalid when it shows
// none.
QColor shownPictureColor(const QLabel *box);

// The main window of the program (openMainWindow) on a program folder,
// answering its dialogs from the platform.
std::unique_ptr<Form1> openForm(const ProgramFolder &folder, ScriptedPlatform &platform);

// The control of the window with that objectName, or nullptr.
template<typename T>
T *control(const QWidget &window, const QString &name)
{
    return window.findChild<T *>(name);
}

} // namespace test
} // namespace vialdex
