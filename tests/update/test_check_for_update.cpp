// Check for Update in the main window: the messages of each outcome and the
// two hidden version texts, then the download window that takes over from
// the hidden main window, and the two ways out of it: OK, which hands over
// to Update and closes the main window, and closing it, which brings the main
// window back with its activation.
#include "app/records/Form1.h"
#include "app/update/Dialog.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "tests/http/TestHttpServer.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"
#include "tests/update/TestKey.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;
using vialdex::test::HttpResponse;

Q_DECLARE_METATYPE(vialdex::MessageBoxRequest)
Q_DECLARE_METATYPE(vialdex::test::HttpResponse)

// How the download window goes.
enum class Closing { ByItself, AfterDownload, DuringTransfer };
Q_DECLARE_METATYPE(Closing)

namespace {

using Messages = QList<MessageBoxRequest>;

const QByteArray kVersionPath = "/apps/VialdexVersion.txt";
const QByteArray kInstallerPath = "/apps/Vialdex.exe";
const QByteArray kSignaturePath = "/apps/Vialdex.exe.sig";
const QString kUpdateCaption = QStringLiteral("Vialdex Update");
const QString kLastRecordCaption = QStringLiteral("Vialdex - Last Record");

MessageBoxRequest notFound()
{
    return {QStringLiteral("Vialdex Version information Not found. Check your internet connection and try again.    "),
            QString(), MessageButtons::Ok, MessageIcon::Critical};
}

MessageBoxRequest latest(const QString &version)
{
    return {QStringLiteral("Latest version   ") + version + QStringLiteral("   installed    "), kUpdateCaption,
            MessageButtons::Ok, MessageIcon::Information};
}

MessageBoxRequest offered(const QString &version)
{
    return {QStringLiteral("New version   ") + version + QStringLiteral("   available. Press OK to Download    "),
            kUpdateCaption, MessageButtons::OkCancel, MessageIcon::Question, 2};
}

MessageBoxRequest notSigned()
{
    return {QStringLiteral("The downloaded update does not bear a valid signature of the publisher and will not be "
                           "installed."),
            kUpdateCaption, MessageButtons::Ok, MessageIcon::Critical};
}

MessageBoxRequest failed(const QString &text)
{
    return {text, kUpdateCaption, MessageButtons::Ok, MessageIcon::Critical};
}

void verifyMessages(const std::vector<MessageBoxRequest> &shown, const Messages &expected)
{
    QCOMPARE(qsizetype(shown.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const MessageBoxRequest &message = expected.at(i);
        verifyMessage(shown.at(std::size_t(i)), message.text, message.caption, message.buttons, message.icon,
                      message.defaultButton);
    }
}

QByteArray installerBytes()
{
    QByteArray bytes(3000, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

Dialog *downloadWindow(const Form1 &form)
{
    return form.findChild<Dialog *>(QStringLiteral("Dialog"));
}

ChameleonButton *okButton(const Dialog &dialog)
{
    return dialog.findChild<ChameleonButton *>(QStringLiteral("OKButton"));
}

// OK is offered once the installer is in place.
bool downloaded(const Dialog &dialog)
{
    return okButton(dialog)->isEnabled();
}

QStringList installerFiles(const ProgramFolder &folder)
{
    return QDir(folder.path()).entryList({QStringLiteral("VialdexNew*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestCheckForUpdate : public WindowTest {
    Q_OBJECT
private slots:
    void init()
    {
        newFolder();
        m_server = std::make_unique<TestHttpServer>();
        qputenv("VIALDEX_MAKER_SERVER", m_server->host().toUtf8());
    }
    void cleanup()
    {
        closeWindow();
        m_server.reset();
        qunsetenv("VIALDEX_MAKER_SERVER");
        qunsetenv("VIALDEX_UPDATE_STALL_TIMEOUT_MS");
    }

    // Without an accepted download the main window stays as it was and no
    // download window appears.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("local"); // empty: no installed version file
        QTest::addColumn<int>("webStatus");
        QTest::addColumn<QByteArray>("web");
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QString>("downloadText");
        QTest::addColumn<QString>("localText");

        QTest::newRow("latest version installed") << QByteArray("2.2.5") << 200 << QByteArray("2.2.5")
                                                  << Messages{latest("2.2.5")} << "2.2.5" << "2.2.5";
        QTest::newRow("newer version declined") << QByteArray("2.2.5") << 200 << QByteArray("2.2.6")
                                                << Messages{offered("2.2.6")} << "2.2.6" << "2.2.5";
        QTest::newRow("newer version installed") << QByteArray("2.2.6") << 200 << QByteArray("2.2.5") << Messages{}
                                                 << "2.2.5" << "2.2.6";
        QTest::newRow("line break on the server") << QByteArray("2.2.5") << 200 << QByteArray("2.2.5\r\n")
                                                  << Messages{offered("2.2.5\r\n")} << "2.2.5\r\n" << "2.2.5";
        QTest::newRow("no version on the server") << QByteArray("2.2.5") << 404 << QByteArray()
                                                  << Messages{notFound()} << "" << "2.2.5";
        QTest::newRow("no version anywhere") << QByteArray() << 404 << QByteArray()
                                             << Messages{notFound(), notFound(), latest("")} << "" << "";
    }
    void outcomes()
    {
        QFETCH(QByteArray, local);
        QFETCH(int, webStatus);
        QFETCH(QByteArray, web);
        QFETCH(Messages, messages);
        QFETCH(QString, downloadText);
        QFETCH(QString, localText);

        if (!local.isEmpty())
            m_folder->writeFile(QStringLiteral("VialdexVersion.txt"), local);
        HttpResponse answer;
        answer.status = webStatus;
        answer.body = web;
        m_server->serve(kVersionPath, answer);
        Form1 &form = openOn(threeRecords());
        form.show();

        trigger(form.ui.mnuCheckUpdate); // every box answered with its default: Cancel for the offer

        verifyMessages(m_platform.messages, messages);
        QCOMPARE(form.ui.Downloadtxt->text(), downloadText);
        QCOMPARE(form.ui.Localtxt->text(), localText);
        QVERIFY(form.isVisible());
        QVERIFY(!downloadWindow(form));
        QCOMPARE(m_server->requests.size(), std::size_t(1));
        QCOMPARE(m_server->requests.front().path, kVersionPath);
    }

    // The download window is the only window on screen while it works; OK
    // starts Update and closes the main window, which ends the program. The
    // main window is not activated on the way, so the installer stays for
    // Update.
    void okHandsOverAndClosesMainWindow()
    {
        acceptNewerVersion(installerBytes());
        if (QTest::currentTestFailed())
            return;
        Form1 &form = *m_form;
        QSignalSpy closed(&form, &Form1::closed);
        QSignalSpy reactivated(&form, &Form1::reactivated);
        QPointer<Dialog> dialog = downloadWindow(form);
        QTRY_VERIFY(downloaded(*dialog));
        QVERIFY(form.isHidden());

        click(okButton(*dialog));

        QCOMPARE(m_platform.startedPrograms, QStringList{m_folder->filePath(QStringLiteral("Update"))});
        QCOMPARE(closed.count(), 1);
        QVERIFY(form.isHidden());
        QVERIFY(!dialog || dialog->isHidden());
        QCOMPARE(reactivated.count(), 0);
        QCOMPARE(installerFiles(*m_folder),
                 QStringList({QStringLiteral("VialdexNew"), QStringLiteral("VialdexNew.sig")}));
        verifyMessages(m_platform.messages, {offered("2.2.6")});
    }

    // Every way out of the download window but OK brings the main window
    // back on the record it showed: shown, activated once (the caption of
    // the last record gives way), and without the installer or any part of
    // it. A refused or failed download closes the window by itself after
    // its message; the user closes it after a download, or while a server
    // drips the installer. A transfer that stalls fails after the time that
    // VIALDEX_UPDATE_STALL_TIMEOUT_MS gives.
    void waysBackToMainWindow_data()
    {
        QTest::addColumn<HttpResponse>("installer");
        QTest::addColumn<Closing>("closing");
        QTest::addColumn<Messages>("messages");

        HttpResponse whole;
        whole.body = installerBytes();
        HttpResponse tampered = whole;
        tampered.body[1234] = char(tampered.body[1234] ^ 0x20);
        HttpResponse serverError;
        serverError.status = 500;
        HttpResponse stalled = whole;
        stalled.delivery = HttpResponse::Delivery::StallHalfway;
        HttpResponse dripping = whole;
        dripping.delivery = HttpResponse::Delivery::Drip;
        dripping.dripInterval = std::chrono::milliseconds(20);

        QTest::newRow("tampered installer refused") << tampered << Closing::ByItself
                                                    << Messages{offered("2.2.6"), notSigned()};
        QTest::newRow("status 500")
            << serverError << Closing::ByItself
            << Messages{offered("2.2.6"),
                        failed(QStringLiteral("The update could not be downloaded: the server answered with status "
                                              "500."))};
        QTest::newRow("transfer stalls")
            << stalled << Closing::ByItself
            << Messages{offered("2.2.6"),
                        failed(QStringLiteral("The update could not be downloaded: 1024 bytes arrived where the "
                                              "server announced 3000."))};
        QTest::newRow("downloaded, closed without OK") << whole << Closing::AfterDownload << Messages{offered("2.2.6")};
        QTest::newRow("closed while the server drips") << dripping << Closing::DuringTransfer
                                                       << Messages{offered("2.2.6")};
    }
    void waysBackToMainWindow()
    {
        QFETCH(HttpResponse, installer);
        QFETCH(Closing, closing);
        QFETCH(Messages, messages);
        qputenv("VIALDEX_UPDATE_STALL_TIMEOUT_MS", "300");

        acceptNewerVersion(installerBytes(), installer);
        if (QTest::currentTestFailed())
            return;
        Form1 &form = *m_form;
        QSignalSpy closed(&form, &Form1::closed);
        QSignalSpy reactivated(&form, &Form1::reactivated);
        QPointer<Dialog> dialog = downloadWindow(form);
        if (closing != Closing::ByItself) {
            if (closing == Closing::AfterDownload)
                QTRY_VERIFY(downloaded(*dialog));
            else
                QTRY_COMPARE(m_server->requests.back().path, kInstallerPath);
            QVERIFY(form.isHidden());
            form.setWindowTitle(kLastRecordCaption);
            form.ui.iupacoptbtn->setChecked(true);
            dialog->close();
        }

        QTRY_VERIFY(form.isVisible());
        QCOMPARE(reactivated.count(), 1);
        QCOMPARE(boxText(form.ui.nametxt), QStringLiteral("ETHANOL"));
        QCOMPARE(form.ui.record2label->text(), QStringLiteral("2"));
        QCOMPARE(form.windowTitle(), kNotDefinedCaption);
        QVERIFY(form.ui.nameoptbtn->isChecked());
        QCOMPARE(closed.count(), 0);
        QTRY_VERIFY(!dialog); // deleted once closed
        QVERIFY(m_platform.startedPrograms.isEmpty());
        QCOMPARE(installerFiles(*m_folder), QStringList());
        verifyMessages(m_platform.messages, messages);
    }

    // A build without a maker's server says so and leaves the window as it
    // was.
    void noUpdateServerSet()
    {
        qputenv("VIALDEX_MAKER_SERVER", "");
        m_folder->writeFile(QStringLiteral("VialdexVersion.txt"), "2.2.5");
        Form1 &form = openOn(threeRecords());
        form.show();

        trigger(form.ui.mnuCheckUpdate);

        verifyMessages(m_platform.messages,
                       {{QStringLiteral("This build of Vialdex has no update server set, so it cannot check for "
                                        "updates."),
                         kUpdateCaption, MessageButtons::Ok, MessageIcon::Information}});
        QVERIFY(m_server->requests.empty());
        QVERIFY(form.isVisible());
        QVERIFY(!downloadWindow(form));
    }

    // Cancel in the wait window ends the check at once: nothing more is
    // said and the hidden texts keep what they held. Meanwhile the main
    // window takes no keys: Esc, which ends the program in the Normal mode,
    // does nothing.
    void cancelledCheck()
    {
        HttpResponse hanging;
        hanging.delivery = HttpResponse::Delivery::NeverAnswer;
        m_server->serve(kVersionPath, hanging);
        m_folder->writeFile(QStringLiteral("VialdexVersion.txt"), "2.2.5");
        Form1 &form = openOn(threeRecords());
        form.show();
        form.ui.Downloadtxt->setText(QStringLiteral("earlier"));
        m_platform.cancelProgressAt(300);
        QSignalSpy closed(&form, &Form1::closed);
        QTimer::singleShot(100, &form, [&form] {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == &form ? focus : &form, Qt::Key_Escape);
        });

        trigger(form.ui.mnuCheckUpdate);

        QCOMPARE(closed.count(), 0);
        QVERIFY(m_platform.messages.empty());
        QCOMPARE(m_platform.progress.size(), std::size_t(1));
        QCOMPARE(m_platform.progress[0].cancel, Cancel::Offered);
        QCOMPARE(form.ui.Downloadtxt->text(), QStringLiteral("earlier"));
        QVERIFY(form.isVisible());
        QVERIFY(!downloadWindow(form));
    }

private:
    static std::vector<ChemicalRecord> threeRecords()
    {
        return {record(QStringLiteral("ACETONE"), {}), record(QStringLiteral("ETHANOL"), {}),
                record(QStringLiteral("WATER"), {})};
    }

    // The main window on screen on its second record, 2.2.5 installed, 2.2.6
    // offered with its installer signed by the tests' key and served as
    // answered (the installer itself by default), and the offer accepted:
    // the download window is up, not modal and owned by the hidden main
    // window.
    void acceptNewerVersion(const QByteArray &installer, std::optional<HttpResponse> answered = std::nullopt)
    {
        m_folder->writeFile(QStringLiteral("VialdexVersion.txt"), "2.2.5");
        m_server->serve(kVersionPath, "2.2.6");
        if (answered)
            m_server->serve(kInstallerPath, *answered);
        else
            m_server->serve(kInstallerPath, installer);
        m_server->serve(kSignaturePath, testSignature(installer));
        Form1 &form = openOn(threeRecords());
        form.show();
        trigger(form.ui.mnuNext);
        m_platform.answerMessage(MessageResult::Ok);

        trigger(form.ui.mnuCheckUpdate);

        QCOMPARE(form.ui.Downloadtxt->text(), QStringLiteral("2.2.6"));
        QCOMPARE(form.ui.Localtxt->text(), QStringLiteral("2.2.5"));
        const Dialog *dialog = downloadWindow(form);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->parentWidget(), &form);
        QVERIFY(form.isHidden());
    }

    std::unique_ptr<TestHttpServer> m_server;
};

QTEST_MAIN(TestCheckForUpdate)
#include "test_check_for_update.moc"
