// The update download window: the installer transfer in chunks, its
// progress, the signature check, the failures and the hand-over to Update.
#include "app/update/Dialog.h"
#include "app/update/ProgressBar.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/Twips.h"
#include "tests/http/TestHttpServer.h"
#include "tests/support/Files.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"
#include "tests/update/TestKey.h"

#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;
using test::HttpResponse;

// Makes HttpResponse usable as a column type: Qt Test keeps the cells of a data table as QVariant,
// and the failures test hands whole responses to addColumn and QFETCH. The macro has to stand
// outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(vialdex::test::HttpResponse)

namespace {

// A transfer that receives nothing for this long fails, in these tests.
constexpr std::chrono::milliseconds kTestTimeout{500};
// The paths under which the fixture's server offers the two files. The tests also compare them
// with the requests that arrived, so they fix both where the window looks and in which order.
const QByteArray kInstallerPath = "/apps/Vialdex.exe";
const QByteArray kSignaturePath = "/apps/Vialdex.exe.sig";

// Pseudo-random content for an installer of the given size. The size is also the seed, so the same
// size gives the same bytes in each run and a failure can be repeated.
QByteArray installerBytes(int size)
{
    // The array starts with undefined content, which is fine only because the loop below writes
    // each byte.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator{quint32(size)};
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Gives the content of a file, or the text "<missing>" when there is none, so that a comparison
// tells a file that was not written from one that is empty.
QByteArray readFile(const QString &path)
{
    return QFile::exists(path) ? fileBytes(path) : QByteArray("<missing>");
}

// The exact text of the label, spaces included: 34 gives "  Download  34 %  Completed  ".
QString labelText(int percentage)
{
    return QStringLiteral("  Download  ") + QString::number(percentage) + QStringLiteral(" %  Completed  ");
}

// What the window showed at one DownloadProgress.
struct Shown {
    int barValue;
    QString label;
    bool okEnabled;
    bool closeBox;
};

// A platform on which no program can be started.
class NoStartPlatform : public ScriptedPlatform {
public:
    // Lets the base class handle the call as usual but drops its result and reports failure, which
    // sends the window down its path for a program that did not start.
    bool startProgram(const QString &path) override
    {
        ScriptedPlatform::startProgram(path);
        return false;
    }
};

// The download window on a program folder of its own, served by a server of
// its own.
class Fixture {
public:
    // Keeps only a reference, so the platform has to outlive the fixture. The tests declare the
    // platform first for that reason.
    explicit Fixture(ScriptedPlatform &platform) : m_platform(platform) {}

    // Serves an installer together with a signature made over exactly these bytes, the pair that
    // passes the check. Tests that need a mismatch or a special delivery serve the two paths
    // themselves.
    void serveSigned(const QByteArray &installer)
    {
        server.serve(kInstallerPath, installer);
        server.serve(kSignaturePath, test::testSignature(installer));
    }

    // Opens the window and waits until the transfer is over.
    Dialog &run(std::optional<PublicKey> key = test::testPublicKey())
    {
        // The fixture owns the window, so a test can still read its state after it has closed
        // itself. Passing std::nullopt as the key stands for a build without the publisher's key.
        dialog = std::make_unique<Dialog>(m_platform, folder.path(),
                                          UpdateSource{server.host(), key, kTestTimeout});
        // Connected before show(), so the first progress is not missed. The lambda runs while the
        // signal is being emitted and so copies what the controls hold at that moment; reading
        // them after the transfer would give only the last state.
        QObject::connect(dialog.get(), &Dialog::progressShown, dialog.get(), [this] {
            shown.push_back({bar()->value(), label()->text(), ok()->isEnabled(), closeBox()});
        });
        QObject::connect(dialog.get(), &Dialog::closedWithoutUpdate, dialog.get(), [this] { ++closedWithoutUpdate; });
        dialog->show();
        // Runs the event loop for at most 10 seconds. A hidden progress bar marks the end of a
        // transfer, good or bad: isHidden() is true for a widget hidden itself, not for a child
        // whose window is merely not on screen. QVERIFY cannot be used here, as it returns without
        // a value and this function returns a reference, so a transfer that hangs ends the whole
        // test program.
        if (!QTest::qWaitFor([this] { return bar()->isHidden(); }, 10000))
            qFatal("the transfer did not end");
        return *dialog;
    }

    // The controls are found by type and object name, so renaming one in the window breaks these
    // tests. The accessors down to closeBox() need the dialog to exist, made by run() or by the
    // test itself.
    ProgressBar *bar() const { return dialog->findChild<ProgressBar *>(QStringLiteral("ProgressBar1")); }
    QLabel *label() const { return dialog->findChild<QLabel *>(QStringLiteral("Label1")); }
    ChameleonButton *ok() const { return dialog->findChild<ChameleonButton *>(QStringLiteral("OKButton")); }
    bool closeBox() const { return dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint); }
    // Hidden files are listed too, so that a leftover under a hidden name would be noticed. QDir
    // sorts by name by default, which lets the tests compare with a fixed list.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    QString path(const QString &name) const { return folder.filePath(name); }

    // The server and the folder are declared before the dialog and are therefore destroyed after
    // it, so the window does not outlive the files and the server it works with.
    test::TestHttpServer server;
    QTemporaryDir folder;
    std::unique_ptr<Dialog> dialog;
    std::vector<Shown> shown;
    // Counted only for a window opened by run(), which makes the connection. A test that creates
    // the dialog itself needs a spy of its own.
    int closedWithoutUpdate = 0;

private:
    ScriptedPlatform &m_platform;
};

} // namespace

// Qt Test calls the private slots one after another. A slot whose name ends in _data fills a table
// first, and its namesake then runs once for each row and reads the row with QFETCH. Each test
// builds its own platform, and its own fixture where a transfer is needed, so no state passes from
// one to the next.
class TestDownloadWindow : public QObject {
    Q_OBJECT
private slots:
    void controls_data()
    {
        // The rectangles hold x, y, width and height in twips, not pixels; controls() converts
        // them with twipsRect before comparing.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("twips");
        QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(120, 240, 5775, 375);
        QTest::newRow("Label1") << "Label1" << QRect(120, 720, 5775, 255);
        QTest::newRow("OKButton") << "OKButton" << QRect(2160, 1080, 1815, 375);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, twips);
        ScriptedPlatform platform;
        // The window is not shown here, so the geometry compared is the one it has after
        // construction, and an empty UpdateSource is enough.
        Dialog dialog(platform, QDir::tempPath(), UpdateSource{});
        const QWidget *control = dialog.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    }

    void window()
    {
        ScriptedPlatform platform;
        Dialog dialog(platform, QDir::tempPath(), UpdateSource{});
        QCOMPARE(dialog.objectName(), QStringLiteral("Dialog"));
        QVERIFY(dialog.isWindow());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vialdex Update"));
        QCOMPARE(dialog.size(), QSize(twipsToPixels(6030), twipsToPixels(1515)));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The close box gives up on the update at any time.
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));

        const auto *label = dialog.findChild<QLabel *>(QStringLiteral("Label1"));
        // The label stays empty until there is progress to show.
        QCOMPARE(label->text(), QString());
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->font().family(), QStringLiteral("Arial"));
        QCOMPARE(label->font().pointSize(), 12);
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        const auto *ok = dialog.findChild<ChameleonButton *>(QStringLiteral("OKButton"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
    }

    // A blue rectangle from the left edge, as tall as the bar, on the
    // button face inside a one-pixel border.
    void progressBarDrawing_data()
    {
        // "value" is what is set and "shown" what the bar keeps: values outside 0 to 100 are
        // brought to the nearer end, so 150 becomes 100 and -5 becomes 0.
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("37") << 37 << 37;
        QTest::newRow("50") << 50 << 50;
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("above the range") << 150 << 100;
        QTest::newRow("below the range") << -5 << 0;
    }
    void progressBarDrawing()
    {
        QFETCH(int, value);
        QFETCH(int, shown);
        ProgressBar bar;
        // 202 by 25 pixels leaves an inside of 200 by 23 within the border, so that one percent is
        // exactly two pixels wide.
        bar.resize(202, 25);
        bar.setValue(value);
        QCOMPARE(bar.value(), shown);
        // grab() renders the widget into an image without it having to be on screen.
        const QImage image = bar.grab().toImage();
        const QColor face = colorFromBgr(0x8000000F);
        const QColor border = colorFromBgr(0x80000012);
        // For 37 this gives 74: the columns 1 to 74 have to be blue and 75 to 200 the face colour.
        // Column 0 belongs to the border, so the count of filled columns is also the number of the
        // last one.
        const int filled = 200 * shown / 100; // of an inner width of 200
        // The first, a middle and the last row inside the border, which shows that the blue fills
        // the full height.
        for (const int y : {1, 12, 23}) {
            for (int x = 1; x <= 200; ++x)
                QCOMPARE(image.pixelColor(x, y), x <= filled ? QColor(Qt::blue) : face);
        }
        // A corner and one point on each of the four sides; 201 is the last column and 24 the last
        // row.
        for (const QPoint &edge : {QPoint(0, 0), QPoint(0, 12), QPoint(201, 12), QPoint(100, 0), QPoint(100, 24)})
            QCOMPARE(image.pixelColor(edge), border);
    }

    void percentage_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percentage");
        // The rows with an exact half fix the rounding as half to even: 12.5 goes down to 12,
        // while 13.5 goes up to 14. Rounding halves upwards would fail the rows for 12.5 and 0.5.
        QTest::newRow("12.5 goes to 12") << qint64(1) << qint64(8) << 12;
        QTest::newRow("13.5 goes to 14") << qint64(27) << qint64(200) << 14;
        QTest::newRow("0.5 goes to 0") << qint64(1) << qint64(200) << 0;
        QTest::newRow("99.5 goes to 100") << qint64(199) << qint64(200) << 100;
        QTest::newRow("34.13") << qint64(1024) << qint64(3000) << 34;
        QTest::newRow("99.95") << qint64(2048) << qint64(2049) << 100;
        QTest::newRow("66.67") << qint64(2) << qint64(3) << 67;
        // Both numbers are beyond the range of a signed 32-bit integer, so the calculation has to
        // be done in a wider type.
        QTest::newRow("past 2 GB") << qint64(3'000'000'000) << qint64(4'000'000'000) << 75;
        QTest::newRow("more than announced stays at 100") << qint64(4097) << qint64(4096) << 100;
        // A total of 0 has to give 0 instead of a division by zero.
        QTest::newRow("nothing announced") << qint64(10) << qint64(0) << 0;
    }
    void percentage()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, percentage);
        QCOMPARE(downloadPercentage(received, total), percentage);
    }

    // Chunks of 1024 bytes, each shown; the end of the data shows once more
    // after a last chunk of 2 bytes or more.
    void transfer_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("percentages");
        // The chunks end at 1024, 2048 and 3000 bytes, which is 34.13, 68.27 and 100 percent. The
        // last chunk has 952 bytes, so the end of the data adds a second 100.
        QTest::newRow("3000 bytes") << 3000 << QList<int>{34, 68, 100, 100};
        // After two chunks 2048 of 2049 bytes are there, 99.95 percent, which already rounds to
        // 100. The last chunk of one byte shows 100 again, and no further entry follows it.
        QTest::newRow("2049 bytes, a last chunk of 1") << 2049 << QList<int>{50, 100, 100};
        QTest::newRow("one whole chunk") << 1024 << QList<int>{100, 100};
        QTest::newRow("1 byte") << 1 << QList<int>{100};
        // The lambda is called on the spot to build the list: each chunk is one percent of 102400
        // bytes, so it holds 1 to 100 and then the 100 for the end of the data.
        QTest::newRow("100 chunks") << 102400 << [] {
            QList<int> all;
            for (int chunk = 1; chunk <= 100; ++chunk)
                all << chunk;
            return all << 100;
        }();
    }
    void transfer()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, percentages);
        ScriptedPlatform platform;
        Fixture fixture(platform);
        const QByteArray installer = installerBytes(size);
        fixture.serveSigned(installer);

        fixture.run();

        // The lengths are compared first, because the loop below uses the length of the expected
        // list to index what was recorded.
        QCOMPARE(qsizetype(fixture.shown.size()), percentages.size());
        for (qsizetype i = 0; i < percentages.size(); ++i) {
            const Shown &shown = fixture.shown[std::size_t(i)];
            QCOMPARE(shown.barValue, percentages.at(i));
            QCOMPARE(shown.label, labelText(percentages.at(i)));
            // OK has to be disabled even at 100 percent: having all the bytes is not enough until
            // the signature has been checked. It is enabled only after the transfer, as checked
            // further down.
            QVERIFY(!shown.okEnabled);
            QVERIFY(shown.closeBox);
        }
        QCOMPARE(readFile(fixture.path(QStringLiteral("VialdexNew"))), installer);
        QCOMPARE(readFile(fixture.path(QStringLiteral("VialdexNew.sig"))), test::testSignature(installer));
        // Exactly these two files may remain, so anything the transfer used on the way has to be
        // gone. The signature stays beside the installer.
        QCOMPARE(fixture.files(), QStringList({QStringLiteral("VialdexNew"), QStringLiteral("VialdexNew.sig")}));
        QVERIFY(platform.messages.empty());
        QVERIFY(fixture.ok()->isEnabled());
        QVERIFY(fixture.closeBox());
        QCOMPARE(fixture.label()->text(), labelText(100));

        // Two requests in a fixed order, the signature before the installer.
        QCOMPARE(fixture.server.requests.size(), std::size_t(2));
        QCOMPARE(fixture.server.requests[0].path, kSignaturePath);
        QCOMPARE(fixture.server.requests[1].path, kInstallerPath);
        QCOMPARE(fixture.server.requests[1].method, QByteArray("GET"));
        // The range starts at byte 0 and has no end, so it asks for the whole file. A server may
        // answer such a request with 206 instead of 200, which partialContentAnswer() covers.
        QCOMPARE(fixture.server.requests[1].headers.value("range"), QByteArray("bytes=0-"));
        QCOMPARE(fixture.server.requests[1].headers.value("cache-control"), QByteArray("no-cache"));
    }

    void partialContentAnswer()
    {
        ScriptedPlatform platform;
        Fixture fixture(platform);
        const QByteArray installer = installerBytes(3000);
        HttpResponse range;
        // Status 206 with the complete body has to count as a success, just like 200.
        range.status = 206;
        range.body = installer;
        fixture.server.serve(kInstallerPath, range);
        fixture.server.serve(kSignaturePath, test::testSignature(installer));
        fixture.run();
        QVERIFY(platform.messages.empty());
        QCOMPARE(readFile(fixture.path(QStringLiteral("VialdexNew"))), installer);
    }

    // Esc or the close box while a server drips the installer: the
    // transfer stops, the partial file goes, and the main window is told to
    // come back; nothing is said.
    void closedDuringTransfer_data()
    {
        QTest::addColumn<bool>("escape"); // or the close box
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }
    void closedDuringTransfer()
    {
        QFETCH(bool, escape);
        ScriptedPlatform platform;
        Fixture fixture(platform);
        const QByteArray installer = installerBytes(3000);
        HttpResponse dripping;
        dripping.body = installer;
        dripping.delivery = HttpResponse::Delivery::Drip;
        dripping.dripInterval = std::chrono::milliseconds(20); // a minute for the whole installer
        fixture.server.serve(kInstallerPath, dripping);
        fixture.server.serve(kSignaturePath, test::testSignature(installer));
        // The window is opened by hand instead of through run(), which would wait for the end of
        // the transfer and give up after 10 seconds, long before the minute this one takes.
        fixture.dialog = std::make_unique<Dialog>(
            platform, fixture.folder.path(), UpdateSource{fixture.server.host(), test::testPublicKey(), kTestTimeout});
        QSignalSpy closed(fixture.dialog.get(), &Dialog::closedWithoutUpdate);
        fixture.dialog->show();
        // The transfer has begun, and goes on past the stall timeout as bytes
        // keep coming.
        QTRY_COMPARE(fixture.server.requests.size(), std::size_t(2));
        // 700 ms in all, longer than the 500 ms timeout. A limit on the whole transfer, rather
        // than on the time without data, would have ended it by now.
        QTest::qWait(int(kTestTimeout.count()) + 200);
        QVERIFY(fixture.bar()->isVisible());
        QVERIFY(platform.messages.empty());

        if (escape)
            QTest::keyClick(fixture.dialog.get(), Qt::Key_Escape);
        else
            QVERIFY(closeFromFrame(*fixture.dialog));

        // Checked directly after closing, without waiting for events: the signal and the removal
        // of the partial file have to be done by the time the close returns.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!fixture.dialog->isVisible());
        QCOMPARE(fixture.files(), QStringList());
        QVERIFY(platform.messages.empty());
        QVERIFY(platform.startedPrograms.isEmpty());
        QTest::qWait(200); // nothing of the stopped transfer comes back
        QCOMPARE(fixture.files(), QStringList());
        QVERIFY(platform.messages.empty());
    }

    // OK cannot be pressed in the moment between the window coming up and
    // its transfer starting either.
    void okDisabledBeforeTransferStarts()
    {
        ScriptedPlatform platform;
        Fixture fixture(platform);
        fixture.serveSigned(installerBytes(100));
        fixture.dialog = std::make_unique<Dialog>(
            platform, fixture.folder.path(), UpdateSource{fixture.server.host(), test::testPublicKey(), kTestTimeout});
        QVERIFY(!fixture.ok()->isEnabled());
        fixture.dialog->show();
        QVERIFY(!fixture.ok()->isEnabled());
        // A click in this state must not start Update, since no installer has been received or
        // checked yet.
        fixture.ok()->click();
        QVERIFY(platform.startedPrograms.isEmpty());
        // The first point at which the test waits for events. It lets the transfer run and shows
        // that the button was disabled only for the time being.
        QTRY_VERIFY(fixture.ok()->isEnabled());
    }

    void failures_data()
    {
        // Each row gives the answers for both paths, whether the window gets a key, and the one
        // message expected. The rows start from a good installer and its matching signature and
        // spoil a single thing, so the message can be put down to that.
        QTest::addColumn<HttpResponse>("installer");
        QTest::addColumn<HttpResponse>("signature");
        QTest::addColumn<bool>("keyBuiltIn");
        QTest::addColumn<QString>("message");

        const QByteArray body = installerBytes(3000);
        HttpResponse installer;
        installer.body = body;
        HttpResponse signature;
        signature.body = test::testSignature(body);

        // Half of the 3000 announced bytes arrive before the connection ends, and the message
        // counts all 1500 of them.
        HttpResponse dropped = installer;
        dropped.delivery = HttpResponse::Delivery::DropHalfway;
        QTest::newRow("connection dropped half-way")
            << dropped << signature << true
            << "The update could not be downloaded: 1500 bytes arrived where the server announced 3000.";

        HttpResponse serverError;
        serverError.status = 500;
        serverError.body = "Internal error";
        QTest::newRow("status 500") << serverError << signature << true
                                    << "The update could not be downloaded: the server answered with status 500.";

        HttpResponse notFound;
        notFound.status = 404;
        QTest::newRow("installer missing (404)")
            << notFound << signature << true
            << "The update could not be downloaded: the server answered with status 404.";

        const QString noSize =
            QStringLiteral("The update could not be downloaded: the server did not tell the size of the installer.");
        // A missing length and a length of 0 lead to the same message: without a size there is no
        // percentage to show and no way to tell whether the installer is complete.
        HttpResponse unannounced = installer;
        unannounced.announceLength = false;
        QTest::newRow("no Content-Length") << unannounced << signature << true << noSize;

        HttpResponse empty;
        QTest::newRow("Content-Length 0") << empty << signature << true << noSize;

        // The message counts 1024 bytes, one whole chunk, where the dropped connection above
        // counts 1500, a chunk and 476 bytes more. The number reported thus depends on how the
        // transfer ended.
        HttpResponse stalled = installer;
        stalled.delivery = HttpResponse::Delivery::StallHalfway;
        QTest::newRow("transfer stalls half-way")
            << stalled << signature << true
            << "The update could not be downloaded: 1024 bytes arrived where the server announced 3000.";

        // Only the installer goes unanswered; the signature is served normally. The row takes
        // about the 500 ms of kTestTimeout, well within the 10 seconds that run() waits.
        HttpResponse hanging = installer;
        hanging.delivery = HttpResponse::Delivery::NeverAnswer;
        QTest::newRow("server does not answer")
            << hanging << signature << true
            << "The update could not be downloaded. Check your internet connection and try again.";

        const QString notSigned = QStringLiteral(
            "The downloaded update does not bear a valid signature of the publisher and will not be installed.");
        // One bit is flipped and the length stays 3000, so the transfer itself succeeds and only
        // the signature check can find the change.
        HttpResponse tampered = installer;
        tampered.body[1234] = char(tampered.body[1234] ^ 0x20);
        QTest::newRow("tampered installer") << tampered << signature << true << notSigned;

        // A signature that arrives but has the wrong length counts as invalid, not as missing, so
        // the message is the one for a tampered installer.
        HttpResponse shortSignature = signature;
        shortSignature.body.chop(1);
        QTest::newRow("signature of 63 bytes") << installer << shortSignature << true << notSigned;

        const QString signatureMissing =
            QStringLiteral("The signature of the update could not be downloaded, so the update cannot be checked. "
                           "No update was downloaded.");
        QTest::newRow("signature missing (404)") << installer << notFound << true << signatureMissing;

        // An oversized answer is treated as a signature that could not be downloaded, in contrast
        // to the short one above, which is downloaded and then refused.
        HttpResponse hugeSignature;
        hugeSignature.body = QByteArray(4096, 's');
        QTest::newRow("signature larger than 1 KB") << installer << hugeSignature << true << signatureMissing;

        // Both files are good here. The missing key alone has to stop the update, since nothing
        // could be checked without it.
        QTest::newRow("no publisher key in this build")
            << installer << signature << false
            << "This copy of Vialdex was built without the publisher's key, so it cannot check an update. "
               "No update was downloaded.";
    }
    void failures()
    {
        QFETCH(HttpResponse, installer);
        QFETCH(HttpResponse, signature);
        QFETCH(bool, keyBuiltIn);
        QFETCH(QString, message);
        ScriptedPlatform platform;
        Fixture fixture(platform);
        fixture.server.serve(kInstallerPath, installer);
        fixture.server.serve(kSignaturePath, signature);

        // Returns only after the bar is hidden, so the checks below see the final state of the
        // window.
        Dialog &dialog = fixture.run(keyBuiltIn ? std::optional(test::testPublicKey()) : std::nullopt);

        QCOMPARE(platform.messages.size(), std::size_t(1));
        test::verifyMessage(platform.messages.front(), message, QStringLiteral("Vialdex Update"), MessageButtons::Ok,
                            MessageIcon::Critical);
        // Nothing may stay in the program folder after a failure, neither the installer nor its
        // signature, so that no refused installer is left for Update to find.
        QCOMPARE(fixture.files(), QStringList());
        QVERIFY(!fixture.ok()->isEnabled());
        for (const Shown &shown : fixture.shown)
            QVERIFY(shown.barValue <= 100);

        // The message stands over the window, which then closes by itself:
        // the main window comes back.
        QVERIFY(platform.messageParents.front().shown);
        // The message box has to belong to the download window, and that window has to be still on
        // screen when the box appears; it closes only afterwards.
        QCOMPARE(platform.messageParents.front().window, &dialog);
        QCOMPARE(fixture.closedWithoutUpdate, 1);
        QVERIFY(!dialog.isVisible());
        QVERIFY(platform.startedPrograms.isEmpty());
    }

    void okHandsOverToUpdate()
    {
        ScriptedPlatform platform;
        Fixture fixture(platform);
        // An installer left from an earlier download is already in place, to show that the new one
        // replaces it instead of failing on the existing name.
        QFile old(fixture.path(QStringLiteral("VialdexNew")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier installer");
        old.close();
        const QByteArray installer = installerBytes(2049);
        fixture.serveSigned(installer);
        Dialog &dialog = fixture.run();
        // Creating the spy after the transfer loses nothing, because the hand-over happens only
        // when OK is pressed.
        QSignalSpy handedOver(&dialog, &Dialog::handedOver);

        QTest::mouseClick(fixture.ok(), Qt::LeftButton);

        QCOMPARE(platform.startedPrograms, QStringList{fixture.path(QStringLiteral("Update"))});
        QCOMPARE(handedOver.count(), 1);
        // Handing over hides the window too, but must not count as closing without an update. The
        // two signals exclude each other, and the installer stays on disk for Update.
        QCOMPARE(fixture.closedWithoutUpdate, 0);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(readFile(fixture.path(QStringLiteral("VialdexNew"))), installer);
        QVERIFY(platform.messages.empty());
    }

    void updateCannotStart()
    {
        NoStartPlatform platform;
        Fixture fixture(platform);
        fixture.serveSigned(installerBytes(100));
        Dialog &dialog = fixture.run();
        QSignalSpy handedOver(&dialog, &Dialog::handedOver);

        QTest::mouseClick(fixture.ok(), Qt::LeftButton);

        QCOMPARE(platform.messages.size(), std::size_t(1));
        test::verifyMessage(
            platform.messages.front(),
            QStringLiteral("The program %1 could not be started.").arg(fixture.path(QStringLiteral("Update"))),
            QStringLiteral("Vialdex Update"), MessageButtons::Ok, MessageIcon::Critical);
        // With Update not started there is no hand-over, and the window stays open after its
        // message, unlike after a failed download, where it closes by itself.
        QCOMPARE(handedOver.count(), 0);
        QVERIFY(dialog.isVisible());
    }

    // Closing the window after the download declines the update: the
    // installer goes and the main window comes back.
    void closingAfterDownload()
    {
        ScriptedPlatform platform;
        Fixture fixture(platform);
        fixture.serveSigned(installerBytes(3000));
        Dialog &dialog = fixture.run();

        // The transfer is complete and OK is enabled at this point, so the case differs from
        // closedDuringTransfer(): finished files have to be removed, not a partial one. The
        // signature goes as well, as the empty file list shows.
        dialog.close();

        QCOMPARE(fixture.closedWithoutUpdate, 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(fixture.files(), QStringList());
        QVERIFY(platform.startedPrograms.isEmpty());
    }
};

// Supplies main() with an application object for the widgets and runs the slots of the class. The
// moc output is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestDownloadWindow)
#include "test_download_window.moc"
