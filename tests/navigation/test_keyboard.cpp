// The keyboard: every shortcut of the main window in each window mode,
// driven with real key events on the shown window, and the typing filters of
// the name, weight, registry-number and search boxes.
#include "app/navigation/InputFilters.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// What the window shows, from which the command a key ran can be told.
struct Look {
    QString modeLabel, orderLabel, caption, position;
    std::size_t messages = 0, openDialogs = 0, printDialogs = 0, addresses = 0;
    bool visible = true;
};

QString shownOf(std::initializer_list<QLabel *> labels)
{
    for (QLabel *label : labels)
        if (!label->isHidden())
            return label->objectName();
    return {};
}

Look lookOf(const Form1 &form, const ScriptedPlatform &platform)
{
    const Form1::Controls &ui = form.ui;
    return {shownOf({ui.Label10, ui.Label9, ui.Label17}), shownOf({ui.Label18, ui.Label19, ui.Label20}),
            form.windowTitle(), ui.record2label->text(), platform.messages.size(), platform.openDialogs.size(),
            static_cast<std::size_t>(platform.printDialogs), platform.openedAddresses.size(), form.isVisible()};
}

// The command whose mark the key left, by the menu item's name; "none".
QString commandSeen(const Look &before, const Look &after, const ScriptedPlatform &platform)
{
    if (!after.visible && before.visible)
        return QStringLiteral("mnuExit");
    if (after.printDialogs > before.printDialogs)
        return QStringLiteral("mnuPrint");
    if (after.addresses > before.addresses) {
        const QString address = platform.openedAddresses.back().toString();
        return address.contains(QLatin1String("/search?")) ? QStringLiteral("mnuGoogle")
               : address.contains(QLatin1String("link1"))  ? QStringLiteral("mnuLink1")
                                                           : QStringLiteral("mnuLink2");
    }
    if (after.messages > before.messages) {
        const QString caption = platform.messages.back().caption;
        if (caption == QLatin1String("Delete Current Record"))
            return QStringLiteral("mnuDelete");
        if (caption == QLatin1String("Backup and Restart Vialdex"))
            return QStringLiteral("mnuBackup");
        return QStringLiteral("message: ") + caption;
    }
    if (after.openDialogs > before.openDialogs)
        return platform.openDialogs.back().title == QLatin1String("Select Database Backup File")
                   ? QStringLiteral("mnuSelectBackup")
                   : QStringLiteral("dialog: ") + platform.openDialogs.back().title;
    if (after.modeLabel != before.modeLabel)
        return after.modeLabel == QLatin1String("Label9")    ? QStringLiteral("mnuEdit")
               : after.modeLabel == QLatin1String("Label17") ? QStringLiteral("mnuNew")
                                                             : QStringLiteral("mnuUpdate");
    if (after.orderLabel != before.orderLabel)
        return after.orderLabel == QLatin1String("Label19") ? QStringLiteral("mnuSortAZ") : QStringLiteral("mnuSortZA");
    if (after.caption == QLatin1String("Vialdex - First Record") && before.caption != after.caption)
        return QStringLiteral("mnuFirst");
    if (after.caption == QLatin1String("Vialdex - Last Record") && before.caption != after.caption)
        return QStringLiteral("mnuLast");
    if (after.position.toInt() == before.position.toInt() + 1)
        return QStringLiteral("mnuNext");
    if (after.position.toInt() == before.position.toInt() - 1)
        return QStringLiteral("mnuPrevious");
    return QStringLiteral("none");
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// The X key code of a key of the main keyboard row, as an X11 desktop
// reports it: with Shift, Qt names the key 3 by its character "#".
quint32 nativeCode(int key)
{
    return key == Qt::Key_NumberSign ? 12 : 0;
}

// A key as the desktop delivers it, with the character it types.
void pressKey(QWidget *receiver, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, nativeCode(key), 0, 0, text);
    QApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, nativeCode(key), 0, 0, text);
    QApplication::sendEvent(receiver, &release);
}

// Types the text as the keyboard would, one key a character, non-ASCII
// letters included.
void typeText(QWidget *receiver, const QString &text)
{
    for (QChar c : text)
        pressKey(receiver,
                 c.isLetterOrNumber() && c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), kNone,
                 QString(c));
}

} // namespace

class TestKeyboard : public WindowTest {
    Q_OBJECT

    Form1 &openOnThreeRecords()
    {
        m_folder->writeFile(QStringLiteral("sc-folder.txt"),
                            m_folder->filePath(QStringLiteral("BackupVialdex")).toUtf8() + "\r\n");
        const auto linked = [](const QString &name) {
            return record(name, {{Column::Link1, QStringLiteral("https://link1.example/") + name},
                                 {Column::Link2, QStringLiteral("https://link2.example/") + name}});
        };
        Form1 &form = openOn({linked(QStringLiteral("ACETONE")), linked(QStringLiteral("BENZENE")),
                              linked(QStringLiteral("CHLOROFORM"))});
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the window did not become active");
        click(form.ui.nextbtn); // on the second record, so that both directions move
        return form;
    }

private slots:
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("mode");  // the menu item that sets it up, or "" for Normal
        QTest::addColumn<QString>("focus"); // the box the user is in
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text"); // the character the key types
        QTest::addColumn<QString>("command");

        const int ctrl = int(kCtrl);
        const int none = int(kNone);
        // Normal mode, keys of the table in turn.
        QTest::newRow("Ctrl+E edits") << "" << "nametxt" << int(Qt::Key_E) << ctrl << "\x05" << "mnuEdit";
        QTest::newRow("Ctrl+N adds") << "" << "nametxt" << int(Qt::Key_N) << ctrl << "\x0e" << "mnuNew";
        QTest::newRow("Ctrl+D deletes") << "" << "nametxt" << int(Qt::Key_D) << ctrl << "\x04" << "mnuDelete";
        QTest::newRow("Ctrl+A sorts A-Z") << "" << "nametxt" << int(Qt::Key_A) << ctrl << "\x01" << "mnuSortAZ";
        QTest::newRow("Ctrl+Z sorts Z-A") << "" << "nametxt" << int(Qt::Key_Z) << ctrl << "\x1a" << "mnuSortZA";
        QTest::newRow("Ctrl+B backs up") << "" << "nametxt" << int(Qt::Key_B) << ctrl << "\x02" << "mnuBackup";
        QTest::newRow("Ctrl+F selects a database") << ""
                                                   << "nametxt" << int(Qt::Key_F) << ctrl << "\x06"
                                                   << "mnuSelectBackup";
        QTest::newRow("Up goes first") << "" << "nametxt" << int(Qt::Key_Up) << none << "" << "mnuFirst";
        QTest::newRow("Down goes last") << "" << "nametxt" << int(Qt::Key_Down) << none << "" << "mnuLast";
        QTest::newRow("Right goes next") << "" << "nametxt" << int(Qt::Key_Right) << none << "" << "mnuNext";
        QTest::newRow("Left goes back") << "" << "nametxt" << int(Qt::Key_Left) << none << "" << "mnuPrevious";
        QTest::newRow("Ctrl+P prints") << "" << "nametxt" << int(Qt::Key_P) << ctrl << "\x10" << "mnuPrint";
        QTest::newRow("1 opens link 1") << "" << "nametxt" << int(Qt::Key_1) << none << "1" << "mnuLink1";
        QTest::newRow("2 opens link 2") << "" << "nametxt" << int(Qt::Key_2) << none << "2" << "mnuLink2";
        QTest::newRow("3 searches the web") << "" << "nametxt" << int(Qt::Key_3) << none << "3" << "mnuGoogle";
        QTest::newRow("Shift+3, named by its character") << "" << "nametxt" << int(Qt::Key_NumberSign)
                                                         << int(Qt::ShiftModifier) << "#" << "mnuGoogle";
        QTest::newRow("1 of the number pad") << ""
                                             << "nametxt" << int(Qt::Key_1) << int(Qt::KeypadModifier) << "1"
                                             << "none";
        QTest::newRow("Esc exits") << "" << "nametxt" << int(Qt::Key_Escape) << none << "\x1b" << "mnuExit";
        QTest::newRow("Shift+Up goes first") << ""
                                             << "nametxt" << int(Qt::Key_Up) << int(Qt::ShiftModifier) << ""
                                             << "mnuFirst";
        // Not shortcuts.
        QTest::newRow("Ctrl+Shift+E") << ""
                                      << "nametxt" << int(Qt::Key_E) << int(kCtrl | Qt::ShiftModifier) << "\x05"
                                      << "none";
        QTest::newRow("Alt+E") << "" << "nametxt" << int(Qt::Key_E) << int(Qt::AltModifier) << "e" << "none";
        QTest::newRow("E alone") << "" << "nametxt" << int(Qt::Key_E) << none << "e" << "none";
        QTest::newRow("Ctrl+O opens nothing") << "" << "nametxt" << int(Qt::Key_O) << ctrl << "\x0f" << "none";
        QTest::newRow("Ctrl+U in Normal") << "" << "nametxt" << int(Qt::Key_U) << ctrl << "\x15" << "none";
        // The editing modes: Ctrl+U alone.
        QTest::newRow("Edit Data, Ctrl+U saves") << "mnuEdit"
                                                 << "nametxt" << int(Qt::Key_U) << ctrl << "\x15"
                                                 << "mnuUpdate";
        QTest::newRow("New Data, Ctrl+U saves") << "mnuNew"
                                                << "nametxt" << int(Qt::Key_U) << ctrl << "\x15"
                                                << "mnuUpdate";
        QTest::newRow("Edit Data, Ctrl+E") << "mnuEdit" << "nametxt" << int(Qt::Key_E) << ctrl << "\x05" << "none";
        QTest::newRow("Edit Data, Right") << "mnuEdit" << "nametxt" << int(Qt::Key_Right) << none << "" << "none";
        QTest::newRow("New Data, Up") << "mnuNew" << "nametxt" << int(Qt::Key_Up) << none << "" << "none";
        QTest::newRow("New Data, Ctrl+D") << "mnuNew" << "nametxt" << int(Qt::Key_D) << ctrl << "\x04" << "none";
        QTest::newRow("Edit Data, Esc") << "mnuEdit" << "nametxt" << int(Qt::Key_Escape) << none << "\x1b" << "none";
        QTest::newRow("Edit Data, 1") << "mnuEdit" << "nametxt" << int(Qt::Key_1) << none << "1" << "none";
        // Typing into the search box.
        QTest::newRow("search box, Right while empty") << ""
                                                       << "searchtxt" << int(Qt::Key_Right) << none << ""
                                                       << "mnuNext";
        QTest::newRow("search box, Left while empty") << ""
                                                      << "searchtxt" << int(Qt::Key_Left) << none << ""
                                                      << "mnuPrevious";
        QTest::newRow("search box, Up while empty") << "" << "searchtxt" << int(Qt::Key_Up) << none << "" << "mnuFirst";
        QTest::newRow("search box, Down while empty") << ""
                                                      << "searchtxt" << int(Qt::Key_Down) << none << ""
                                                      << "mnuLast";
        QTest::newRow("search box, Ctrl+A") << "" << "searchtxt" << int(Qt::Key_A) << ctrl << "\x01" << "mnuSortAZ";
        QTest::newRow("search box, a typed 1") << "" << "searchtxt" << int(Qt::Key_1) << none << "1" << "none";
        QTest::newRow("search box, Shift+2") << ""
                                             << "searchtxt" << int(Qt::Key_2) << int(Qt::ShiftModifier) << "@"
                                             << "mnuLink2";
    }

    // Each key on the shown window, through the application as the desktop
    // sends it: the command that ran (or none), and the box still got the
    // key.
    void shortcuts()
    {
        QFETCH(QString, mode);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, command);

        Form1 &form = openOnThreeRecords();
        if (!mode.isEmpty())
            trigger(control<QAction>(form, mode));
        if (mode == QLatin1String("mnuNew"))
            QTest::keyClicks(form.ui.nametxt, QStringLiteral("NEW"));
        auto *box = control<QWidget>(form, focus);
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        m_platform.clear();

        const Look before = lookOf(form, m_platform);
        pressKey(box, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(commandSeen(before, lookOf(form, m_platform), m_platform), command);
    }

    void keysThatBelongToTheSearchBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    // The arrow keys belong to a search box that holds text: they move in
    // it instead of moving to another record, which would empty the box.
    void keysThatBelongToTheSearchBox()
    {
        QFETCH(int, key);
        Form1 &form = openOnThreeRecords();
        form.ui.searchtxt->setFocus();
        QTest::keyClicks(form.ui.searchtxt, QStringLiteral("64-17"));
        QCOMPARE(form.ui.searchtxt->text(), QStringLiteral("64-17"));
        m_platform.clear();
        const Look before = lookOf(form, m_platform);
        pressKey(form.ui.searchtxt, key, kNone);
        QCOMPARE(commandSeen(before, lookOf(form, m_platform), m_platform), QStringLiteral("none"));
        QCOMPARE(form.ui.searchtxt->text(), QStringLiteral("64-17")); // not cleared by a navigation
    }

    // The menu items are disabled without a backup folder; their keys still
    // reach the commands, which say where to choose one and do nothing else.
    void backupKeysWithoutABackupFolder()
    {
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(!form.ui.mnuBackup->isEnabled());
        form.ui.nametxt->setFocus();
        for (int key : {int(Qt::Key_B), int(Qt::Key_F)}) {
            m_platform.clear();
            pressKey(form.ui.nametxt, key, kCtrl);
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyMessage(m_platform.messages.front(),
                          QStringLiteral("No backup folder is chosen yet. Choose one first in Tools > Options."),
                          kVialdexCaption, MessageButtons::Ok, MessageIcon::Exclamation);
            QVERIFY(m_platform.openDialogs.empty());
            QVERIFY(form.Data1().hasRecordset());
        }
    }

    void oneCommandForEachKeyPress_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("confirm"); // Yes to the first question, else its default answer
        QTest::addColumn<QStringList>("shown"); // the captions of the boxes, the titles of the dialogs
        QTest::addColumn<int>("recordsLeft");

        const int ctrl = int(kCtrl);
        const QStringList deleted{QStringLiteral("Delete Current Record"), QStringLiteral("Record Delete Message")};
        const QStringList noLink{kVialdexCaption};
        // The option button has the focus at start-up; the record boxes are
        // locked in the Normal mode; digits typed into the search box are no
        // shortcuts without Shift.
        for (const char *focus : {"nameoptbtn", "nametxt", "searchtxt"}) {
            const bool searchBox = qstrcmp(focus, "searchtxt") == 0;
            const int digit = searchBox ? int(Qt::ShiftModifier) : int(kNone);
            QTest::addRow("%s, Ctrl+D", focus) << focus << int(Qt::Key_D) << ctrl << "\x04" << true << deleted << 2;
            QTest::addRow("%s, Ctrl+P", focus) << focus << int(Qt::Key_P) << ctrl << "\x10" << false
                                               << QStringList{QStringLiteral("print dialog")} << 3;
            QTest::addRow("%s, Ctrl+B", focus) << focus << int(Qt::Key_B) << ctrl << "\x02" << false
                                               << QStringList{QStringLiteral("Backup and Restart Vialdex")} << 3;
            QTest::addRow("%s, Ctrl+F", focus) << focus << int(Qt::Key_F) << ctrl << "\x06" << false
                                               << QStringList{QStringLiteral("Select Database Backup File")} << 3;
            QTest::addRow("%s, 1", focus) << focus << int(Qt::Key_1) << digit << (searchBox ? "!" : "1") << false
                                          << noLink << 3;
            QTest::addRow("%s, 2", focus) << focus << int(Qt::Key_2) << digit << (searchBox ? "@" : "2") << false
                                          << noLink << 3;
        }
    }

    // A real box or dialog takes the focus from the main window, and under
    // a window manager the window is active again only a while after the
    // box has closed: the key that opened the box goes on its way up to the
    // window meanwhile. It runs its command once all the same.
    void oneCommandForEachKeyPress()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, confirm);
        QFETCH(QStringList, shown);
        QFETCH(int, recordsLeft);

        m_folder->writeFile(QStringLiteral("sc-folder.txt"),
                            m_folder->filePath(QStringLiteral("BackupVialdex")).toUtf8() + "\r\n");
        Form1 &form = openOn({record(QStringLiteral("ACETONE")), record(QStringLiteral("BENZENE")),
                              record(QStringLiteral("CHLOROFORM"))});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *box = control<QWidget>(form, focus);
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        auto onScreen = std::make_shared<QWidget>(); // the box or dialog as the desktop shows it
        m_platform.whileShown = [onScreen] {
            onScreen->show();
            onScreen->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(onScreen.get()));
        };
        if (confirm)
            m_platform.answerMessage(MessageResult::Yes);

        pressKey(box, key, Qt::KeyboardModifiers(modifiers), text);
        QStringList seen;
        for (const MessageBoxRequest &message : m_platform.messages)
            seen << message.caption;
        seen << QStringList(m_platform.printDialogs, QStringLiteral("print dialog"));
        for (const FileDialogRequest &dialog : m_platform.openDialogs)
            seen << dialog.title;
        QCOMPARE(seen, shown);
        QCOMPARE(int(storedAfterClosing().size()), recordsLeft);
    }

    // The same key again, built at the same place with the same contents,
    // is a new key press, also when the search box kept the first one and
    // the second goes to the window that has lost the focus since.
    void theSameKeyPressedAgainRunsAgain()
    {
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ui.searchtxt->setFocus();
        for (QWidget *receiver : {static_cast<QWidget *>(form.ui.searchtxt), static_cast<QWidget *>(&form)}) {
            pressKey(receiver, Qt::Key_1, Qt::ShiftModifier, QStringLiteral("!"));
            form.ui.searchtxt->clearFocus();
        }
        QCOMPARE(m_platform.messages.size(), std::size_t(2)); // "Website URL not found" each time
        QCOMPARE(form.ui.searchtxt->text(), QStringLiteral("!"));
    }

    void typingFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("composed"); // by an input method (dead keys, compose), else key by key
        QTest::newRow("name in capitals") << "nametxt" << "sodium chloride 0.9%" << "SODIUM CHLORIDE 0.9%" << false;
        QTest::newRow("name, accented letters")
            << "nametxt" << QString::fromUtf8("äthyl-β") << QString::fromUtf8("ÄTHYL-Β") << false;
        QTest::newRow("name, no capital form")
            << "nametxt" << QString::fromUtf8("ß") << QString::fromUtf8("ß") << false;
        QTest::newRow("weight, decimal") << "mwttxt" << "58.44" << "58.44" << false;
        QTest::newRow("weight, minus and letters") << "mwttxt" << "-12a.5g" << "12.5" << false;
        QTest::newRow("equivalent weight, slash") << "eqwttxt" << "98/2" << "98/2" << false;
        QTest::newRow("CAS number") << "CAStxt" << "7647-14-5" << "7647-14-5" << false;
        QTest::newRow("CAS, letters dropped") << "CAStxt" << "CAS 64-17-5" << "64-17-5" << false;
        QTest::newRow("EC number") << "ECtxt" << "231-598-3" << "231-598-3" << false;
        QTest::newRow("search box takes anything") << "searchtxt" << "abc 12-x" << "abc 12-x" << false;
        QTest::newRow("name, composed") << "nametxt" << QString::fromUtf8("éthanol") << QString::fromUtf8("ÉTHANOL")
                                        << true;
        QTest::newRow("weight, composed") << "mwttxt" << QString::fromUtf8("4²6.07") << "46.07" << true;
    }
    void typingFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, composed);
        Form1 &form = openOnThreeRecords();
        trigger(form.ui.mnuNew);
        QWidget *field = control<QWidget>(form, box);
        field->setFocus();
        if (composed) {
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(field, &commit);
        } else {
            typeText(field, typed);
        }
        QCOMPARE(boxText(field), shown);
    }

    void backspaceWorksInTheNumberBoxes()
    {
        Form1 &form = openOnThreeRecords();
        trigger(form.ui.mnuNew);
        QTest::keyClicks(form.ui.mwttxt, QStringLiteral("58.445"));
        pressKey(form.ui.mwttxt, Qt::Key_Backspace, kNone, QStringLiteral("\b"));
        QCOMPARE(form.ui.mwttxt->text(), QStringLiteral("58.44"));
    }

    // Ctrl+V types the character 22: the number boxes keep it out, the name
    // box lets it paste, unfiltered, as it lets any control character pass.
    void pasteKeyInTheFilteredBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name box pastes as it is") << "nametxt" << "ethyl acetate";
        QTest::newRow("weight box") << "mwttxt" << "";
        QTest::newRow("CAS box") << "CAStxt" << "";
    }
    void pasteKeyInTheFilteredBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, shown);
        Form1 &form = openOnThreeRecords();
        trigger(form.ui.mnuNew);
        QWidget *field = control<QWidget>(form, box);
        field->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("ethyl acetate"));
        pressKey(field, Qt::Key_V, kCtrl, QString(QChar(22)));
        QCOMPARE(boxText(field), shown);
    }

    void characterFilters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("kept"); // of the characters 0x08 and 0x20 to 0x7E
        QTest::newRow("weights") << 0 << "\b./0123456789";
        QTest::newRow("registry numbers") << 1 << "\b-./0123456789";
    }
    // The two number filters over every character the keyboard types.
    void characterFilters()
    {
        QFETCH(int, filter);
        QFETCH(QString, kept);
        const CharacterFilter check = filter == 0 ? weightCharacters : registryNumberCharacters;
        QString passed;
        for (char16_t c = 1; c < 0x7F; ++c)
            if (const auto result = check(QChar(c))) {
                QCOMPARE(*result, QChar(c));
                passed += *result;
            }
        QCOMPARE(passed, kept);
    }

    void enterInTheSearchBoxSearchesInNormalModeOnly()
    {
        Form1 &form = openOnThreeRecords();
        form.ui.searchtxt->setFocus();
        QTest::keyClicks(form.ui.searchtxt, QStringLiteral("chloroform"));
        QTest::keyClick(form.ui.searchtxt, Qt::Key_Return);
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("3"));
        trigger(form.ui.mnuNew);
        form.ui.searchtxt->setFocus();
        QTest::keyClicks(form.ui.searchtxt, QStringLiteral("acetone"));
        QTest::keyClick(form.ui.searchtxt, Qt::Key_Return);
        QCOMPARE(form.ui.Label17->isHidden(), false); // still a new record, nothing searched
        QVERIFY(m_platform.messages.empty());
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
