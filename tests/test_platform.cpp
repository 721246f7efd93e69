// The real platform layer: the message box it builds shows the text,
// caption, buttons, icon and default button it was asked for, as plain text;
// the progress window shows its text and how far the work has come; and the
// file dialogs get the filters of the program's "description|pattern" lists.
#include "QtPlatform.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vialdex;

namespace {

// Drives QtPlatform with real Qt windows and compares what they hold with what was requested.
// showMessage returns only once the box is answered, so a test first queues inspectAndPress, which
// runs while the box is up, copies its properties into a SeenBox and clicks a button; the
// comparisons follow after the call. The progress window is found among the application's
// top-level widgets, and the filter conversion is checked on strings alone.
struct SeenBox {
    QString text, title;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Looks at the message box once it is up, then presses one of its buttons.
void inspectAndPress(SeenBox &seen, QMessageBox::StandardButton press)
{
    // A zero timer fires on the next pass of an event loop, which here is the one the message box
    // runs, so this has to be queued before showMessage is called. The SeenBox is captured by
    // reference and must outlive that call; the button is copied because this function has
    // returned by then.
    QTimer::singleShot(0, [&seen, press] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << box->standardButton(button);
        seen.defaultButton = box->standardButton(box->defaultButton());
        // Comes last because the click closes the box. The button has to be one the box offers,
        // since button() returns null for others.
        box->button(press)->click();
    });
}

// Searches the top-level widgets because showProgress hands back a handle, not the dialog. A null
// result is used too: it shows that the window is gone.
QProgressDialog *progressDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget))
            return dialog;
    return nullptr;
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private slots:
    // Enums travel as int, and each row streams its values in the order of the columns: first the
    // request and the button to press, then the expected icon, default button, title and answer.
    void messageBoxAsAsked_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("expectedIcon");
        QTest::addColumn<int>("expectedDefault");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<int>("result");
        QTest::newRow("OK, information") << int(MessageButtons::Ok) << int(MessageIcon::Information) << 1
                                         << "Vialdex" << int(QMessageBox::Ok) << int(QMessageBox::Information)
                                         << int(QMessageBox::Ok) << "Vialdex" << int(MessageResult::Ok);
        // Default buttons count from 1, so 2 of Yes/No is No. Pressing Yes instead shows that the
        // answer comes from the click, not from the default.
        QTest::newRow("Yes/No, question, No default, answered Yes")
            << int(MessageButtons::YesNo) << int(MessageIcon::Question) << 2 << "Delete Current Record"
            << int(QMessageBox::Yes) << int(QMessageBox::Question) << int(QMessageBox::No)
            << "Delete Current Record" << int(MessageResult::Yes);
        QTest::newRow("no caption shows the program's title")
            << int(MessageButtons::Ok) << int(MessageIcon::Critical) << 1 << "" << int(QMessageBox::Ok)
            << int(QMessageBox::Critical) << int(QMessageBox::Ok) << "VialdexVersion" << int(MessageResult::Ok);
        QTest::newRow("no icon") << int(MessageButtons::Ok) << int(MessageIcon::None) << 1 << " Record Save Error "
                                 << int(QMessageBox::Ok) << int(QMessageBox::NoIcon) << int(QMessageBox::Ok)
                                 << " Record Save Error " << int(MessageResult::Ok);
    }
    void messageBoxAsAsked()
    {
        QFETCH(int, buttons);
        QFETCH(int, icon);
        QFETCH(int, defaultButton);
        QFETCH(QString, caption);
        QFETCH(int, press);
        QFETCH(int, expectedIcon);
        QFETCH(int, expectedDefault);
        QFETCH(QString, expectedTitle);
        QFETCH(int, result);
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        const QString text = QStringLiteral("  No chemical name. Record is not saved.  ");
        SeenBox seen;
        inspectAndPress(seen, QMessageBox::StandardButton(press));
        const MessageResult answer = platform.showMessage(
            nullptr, {text, caption, MessageButtons(buttons), MessageIcon(icon), defaultButton});
        QCOMPARE(int(answer), result);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.title, expectedTitle);
        QCOMPARE(int(seen.icon), expectedIcon);
        QCOMPARE(int(seen.defaultButton), expectedDefault);
    }

    // A message may name a file or a value that holds markup; it shows as
    // typed, and nothing it names is loaded.
    void messageTextIsPlainText()
    {
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        // Qt would take this for rich text if the format were left to its guess. text() returns
        // the same string either way, so the format comparison below is what proves plain display.
        const QString text = QStringLiteral("The database \"/tmp/<b>x</b><img src=\"/dev/zero\">\" cannot be used.");
        SeenBox seen;
        inspectAndPress(seen, QMessageBox::Ok);
        platform.showMessage(nullptr, {text, QStringLiteral("Vialdex"), MessageButtons::Ok, MessageIcon::Critical});
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
    }

    void progressWindowShowsHowFarTheWorkHasCome()
    {
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        auto progress = platform.showProgress(nullptr, {QStringLiteral("Rebuilding..."), QStringLiteral("Vialdex")});
        QProgressDialog *dialog = progressDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Vialdex"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Rebuilding..."));
        QVERIFY(dialog->findChildren<QPushButton *>().isEmpty()); // no Cancel: the work cannot stop halfway
        progress->setPercent(40);
        QCOMPARE(dialog->value(), 40);
        // Releasing the handle has to remove the dialog at once: no event loop runs before the
        // next check, so one merely marked for later deletion would still be found.
        progress.reset();
        QVERIFY(!progressDialog());
    }

    void fileFiltersBecomeQtFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one entry") << "GIF Images|*.GIF" << QStringList{"GIF Images (*.GIF)"};
        QTest::newRow("three entries")
            << "Simple Text File|*.txt|Microsoft Word Document|*.doc|Microsoft Excel Document|*.xls"
            << QStringList{"Simple Text File (*.txt)", "Microsoft Word Document (*.doc)",
                           "Microsoft Excel Document (*.xls)"};
        // The semicolon between patterns becomes the blank that Qt expects.
        QTest::newRow("several patterns") << "Pictures|*.gif;*.png" << QStringList{"Pictures (*.gif *.png)"};
        // Empty input gives an empty list, not a list holding one empty filter.
        QTest::newRow("none") << "" << QStringList{};
    }
    void fileFiltersBecomeQtFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qtFileFilters(filter), expected);
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
