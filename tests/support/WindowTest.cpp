/*
 * Gives a test class its program folder, its window and the ways to act on them as a user. The
 * window is dropped before its folder is replaced or its database is read, so nothing else holds
 * the file then.
 */
#include "tests/support/WindowTest.h"

#include "app/records/Form1.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace vialdex::test {

void WindowTest::newFolder()
{
    m_form.reset();
    m_folder = std::make_unique<ProgramFolder>();
    m_platform.clear();
}

Form1 &WindowTest::openOn(const std::vector<ChemicalRecord> &records)
{
    m_folder->writeDatabase(records);
    open();
    m_platform.clear();
    return *m_form;
}

Form1 &WindowTest::open()
{
    m_form.reset(); // the file is held for exclusive use: the old window lets go first
    m_form = openForm(*m_folder, m_platform);
    return *m_form;
}

void WindowTest::closeWindow()
{
    m_form.reset();
}

std::vector<ChemicalRecord> WindowTest::storedAfterClosing()
{
    closeWindow();
    return storedRecords(m_folder->databasePath());
}

void trigger(QAction *item)
{
    // A failed check returns from here, so a disabled item is not triggered.
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName() + QStringLiteral(" is disabled")));
    item->trigger();
}

void click(QAbstractButton *button)
{
    QVERIFY2(button->isEnabled(), qPrintable(button->objectName() + QStringLiteral(" is disabled")));
    button->click();
}

bool closeFromFrame(QWidget &window)
{
    QCloseEvent close;
    // Qt marks events from the window system as spontaneous; QWidget::close() sends one without
    // that mark, which lets a window tell the two apart.
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(window.windowHandle(), &close);
    QCoreApplication::processEvents();
    return !window.isVisible();
}

} // namespace vialdex::test
