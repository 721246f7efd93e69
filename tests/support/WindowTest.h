#pragma once

#include "platform/ScriptedPlatform.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/Records.h"

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QAbstractButton;
class QWidget;

namespace vialdex {

class Form1;

namespace test {

// What the tests of the main window share: a program folder of their own
// for each test function, the scripted platform that answers the window's
// dialogs, and the window opened on the folder. A test class derives from it
// and calls newFolder() in its init() and closeWindow() in its cleanup().
class WindowTest : public QObject {
protected:
    ScriptedPlatform m_platform;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<Form1> m_form;

    // A fresh, empty program folder; the platform forgets what it saw.
    void newFolder();
    // The folder's Vialdex.mdb holds the records; the window is opened on
    // the folder and the messages of its start-up are forgotten.
    Form1 &openOn(const std::vector<ChemicalRecord> &records);
    // The window opened on the folder as it is, start-up messages kept.
    Form1 &open();
    void closeWindow();
    // Closes the window, which lets go of the database file, and reads what
    // the file holds.
    std::vector<ChemicalRecord> storedAfterClosing();
};

// Runs a menu item as the user would, which he can only when it is enabled:
// a test that drives a disabled item fails here instead of passing silently.
void trigger(QAction *item);
// Clicks a button likewise.
void click(QAbstractButton *button);
// The close request that the window manager sends when the user clicks the
// close button of the frame. True when the window went away.
bool closeFromFrame(QWidget &window);

// Runs handle on the window of type W once it is up as the modal window.
// It looks again every few milliseconds without waiting in between, so that
// the windows that come up one after another can each have a handler.
template<typename W>
void whenShown(std::function<void(W &)> handle, int triesLeft = 1000)
{
    QTimer::singleShot(triesLeft == 1000 ? 0 : 5, [handle, triesLeft] {
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget()))
            handle(*window);
        else if (triesLeft > 0)
            whenShown<W>(handle, triesLeft - 1);
        else
            qFatal("The window %s did not come up.", W::staticMetaObject.className());
    });
}

} // namespace test
} // namespace vialdex
