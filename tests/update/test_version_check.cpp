// Check for Update: the version files, their comparison and the messages.
#include "app/update/VersionCheck.h"
#include "platform/ScriptedPlatform.h"
#include "tests/http/TestHttpServer.h"
#include "tests/support/Files.h"
#include "tests/support/Messages.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;
using test::HttpResponse;

// Runs checkForUpdate() against a local HTTP server and a scripted platform, then compares the
// messages shown, the outcome returned and the files left on disk. The main table, check_data(),
// crosses what is installed, what the server sends and what the user answers, and check() plays
// one row from it. The other tests vary one condition each: a packaged build, caching, redirects,
// Cancel during the wait, the busy cursor and a build with no server. Each test has its own
// temporary folders, server and platform, so no row sees files or requests of another.
Q_DECLARE_METATYPE(vialdex::MessageBoxRequest)

namespace {

using Messages = QList<MessageBoxRequest>;

// The deadline of the whole check in these tests.
constexpr std::chrono::milliseconds kTestDeadline{2000};
constexpr int kNoFile = 0;     // as a status: the file is not there at all
constexpr int kNoAnswer = -1;  // as a status: the server never answers
constexpr int kDrip = -2;      // as a status: the server sends a byte of the file every 200 ms
// Shares its value with kNoAnswer, but the two stand in different columns: this one in "answer",
// the other in "webStatus". It must differ from the MessageResult values, since check() casts any
// other number to one.
constexpr int kDefaultAnswer = -1;

// Stands for "no such file" in the byte columns, so that a missing file and an empty one stay
// different. No row may use this text as real file content.
const QByteArray kMissing = QByteArrayLiteral("<missing>");

// The same box is expected for a missing local file and for a failed download, so a row in which
// both fail lists it twice.
MessageBoxRequest notFound()
{
    return {QStringLiteral("Vialdex Version information Not found. Check your internet connection and try again.    "),
            QString(), MessageButtons::Ok, MessageIcon::Critical};
}

// With an empty version the spaces on both sides remain, which is what the row "both missing"
// expects: two empty versions count as equal.
MessageBoxRequest latest(const QString &version)
{
    return {QStringLiteral("Latest version   ") + version + QStringLiteral("   installed    "),
            QStringLiteral("Vialdex Update"), MessageButtons::Ok, MessageIcon::Information};
}

// The final 2 makes the second button, Cancel, the default. The version goes in untrimmed, so a
// line end sent by the server shows up in the expected text too.
MessageBoxRequest offered(const QString &version)
{
    return {QStringLiteral("New version   ") + version + QStringLiteral("   available. Press OK to Download    "),
            QStringLiteral("Vialdex Update"), MessageButtons::OkCancel, MessageIcon::Question, 2};
}

// Gives kMissing for a file that is not there, so one QCOMPARE can check either the content or the
// absence of a copy.
QByteArray readFile(const QString &path)
{
    return QFile::exists(path) ? fileBytes(path) : kMissing;
}

// Compares count first, then each message in order. A failed QCOMPARE returns from this helper
// only, so the calling test carries on with its next line.
void verifyMessages(const ScriptedPlatform &platform, const Messages &messages)
{
    // Has to come before the loop, which indexes the platform's list by the length of the expected
    // one.
    QCOMPARE(qsizetype(platform.messages.size()), messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const MessageBoxRequest &expected = messages.at(i);
        test::verifyMessage(platform.messages.at(std::size_t(i)), expected.text, expected.caption, expected.buttons,
                            expected.icon, expected.defaultButton);
    }
}

// The shape of the override cursor, or none.
std::optional<Qt::CursorShape> overrideCursorShape()
{
    // Null when no override cursor is set; that becomes nullopt, which the tests read as "the
    // ordinary cursor is back".
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

// Notes the override cursor at each message box.
class CursorNotingPlatform : public ScriptedPlatform {
public:
    MessageResult showMessage(QWidget *parent, const MessageBoxRequest &request) override
    {
        // Noted before the base class answers, so the entry tells the cursor at the moment the box
        // would appear.
        cursors << overrideCursorShape();
        return ScriptedPlatform::showMessage(parent, request);
    }
    // One entry per message box, in the order shown; nullopt means that no override cursor was
    // set.
    QList<std::optional<Qt::CursorShape>> cursors;
};

} // namespace

// Qt Test runs the private slots one after another and calls a slot ending in _data first, to fill
// the table for the slot of the same name. The order of the addColumn() calls there must match the
// order of the values in every row.
class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    // Three results of the comparison shape the rows. A server text that sorts above the local one
    // is offered, an equal one is reported as latest, and a lower one passes without a message.
    // The downloaded copy is gone after the first two and stays after the third.
    void check_data()
    {
        QTest::addColumn<QByteArray>("local");        // kMissing: no local version file
        QTest::addColumn<int>("webStatus");           // kNoFile, kNoAnswer, kDrip or the HTTP status
        QTest::addColumn<QByteArray>("web");
        QTest::addColumn<QByteArray>("earlierCopy");  // kMissing: none left by an earlier check
        QTest::addColumn<int>("answer");              // to the offer; kDefaultAnswer takes the default
        // Lists every box in order. The value in "answer" applies to the last one only.
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QString>("downloadText");
        QTest::addColumn<QString>("localText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("copyAfter");    // the downloaded copy afterwards

        // Answers travel through the table as int, because the column also has to hold
        // kDefaultAnswer, which is no MessageResult.
        const int none = kDefaultAnswer;
        const int ok = int(MessageResult::Ok);
        const int cancel = int(MessageResult::Cancel);
        const QByteArray m = kMissing;
        // Exactly 1024 bytes, the largest body the check takes; the row after the one using it
        // adds a single byte.
        const QByteArray kilobyte(1024, '9');
        const int drip = kDrip;

        // Equal texts bring the "latest" box, and the downloaded copy is removed afterwards.
        QTest::newRow("equal") << QByteArray("2.2.5") << 200 << QByteArray("2.2.5") << m << none
                               << Messages{latest("2.2.5")} << "2.2.5" << "2.2.5" << false << m;
        QTest::newRow("older, OK") << QByteArray("2.2.5") << 200 << QByteArray("2.2.6") << m << ok
                                   << Messages{offered("2.2.6")} << "2.2.6" << "2.2.5" << true << m;
        // Refusing the offer changes only the accepted flag: the copy is removed just as after OK.
        QTest::newRow("older, Cancel") << QByteArray("2.2.5") << 200 << QByteArray("2.2.6") << m << cancel
                                       << Messages{offered("2.2.6")} << "2.2.6" << "2.2.5" << false << m;
        // No answer is scripted here, so the box falls back on its default button. The outcome
        // must be the same as for Cancel.
        QTest::newRow("older, Enter takes Cancel") << QByteArray("2.2.5") << 200 << QByteArray("2.2.6") << m << none
                                                   << Messages{offered("2.2.6")} << "2.2.6" << "2.2.5" << false << m;
        // The server's text is lower, so nothing is said and the downloaded copy stays in the
        // folder.
        QTest::newRow("newer installed") << QByteArray("2.2.6") << 200 << QByteArray("2.2.5") << m << none
                                         << Messages{} << "2.2.5" << "2.2.6" << false << QByteArray("2.2.5");
        // The texts first differ at the fifth character, where '1' sorts below '5'. So 2.2.10
        // counts as lower than 2.2.5 and ends like the row above: no message, copy kept.
        QTest::newRow("2.2.10 on the server, 2.2.5 installed: by characters, not numbers")
            << QByteArray("2.2.5") << 200 << QByteArray("2.2.10") << m << none << Messages{} << "2.2.10" << "2.2.5"
            << false << QByteArray("2.2.10");
        // The line end is not trimmed. "2.2.5\r\n" begins with all of "2.2.5" and is longer, so it
        // sorts above it and is offered, line end included.
        QTest::newRow("trailing CR LF on the server") << QByteArray("2.2.5") << 200 << QByteArray("2.2.5\r\n") << m
                                                      << ok << Messages{offered("2.2.5\r\n")} << "2.2.5\r\n"
                                                      << "2.2.5" << true << m;
        // Case counts: 'A' (0x41) sorts below 'a' (0x61), so the server's text is the lower one
        // here and the higher one in the next row.
        QTest::newRow("2.2.5a installed, 2.2.5A on the server") << QByteArray("2.2.5a") << 200 << QByteArray("2.2.5A")
                                                                << m << none << Messages{} << "2.2.5A" << "2.2.5a"
                                                                << false << QByteArray("2.2.5A");
        QTest::newRow("2.2.5A installed, 2.2.5a on the server") << QByteArray("2.2.5A") << 200 << QByteArray("2.2.5a")
                                                                << m << none << Messages{offered("2.2.5a")}
                                                                << "2.2.5a" << "2.2.5A" << false << m;
        // The body of a 404 is not taken as a version. The web text stays empty, which sorts below
        // 2.2.5, so no second message follows.
        QTest::newRow("missing on the server (404)") << QByteArray("2.2.5") << 404 << QByteArray("Not here") << m
                                                     << none << Messages{notFound()} << "" << "2.2.5" << false << m;
        // A missing local file does not end the check. Its text is empty, so whatever version the
        // server sends sorts above it and is offered, after the box about the missing file.
        QTest::newRow("local file missing") << m << 200 << QByteArray("2.2.5") << m << ok
                                            << Messages{notFound(), offered("2.2.5")} << "2.2.5" << "" << true << m;
        // One box for each missing file, then "latest" with an empty version, since two empty
        // texts are equal.
        QTest::newRow("both missing") << m << kNoFile << QByteArray() << m << none
                                      << Messages{notFound(), notFound(), latest("")} << "" << "" << false << m;
        // The body holds a higher version on purpose: if the status were ignored, an offer of
        // 2.2.6 would appear.
        QTest::newRow("server error") << QByteArray("2.2.5") << 500 << QByteArray("2.2.6") << m << none
                                      << Messages{notFound()} << "" << "2.2.5" << false << m;
        QTest::newRow("server does not answer") << QByteArray("2.2.5") << kNoAnswer << QByteArray() << m << none
                                                << Messages{notFound()} << "" << "2.2.5" << false << m;
        // 30 bytes take 6 s: a server that keeps sending does not keep the
        // check past its deadline.
        QTest::newRow("server drips past the deadline")
            << QByteArray("2.2.5") << drip << QByteArray("2.2.6").leftJustified(30, ' ') << m << none
            << Messages{notFound()} << "" << "2.2.5" << false << m;
        // '9' sorts above '2', so the accepted kilobyte shows itself as an offer.
        QTest::newRow("1 KB is taken") << QByteArray("2.2.5") << 200 << kilobyte << m << cancel
                                       << Messages{offered(QString::fromLatin1(kilobyte))}
                                       << QString::fromLatin1(kilobyte) << "2.2.5" << false << m;
        // At 1025 bytes the whole body is refused, not cut to 1024: the web text is empty.
        QTest::newRow("larger than 1 KB") << QByteArray("2.2.5") << 200 << kilobyte + "9" << m << none
                                          << Messages{notFound()} << "" << "2.2.5" << false << m;
        // The length 6 is needed because the bytes contain a zero: "2.2" and three more bytes.
        // Without it the array would end at the zero and hold the plain text "2.2".
        QTest::newRow("not text") << QByteArray("2.2.5") << 200 << QByteArray("2.2\0\x01\xff", 6) << m << none
                                  << Messages{notFound()} << "" << "2.2.5" << false << m;
        // A failed download leaves the copy of an earlier check, which is
        // then read as the web version.
        QTest::newRow("failed download, earlier copy")
            << QByteArray("2.2.5") << 404 << QByteArray() << QByteArray("2.2.7") << cancel << Messages{offered("2.2.7")}
            << "2.2.7"
            << "2.2.5" << false << m;
        // 2.2.4 replaces 2.2.7 before the comparison. Were the earlier copy still read, the row
        // would end in an offer instead of silence.
        QTest::newRow("successful download replaces earlier copy")
            << QByteArray("2.2.5") << 200 << QByteArray("2.2.4") << QByteArray("2.2.7") << none << Messages{} << "2.2.4"
            << "2.2.5" << false << QByteArray("2.2.4");
    }
    void check()
    {
        QFETCH(QByteArray, local);
        QFETCH(int, webStatus);
        QFETCH(QByteArray, web);
        QFETCH(QByteArray, earlierCopy);
        QFETCH(int, answer);
        QFETCH(Messages, messages);
        QFETCH(QString, downloadText);
        QFETCH(QString, localText);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, copyAfter);

        QTemporaryDir folder;
        const QString downloadedCopy = folder.filePath(QStringLiteral("VialdexWebVersion.txt"));
        // No file is written for kMissing; an empty array would instead create an empty file.
        if (local != kMissing)
            writeFileBytes(folder.filePath(QStringLiteral("VialdexVersion.txt")), local);
        if (earlierCopy != kMissing)
            writeFileBytes(downloadedCopy, earlierCopy);

        test::TestHttpServer server;
        // For kNoFile the path is not registered at all, yet the server must still record the
        // request, as the checks at the end ask for one in every row.
        if (webStatus != kNoFile) {
            HttpResponse response;
            // The negative codes are not HTTP statuses. They are sent as 200, so that only the way
            // of delivery can make the download fail.
            response.status = webStatus < 0 ? 200 : webStatus;
            response.body = web;
            if (webStatus == kNoAnswer)
                response.delivery = HttpResponse::Delivery::NeverAnswer;
            if (webStatus == kDrip)
                response.delivery = HttpResponse::Delivery::Drip;
            server.serve("/apps/VialdexVersion.txt", response);
        }
        // The answer is the last message's; the messages before it are only
        // acknowledged.
        ScriptedPlatform platform;
        // Scripts an OK for all but the last message: none for an empty list or a single box, two
        // for the three boxes of "both missing".
        for (qsizetype i = 0; i + 1 < messages.size(); ++i)
            platform.answerMessage(MessageResult::Ok);
        // With kDefaultAnswer nothing is queued for the last box, which leaves it to its default
        // button.
        if (answer != kDefaultAnswer)
            platform.answerMessage(MessageResult(answer));

        const auto outcome = checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestDeadline);

        verifyMessages(platform, messages);
        // Comes before the lines that dereference the outcome. A failed download still gives an
        // outcome; an empty one is expected only after Cancel or without a server.
        QVERIFY(outcome);
        QCOMPARE(outcome->downloadText, downloadText);
        QCOMPARE(outcome->localText, localText);
        QCOMPARE(outcome->downloadAccepted, accepted);
        QCOMPARE(readFile(downloadedCopy), copyAfter);
        // One request in every row, failures included: the check does not try again.
        QCOMPARE(server.requests.size(), std::size_t(1));
        QCOMPARE(server.requests.front().method, QByteArray("GET"));
        QCOMPARE(server.requests.front().path, QByteArray("/apps/VialdexVersion.txt"));
    }

    // The installed version is 2.2.5 in all rows. Only the newer case differs from an ordinary
    // build: a plain notice with OK in place of the question.
    void packagedBuild_data()
    {
        QTest::addColumn<QByteArray>("web");
        QTest::addColumn<Messages>("messages");
        const MessageBoxRequest throughPackageManager{
            QStringLiteral("New version   2.2.6   available: install it through your package manager."),
            QStringLiteral("Vialdex Update"), MessageButtons::Ok, MessageIcon::Information};
        QTest::newRow("newer") << QByteArray("2.2.6") << Messages{throughPackageManager};
        QTest::newRow("the same") << QByteArray("2.2.5") << Messages{latest(QStringLiteral("2.2.5"))};
        QTest::newRow("older") << QByteArray("2.2.4") << Messages{};
    }

    // A build installed by a package reads the version file as any build,
    // keeps the downloaded copy in the records folder, and leaves a newer
    // version to the package manager: nothing offered for download, nothing
    // written into the program folder.
    void packagedBuild()
    {
        QFETCH(QByteArray, web);
        QFETCH(Messages, messages);
        QTemporaryDir program;
        QTemporaryDir records;
        writeFileBytes(program.filePath(QStringLiteral("VialdexVersion.txt")), "2.2.5");
        test::TestHttpServer server;
        server.serve("/apps/VialdexVersion.txt", web);
        ScriptedPlatform platform;

        // The last argument is what marks the build as packaged and names the folder for the
        // downloaded copy; program and records are separate folders so that a file in the wrong
        // one is noticed.
        const auto outcome = checkForUpdate(platform, nullptr, program.path(), server.host(), kTestDeadline,
                                            PackagedBuild{records.path()});

        verifyMessages(platform, messages);
        QVERIFY(outcome);
        QCOMPARE(outcome->downloadText, QString::fromUtf8(web));
        QVERIFY(!outcome->downloadAccepted);
        // The full list of files is compared, so any additional file in the program folder fails
        // the test, whatever its name.
        QCOMPARE(QDir(program.path()).entryList(QDir::Files), QStringList{"VialdexVersion.txt"});
        // Only 2.2.4 sorts below the installed 2.2.5 and leaves its copy; after the other two rows
        // the copy is removed.
        const QByteArray copyLeft = web == "2.2.4" ? web : kMissing; // as in any build
        QCOMPARE(readFile(records.filePath(QStringLiteral("VialdexWebVersion.txt"))), copyLeft);
    }

    // The request is never answered from a cache.
    void bypassesCache()
    {
        QTemporaryDir folder;
        test::TestHttpServer server;
        server.serve("/apps/VialdexVersion.txt", "2.2.5");
        ScriptedPlatform platform;
        // The folder has no local version file, so boxes do appear, but they are not compared:
        // this test looks only at the requests.
        checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestDeadline);
        checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestDeadline);
        // Both checks must reach the server; an answer taken from a cache would leave the count at
        // 1.
        QCOMPARE(server.requests.size(), std::size_t(2));
        for (const auto &request : server.requests)
            QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
    }

    // The check follows a redirect only within the maker's server; the
    // version text offered never comes from anywhere else.
    void redirects_data()
    {
        // MAKER: the maker's server; OTHER: another server; OTHERPORT: its port.
        QTest::addColumn<QString>("target");
        QTest::addColumn<Messages>("messages");
        QTest::newRow("within the server") << "http://MAKER/apps/moved.txt" << Messages{offered("2.2.6")};
        // Contains no placeholder, so it reaches the server unchanged and has to be resolved
        // against the address first asked.
        QTest::newRow("within the server, a relative address") << "/apps/moved.txt" << Messages{offered("2.2.6")};
        QTest::newRow("to another port") << "http://OTHER/apps/moved.txt" << Messages{notFound()};
        QTest::newRow("to another host name") << "http://localhost:OTHERPORT/apps/moved.txt" << Messages{notFound()};
        // Host and port stay the same and only the scheme differs, which is enough for the
        // redirect to be refused.
        QTest::newRow("to https") << "https://MAKER/apps/moved.txt" << Messages{notFound()};
    }
    void redirects()
    {
        QFETCH(QString, target);
        QFETCH(Messages, messages);
        QTemporaryDir folder;
        writeFileBytes(folder.filePath(QStringLiteral("VialdexVersion.txt")), "2.2.5");
        test::TestHttpServer server;
        test::TestHttpServer elsewhere;
        // OTHERPORT has to be replaced before OTHER, which is its beginning. In the other order a
        // host of name:5000 would turn "OTHERPORT" into "name:5000PORT". section() takes the part
        // after the colon, here 5000.
        const QString address = QString(target)
                                    .replace(QStringLiteral("OTHERPORT"), elsewhere.host().section(QLatin1Char(':'), 1))
                                    .replace(QStringLiteral("OTHER"), elsewhere.host())
                                    .replace(QStringLiteral("MAKER"), server.host());
        server.serve("/apps/VialdexVersion.txt", test::redirectTo(address.toUtf8()));
        server.serve("/apps/moved.txt", "2.2.6");
        // The other server has the file as well, so a redirect wrongly followed would end in an
        // offer and not in the same "not found" box.
        elsewhere.serve("/apps/moved.txt", "2.2.6");
        ScriptedPlatform platform;

        const auto outcome = checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestDeadline);

        verifyMessages(platform, messages);
        QVERIFY(outcome);
        // The other server must not even be asked, which the messages alone would not show.
        QVERIFY(elsewhere.requests.empty());
    }

    // The check waits behind a wait window that offers Cancel, under the
    // busy cursor; Cancel ends the check at once, says nothing more and
    // leaves the files as they were.
    void cancelledWait()
    {
        QTemporaryDir folder;
        const QString downloadedCopy = folder.filePath(QStringLiteral("VialdexWebVersion.txt"));
        writeFileBytes(folder.filePath(QStringLiteral("VialdexVersion.txt")), "2.2.5");
        // An earlier copy with a higher version: after a failed download it would be read and
        // offered, so the empty message list below shows that Cancel does not take that path.
        writeFileBytes(downloadedCopy, "2.2.7");
        test::TestHttpServer server;
        HttpResponse hanging;
        hanging.delivery = HttpResponse::Delivery::NeverAnswer;
        server.serve("/apps/VialdexVersion.txt", hanging);
        ScriptedPlatform platform;
        // The wait window counts in milliseconds, as its total of 20000 for 20 s shows. 300 lies
        // after the timer below, which looks at the cursor at 100.
        platform.cancelProgressAt(300);
        std::optional<Qt::CursorShape> cursorWhileWaiting;
        // Fires only while checkForUpdate() runs the event loop. If it never fired, the variable
        // would stay empty and the comparison with BusyCursor would fail.
        QTimer::singleShot(100, [&] { cursorWhileWaiting = overrideCursorShape(); });
        QElapsedTimer clock;
        clock.start();

        const auto outcome = checkForUpdate(platform, nullptr, folder.path(), server.host(), std::chrono::seconds(20));

        QVERIFY(!outcome);
        // The deadline is 20 s, so an end before 10 s can only come from Cancel.
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(platform.messages.empty());
        QCOMPARE(platform.progress.size(), std::size_t(1));
        QCOMPARE(platform.progress[0].label, QStringLiteral("Checking for a newer version of Vialdex..."));
        QCOMPARE(platform.progress[0].total, 20000);
        QCOMPARE(platform.progress[0].cancel, Cancel::Offered);
        QVERIFY(cursorWhileWaiting == Qt::BusyCursor);
        QVERIFY(!overrideCursorShape());
        QCOMPARE(readFile(downloadedCopy), QByteArray("2.2.7"));
    }

    // The busy cursor goes before the result is told.
    void cursorRestoredBeforeMessages()
    {
        QTemporaryDir folder;
        writeFileBytes(folder.filePath(QStringLiteral("VialdexVersion.txt")), "2.2.5");
        test::TestHttpServer server;
        HttpResponse slow;
        slow.body = "2.2.5";
        slow.delivery = HttpResponse::Delivery::Drip;
        // Five bytes at 50 ms each take about a quarter of a second: long enough to wait for, and
        // well within the 2 s deadline.
        slow.dripInterval = std::chrono::milliseconds(50);
        server.serve("/apps/VialdexVersion.txt", slow);
        CursorNotingPlatform platform;

        checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestDeadline);

        verifyMessages(platform, {latest("2.2.5")});
        QCOMPARE(platform.cursors.size(), 1);
        QVERIFY(!platform.cursors.front());
        // Shows that a wait window did come up; without a wait, the missing cursor at the message
        // would prove nothing.
        QCOMPARE(platform.progress.size(), std::size_t(1));
    }

    // A build without a maker's server says so and asks nothing.
    void noServerSet()
    {
        QTemporaryDir folder;
        writeFileBytes(folder.filePath(QStringLiteral("VialdexVersion.txt")), "2.2.5");
        ScriptedPlatform platform;

        // An empty host stands for a build with no server. The check ends after its one message,
        // with no outcome, wait window or downloaded copy.
        const auto outcome = checkForUpdate(platform, nullptr, folder.path(), QString(), kTestDeadline);

        QVERIFY(!outcome);
        verifyMessages(platform, {{QStringLiteral("This build of Vialdex has no update server set, so it cannot check "
                                                  "for updates."),
                                   QStringLiteral("Vialdex Update"), MessageButtons::Ok, MessageIcon::Information}});
        QVERIFY(platform.progress.empty());
        QCOMPARE(readFile(folder.filePath(QStringLiteral("VialdexWebVersion.txt"))), kMissing);
    }

    // An empty url column means that no valid address may result. Only a plain host, with or
    // without a port, is accepted; a user name or a path in it is refused.
    void makerUrl_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("url");
        QTest::newRow("host and port") << "127.0.0.1:8123" << "http://127.0.0.1:8123/apps/VialdexVersion.txt";
        QTest::newRow("host name") << "updates.example.org" << "http://updates.example.org/apps/VialdexVersion.txt";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("with a user") << "someone@127.0.0.1" << "";
        QTest::newRow("with a path") << "127.0.0.1/other" << "";
    }
    void makerUrl()
    {
        QFETCH(QString, host);
        QFETCH(QString, url);
        const QUrl made = vialdex::makerUrl(host, kWebVersionFilePath);
        // An invalid QUrl is turned into an empty string, to match the empty cells of the table.
        QCOMPARE(made.isValid() ? made.toString() : QString(), url);
    }
};

// Supplies main() with the application object that the cursor checks and the event loops need.
QTEST_MAIN(TestVersionCheck)
#include "test_version_check.moc"
