// Check for Update: the version files, their comparison and the messages.
#include "support/Files.h"
#include "TestHttpServer.h"

#include "update/VersionCheck.h"

#include "ScriptedPlatform.h"
#include "support/Messages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;
using test::HttpResponse;

Q_DECLARE_METATYPE(vialdex::MessageBoxRequest)

namespace {

using Messages = QList<MessageBoxRequest>;

constexpr std::chrono::milliseconds kTestTimeout{300};
constexpr int kNoFile = 0;     // as a status: the file is not there at all
constexpr int kNoAnswer = -1;  // as a status: the server never answers
constexpr int kDefaultAnswer = -1;

const QByteArray kMissing = QByteArrayLiteral("<missing>");

MessageBoxRequest notFound()
{
    return {QStringLiteral("Vialdex Version information Not found. Check your internet connection and try again.    "),
            QString(), MessageButtons::Ok, MessageIcon::Critical};
}

MessageBoxRequest latest(const QString &version)
{
    return {QStringLiteral("Latest version   ") + version + QStringLiteral("   installed    "),
            QStringLiteral("Vialdex Update"), MessageButtons::Ok, MessageIcon::Information};
}

MessageBoxRequest offered(const QString &version)
{
    return {QStringLiteral("New version   ") + version + QStringLiteral("   available. Press OK to Download    "),
            QStringLiteral("Vialdex Update"), MessageButtons::OkCancel, MessageIcon::Question, 2};
}

QByteArray readFile(const QString &path)
{
    return QFile::exists(path) ? fileBytes(path) : kMissing;
}

} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("local");        // kMissing: no local version file
        QTest::addColumn<int>("webStatus");           // kNoFile, kNoAnswer or the HTTP status
        QTest::addColumn<QByteArray>("web");
        QTest::addColumn<QByteArray>("earlierCopy");  // kMissing: none left by an earlier check
        QTest::addColumn<int>("answer");              // to the offer; kDefaultAnswer takes the default
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QString>("downloadText");
        QTest::addColumn<QString>("localText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("copyAfter");    // the downloaded copy afterwards

        const int none = kDefaultAnswer;
        const int ok = int(MessageResult::Ok);
        const int cancel = int(MessageResult::Cancel);
        const QByteArray m = kMissing;
        const QByteArray kilobyte(1024, '9');

        QTest::newRow("equal") << QByteArray("2.2.5") << 200 << QByteArray("2.2.5") << m << none
                               << Messages{latest("2.2.5")} << "2.2.5" << "2.2.5" << false << m;
        QTest::newRow("older, OK") << QByteArray("2.2.5") << 200 << QByteArray("2.2.6") << m << ok
                                   << Messages{offered("2.2.6")} << "2.2.6" << "2.2.5" << true << m;
        QTest::newRow("older, Cancel") << QByteArray("2.2.5") << 200 << QByteArray("2.2.6") << m << cancel
                                       << Messages{offered("2.2.6")} << "2.2.6" << "2.2.5" << false << m;
        QTest::newRow("older, Enter takes Cancel") << QByteArray("2.2.5") << 200 << QByteArray("2.2.6") << m << none
                                                   << Messages{offered("2.2.6")} << "2.2.6" << "2.2.5" << false << m;
        QTest::newRow("newer installed") << QByteArray("2.2.6") << 200 << QByteArray("2.2.5") << m << none
                                         << Messages{} << "2.2.5" << "2.2.6" << false << QByteArray("2.2.5");
        QTest::newRow("2.2.10 on the server, 2.2.5 installed: by characters, not numbers")
            << QByteArray("2.2.5") << 200 << QByteArray("2.2.10") << m << none << Messages{} << "2.2.10" << "2.2.5"
            << false << QByteArray("2.2.10");
        QTest::newRow("trailing CR LF on the server") << QByteArray("2.2.5") << 200 << QByteArray("2.2.5\r\n") << m
                                                      << ok << Messages{offered("2.2.5\r\n")} << "2.2.5\r\n"
                                                      << "2.2.5" << true << m;
        QTest::newRow("2.2.5a installed, 2.2.5A on the server") << QByteArray("2.2.5a") << 200 << QByteArray("2.2.5A")
                                                                << m << none << Messages{} << "2.2.5A" << "2.2.5a"
                                                                << false << QByteArray("2.2.5A");
        QTest::newRow("2.2.5A installed, 2.2.5a on the server") << QByteArray("2.2.5A") << 200 << QByteArray("2.2.5a")
                                                                << m << none << Messages{offered("2.2.5a")}
                                                                << "2.2.5a" << "2.2.5A" << false << m;
        QTest::newRow("missing on the server (404)") << QByteArray("2.2.5") << 404 << QByteArray("Not here") << m
                                                     << none << Messages{notFound()} << "" << "2.2.5" << false << m;
        QTest::newRow("local file missing") << m << 200 << QByteArray("2.2.5") << m << ok
                                            << Messages{notFound(), offered("2.2.5")} << "2.2.5" << "" << true << m;
        QTest::newRow("both missing") << m << kNoFile << QByteArray() << m << none
                                      << Messages{notFound(), notFound(), latest("")} << "" << "" << false << m;
        QTest::newRow("server error") << QByteArray("2.2.5") << 500 << QByteArray("2.2.6") << m << none
                                      << Messages{notFound()} << "" << "2.2.5" << false << m;
        QTest::newRow("server does not answer") << QByteArray("2.2.5") << kNoAnswer << QByteArray() << m << none
                                                << Messages{notFound()} << "" << "2.2.5" << false << m;
        QTest::newRow("1 KB is taken") << QByteArray("2.2.5") << 200 << kilobyte << m << cancel
                                       << Messages{offered(QString::fromLatin1(kilobyte))}
                                       << QString::fromLatin1(kilobyte) << "2.2.5" << false << m;
        QTest::newRow("larger than 1 KB") << QByteArray("2.2.5") << 200 << kilobyte + "9" << m << none
                                          << Messages{notFound()} << "" << "2.2.5" << false << m;
        QTest::newRow("not text") << QByteArray("2.2.5") << 200 << QByteArray("2.2\0\x01\xff", 6) << m << none
                                  << Messages{notFound()} << "" << "2.2.5" << false << m;
        // A failed download leaves the copy of an earlier check, which is
        // then read as the web version.
        QTest::newRow("failed download, earlier copy") << QByteArray("2.2.5") << 404 << QByteArray() << QByteArray("2.2.7")
                                                       << cancel << Messages{offered("2.2.7")} << "2.2.7" << "2.2.5"
                                                       << false << m;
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
        if (local != kMissing)
            writeFileBytes(folder.filePath(QStringLiteral("VialdexVersion.txt")), local);
        if (earlierCopy != kMissing)
            writeFileBytes(downloadedCopy, earlierCopy);

        test::TestHttpServer server;
        if (webStatus != kNoFile) {
            HttpResponse response;
            response.status = webStatus == kNoAnswer ? 200 : webStatus;
            response.body = web;
            if (webStatus == kNoAnswer)
                response.delivery = HttpResponse::Delivery::NeverAnswer;
            server.serve("/apps/VialdexVersion.txt", response);
        }
        // The answer is the last message's; the messages before it are only
        // acknowledged.
        ScriptedPlatform platform;
        for (qsizetype i = 0; i + 1 < messages.size(); ++i)
            platform.answerMessage(MessageResult::Ok);
        if (answer != kDefaultAnswer)
            platform.answerMessage(MessageResult(answer));

        const VersionCheckOutcome outcome = checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestTimeout);

        QCOMPARE(qsizetype(platform.messages.size()), messages.size());
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const MessageBoxRequest &expected = messages.at(i);
            test::verifyMessage(platform.messages.at(std::size_t(i)), expected.text, expected.caption, expected.buttons,
                                expected.icon, expected.defaultButton);
        }
        QCOMPARE(outcome.downloadText, downloadText);
        QCOMPARE(outcome.localText, localText);
        QCOMPARE(outcome.downloadAccepted, accepted);
        QCOMPARE(readFile(downloadedCopy), copyAfter);
        QCOMPARE(server.requests.size(), std::size_t(1));
        QCOMPARE(server.requests.front().method, QByteArray("GET"));
        QCOMPARE(server.requests.front().path, QByteArray("/apps/VialdexVersion.txt"));
    }

    // The request is never answered from a cache.
    void bypassesCache()
    {
        QTemporaryDir folder;
        test::TestHttpServer server;
        server.serve("/apps/VialdexVersion.txt", "2.2.5");
        ScriptedPlatform platform;
        checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestTimeout);
        checkForUpdate(platform, nullptr, folder.path(), server.host(), kTestTimeout);
        QCOMPARE(server.requests.size(), std::size_t(2));
        for (const auto &request : server.requests)
            QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
    }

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
        QCOMPARE(made.isValid() ? made.toString() : QString(), url);
    }
};

QTEST_MAIN(TestVersionCheck)
#include "test_version_check.moc"
