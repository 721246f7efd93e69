// The real platform layer: the message box it builds shows the text,
// caption, buttons, icon and default button it was asked for, as plain text;
// the progress window shows its text and how far the work has come; the file
// dialogs get the filters of the program's "description|pattern" lists and
// tell which one the user chose, and the print dialog hands over the printer.
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

using namespace vialdex;

namespace {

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
        box->button(press)->click();
    });
}

struct SeenFileDialog {
    QString title;
    QStringList filters;
    QString selectedFilter;
    bool askedToReplace = false;
};

// Looks at the file dialog once it is up, then chooses the file with the
// filter entry of that index (from 1) selected, or cancels.
void inspectAndChoose(SeenFileDialog &seen, const QString &file, int filterIndex)
{
    QTimer::singleShot(0, [&seen, file, filterIndex] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.selectedFilter = dialog->selectedNameFilter();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectNameFilter(dialog->nameFilters().at(filterIndex - 1));
        dialog->selectFile(file);
        // A question whether to replace the file would come up now: note it
        // and say Yes.
        QTimer::singleShot(0, [&seen] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen.askedToReplace = true;
                box->button(QMessageBox::Yes)->click();
            }
        });
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept() is protected
    });
}

// Presses OK or Cancel in the print dialog once it is up.
void answerPrintDialog(bool accept)
{
    QTimer::singleShot(0, [accept] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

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

    // A message box over a window that is on screen is its child, centred
    // on it frame to frame.
    void messageBoxStandsCentredOverItsWindow()
    {
        QWidget window;
        window.setGeometry(60, 80, 700, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        const QWidget *parentOfBox = nullptr;
        QRect boxFrame;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QCoreApplication::processEvents();
            parentOfBox = box->parentWidget();
            boxFrame = box->frameGeometry();
            box->button(QMessageBox::Ok)->click();
        });
        platform.showMessage(&window, {QStringLiteral("Vialdex supports maximum 1 Million records."),
                                       QStringLiteral("Vialdex"), MessageButtons::Ok, MessageIcon::Information});
        QCOMPARE(parentOfBox, &window);
        const QPoint offset = boxFrame.center() - window.frameGeometry().center();
        QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("off the centre by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    // A message may name a file or a value that holds markup; it shows as
    // typed, and nothing it names is loaded.
    void messageTextIsPlainText()
    {
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        const QString text = QStringLiteral("The database \"/tmp/<b>x</b><img src=\"/dev/zero\">\" cannot be used.");
        SeenBox seen;
        inspectAndPress(seen, QMessageBox::Ok);
        platform.showMessage(nullptr, {text, QStringLiteral("Vialdex"), MessageButtons::Ok, MessageIcon::Critical});
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.format, Qt::PlainText);
    }

    // The bar counts thousandths of the total, which may pass the range of
    // an int; Cancel is there only for work that can stop halfway.
    void progressWindowShowsHowFarTheWorkHasCome_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("with Cancel") << true;
        QTest::newRow("without Cancel") << false;
    }
    void progressWindowShowsHowFarTheWorkHasCome()
    {
        QFETCH(bool, cancellable);
        QtPlatform platform(QStringLiteral("VialdexVersion"), QStringLiteral("Vialdex"));
        const qint64 total = 5'000'000'000;
        auto progress = platform.showProgress(nullptr, QStringLiteral("Copying..."), total,
                                              cancellable ? Cancel::Offered : Cancel::NotOffered);
        QProgressDialog *dialog = progressDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Vialdex")); // not the program file's name
        QCOMPARE(dialog->labelText(), QStringLiteral("Copying..."));
        QCOMPARE(dialog->findChildren<QPushButton *>().isEmpty(), !cancellable);
        QVERIFY(progress->setDone(total * 2 / 5));
        QCOMPARE(dialog->value(), 400);
        if (cancellable) {
            dialog->cancel();
            QVERIFY(!progress->setDone(total / 2));
        }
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
        QTest::newRow("several patterns") << "Pictures|*.gif;*.png" << QStringList{"Pictures (*.gif *.png)"};
        QTest::newRow("none") << "" << QStringList{};
    }
    void fileFiltersBecomeQtFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(qtFileFilters(filter), expected);
    }

    // The save dialog starts on the filter entry asked for and tells which
    // entry was selected when the file was chosen. It asks nothing about an
    // existing file: the export appends to it or adds a sheet.
    void saveDialogTellsTheChosenFilter_data()
    {
        QTest::addColumn<int>("shownFirst");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("existing");
        QTest::newRow("kept") << 1 << 1 << false;
        QTest::newRow("changed") << 1 << 2 << false;
        QTest::newRow("changed back") << 2 << 1 << false;
        QTest::newRow("an existing file") << 1 << 1 << true;
    }
    void saveDialogTellsTheChosenFilter()
    {
        QFETCH(int, shownFirst);
        QFETCH(int, chosen);
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("chemicals"));
        if (existing) {
            QFile present(file);
            QVERIFY(present.open(QIODevice::WriteOnly));
        }
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        FileDialogRequest request;
        request.filter = QStringLiteral("Microsoft Excel Document|*.xls|Excel Workbook|*.xlsx");
        request.filterIndex = shownFirst;
        SeenFileDialog seen;
        inspectAndChoose(seen, file, chosen);
        const std::optional<ChosenFile> answer = platform.saveFileName(nullptr, request);
        QVERIFY(answer);
        QCOMPARE(answer->fileName, file);
        QCOMPARE(answer->filterIndex, chosen);
        QCOMPARE(seen.filters, QStringList({"Microsoft Excel Document (*.xls)", "Excel Workbook (*.xlsx)"}));
        QCOMPARE(seen.selectedFilter, seen.filters.at(shownFirst - 1));
        QVERIFY(!seen.askedToReplace);
    }

    void cancelledSaveDialogChoosesNothing()
    {
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        FileDialogRequest request;
        request.filter = QStringLiteral("Simple Text File|*.txt");
        SeenFileDialog seen;
        inspectAndChoose(seen, QString(), 1);
        QVERIFY(!platform.saveFileName(nullptr, request));
    }

    void passwordPromptHidesWhatIsTyped_data()
    {
        QTest::addColumn<bool>("give"); // else Cancel
        QTest::newRow("given") << true;
        QTest::newRow("cancelled") << false;
    }
    // The prompt stands in the window above a box that shows no typed
    // character; OK hands over what was typed, Cancel nothing, and the box
    // keeps nothing afterwards.
    void passwordPromptHidesWhatIsTyped()
    {
        QFETCH(bool, give);
        const QString prompt = QStringLiteral("The server of the shared database lab on db as ann asks for the password.");
        QString title, shownPrompt, shownText;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QPointer<QLineEdit> box;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            title = dialog->windowTitle();
            shownPrompt = dialog->findChild<QLabel *>(QStringLiteral("PasswordPromptText"))->text();
            box = dialog->findChild<QLineEdit *>(QStringLiteral("PasswordBox"));
            QVERIFY(box);
            QTest::keyClicks(box, QStringLiteral("s3cret pass"));
            echo = box->echoMode();
            shownText = box->displayText();
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            buttons->button(give ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });

        QtPlatform platform(QStringLiteral("VialdexVersion"));
        QWidget parent;
        const std::optional<QString> password = platform.askPassword(&parent, QStringLiteral("Vialdex"), prompt);

        QCOMPARE(title, QStringLiteral("Vialdex"));
        QCOMPARE(shownPrompt, prompt);
        QCOMPARE(echo, QLineEdit::Password);
        QVERIFY(!shownText.contains(QStringLiteral("s3cret")));
        QCOMPARE(password, give ? std::optional<QString>(QStringLiteral("s3cret pass")) : std::nullopt);
        QVERIFY(!box || box->text().isEmpty());
    }

    // OK hands over the printer the dialog set up; Cancel hands over none.
    void folderBrowserShowsItsPromptWhole_data()
    {
        QTest::addColumn<bool>("choose"); // else Cancel
        QTest::newRow("a folder chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    // The prompt stands whole inside the dialog, not only in its title; the
    // tree starts at the user's home folder and offers no way to make a
    // folder; OK hands over the folder chosen.
    void folderBrowserShowsItsPromptWhole()
    {
        QFETCH(bool, choose);
        QTemporaryDir home;
        const QString chosen = QDir(home.path()).filePath(QStringLiteral("Data, 2024"));
        QVERIFY(QDir().mkdir(chosen));
        const QByteArray homeBefore = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString prompt = QStringLiteral("Select Backup folder for Database: Suppose, folder ABC is selected. "
                                              "Then Backup folder will be ABC/BackupVialdex");
        QString title, shownPrompt, startedAt;
        bool wholePromptShown = false;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            title = dialog->windowTitle();
            const auto *label = dialog->findChild<QLabel *>(QStringLiteral("FolderBrowserPrompt"));
            QVERIFY(label);
            shownPrompt = label->text();
            wholePromptShown = label->isVisible() && label->textFormat() == Qt::PlainText
                               && label->heightForWidth(label->width()) <= label->height()
                               && dialog->rect().contains(label->geometry());
            auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("FolderBrowserTree"));
            QVERIFY(tree);
            auto *folders = qobject_cast<QFileSystemModel *>(tree->model());
            QVERIFY(folders);
            startedAt = folders->filePath(tree->currentIndex());
            for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
                buttons << QString(button->text()).remove(QLatin1Char('&')); // a mnemonic where the style has one
            auto *box = dialog->findChild<QDialogButtonBox *>();
            if (choose) {
                tree->setCurrentIndex(folders->index(chosen));
                box->button(QDialogButtonBox::Ok)->click();
            } else {
                box->button(QDialogButtonBox::Cancel)->click();
            }
        });

        QtPlatform platform(QStringLiteral("VialdexVersion"));
        const std::optional<QString> folder = platform.browseForFolder(nullptr, prompt);
        qputenv("HOME", homeBefore);

        QCOMPARE(title, QStringLiteral("Browse For Folder"));
        QCOMPARE(shownPrompt, prompt);
        QVERIFY(wholePromptShown);
        QCOMPARE(startedAt, QDir(home.path()).canonicalPath());
        QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
        QCOMPARE(folder, choose ? std::optional<QString>(chosen) : std::nullopt);
    }

    void printDialogHandsOverThePrinter()
    {
        QtPlatform platform(QStringLiteral("VialdexVersion"));
        answerPrintDialog(true);
        const std::unique_ptr<QPrinter> printer = platform.showPrintDialog(nullptr);
        QVERIFY(printer);
        answerPrintDialog(false);
        QVERIFY(!platform.showPrintDialog(nullptr));
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
