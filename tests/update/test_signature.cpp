// The installer signature: keys, signing and checking files, and the
// publisher's signing tool.
#include "files/ProgramFiles.h"
#include "signature/Signature.h"
#include "tests/support/Files.h"
#include "tests/update/TestKey.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

// Lets QTest store SignatureCheck in a data column and QFETCH read it back. It has to stand
// outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(vialdex::SignatureCheck)

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short or failed write ends the whole test run, so no test goes on with a partial file. The
    // local QFile closes when the function returns, so the content is flushed before the caller
    // uses the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A second key pair, made for the test: a signature of the wrong publisher.
QByteArray otherPrivateKey()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                              QStringLiteral("ed25519"), QStringLiteral("-out"), path});
    openssl.waitForFinished();
    // The bytes are read before the return, since the temporary folder and the key file in it are
    // deleted when dir goes out of scope.
    return fileBytes(path);
}

} // namespace

class TestSignature : public QObject {
    Q_OBJECT
private slots:
    void publicKeyFromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<bool>("valid");
        const QString key = QStringLiteral(VIALDEX_TEST_PUBLIC_KEY);
        QTest::newRow("64 digits") << key << true;
        QTest::newRow("upper case") << key.toUpper() << true;
        QTest::newRow("empty: no key") << QString() << false;
        QTest::newRow("63 digits") << key.left(63) << false;
        QTest::newRow("65 digits") << key + QStringLiteral("0") << false;
        QTest::newRow("not hex") << QStringLiteral("g") + key.mid(1) << false;
        // The blank replaces the digit at index 10 instead of being inserted: 10 + 1 + 53
        // characters are still 64, so the length alone cannot be the reason for refusing it. The
        // "not hex" row keeps 64 characters in the same way.
        QTest::newRow("blank inside") << key.left(10) + QStringLiteral(" ") + key.mid(11) << false;
    }
    void publicKeyFromHex()
    {
        QFETCH(QString, hex);
        QFETCH(bool, valid);
        const auto key = vialdex::publicKeyFromHex(hex);
        // A failed QCOMPARE leaves the function, so the key below is dereferenced only when it has
        // a value.
        QCOMPARE(key.has_value(), valid);
        // The input is lowered before comparing because toHex gives lower-case digits, whatever
        // case the key was read from.
        if (valid)
            QCOMPARE(toHex(*key), hex.toLower());
    }

    void publicKeyOfPrivateKey()
    {
        QCOMPARE(vialdex::publicKeyOfPrivateKey(test::testPrivateKey()), test::testPublicKey());
        QVERIFY(!vialdex::publicKeyOfPrivateKey("not a key"));
    }

    void verifyFile_data()
    {
        QTest::addColumn<QByteArray>("signedContent");
        QTest::addColumn<QByteArray>("fileContent");
        QTest::addColumn<QByteArray>("signingKey");
        QTest::addColumn<bool>("keyBuiltIn");
        QTest::addColumn<int>("signatureCut");
        QTest::addColumn<SignatureCheck>("expected");
        const QByteArray installer = QByteArray("#!/bin/sh\nexit 0\n").repeated(100);
        const QByteArray key = test::testPrivateKey();
        QByteArray tampered = installer;
        // The script is 17 bytes long and repeated 100 times, 1700 bytes in all, so index 500 lies
        // inside the file. It is byte 7 of a repetition (500 - 29 * 17), the "s" of "sh", and
        // flipping its lowest bit makes it "r". The length stays the same, so only the content
        // differs.
        tampered[500] = tampered[500] ^ 1;
        QTest::newRow("signed") << installer << installer << key << true << 0 << SignatureCheck::Valid;
        // An empty file is no special case: a signature made over zero bytes verifies like any
        // other.
        QTest::newRow("empty file, signed")
            << QByteArray() << QByteArray() << key << true << 0 << SignatureCheck::Valid;
        QTest::newRow("one bit changed") << installer << tampered << key << true << 0 << SignatureCheck::Invalid;
        QTest::newRow("a byte added") << installer << installer + "x" << key << true << 0 << SignatureCheck::Invalid;
        QTest::newRow("another publisher") << installer << installer << otherPrivateKey() << true << 0
                                           << SignatureCheck::Invalid;
        // A signature one byte short is reported as malformed, not as invalid, although file and
        // key are both right.
        QTest::newRow("signature cut short") << installer << installer << key << true << 1
                                             << SignatureCheck::SignatureMalformed;
        QTest::newRow("no publisher key in the build") << installer << installer << key << false << 0
                                                       << SignatureCheck::NoPublisherKey;
    }
    void verifyFile()
    {
        QFETCH(QByteArray, signedContent);
        QFETCH(QByteArray, fileContent);
        QFETCH(QByteArray, signingKey);
        QFETCH(bool, keyBuiltIn);
        QFETCH(int, signatureCut);
        QFETCH(SignatureCheck, expected);
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("VialdexNew"), fileContent);
        // The signature is made over signedContent while the file holds fileContent, so a row
        // makes them disagree by giving two different values. chopped(0) keeps the signature whole
        // and chopped(1) drops its last byte.
        const QByteArray signature = signData(signingKey, signedContent).value().chopped(signatureCut);
        // The check always gets the test's public key or none at all, so the "another publisher"
        // row differs only in the key that signed.
        const std::optional<PublicKey> key = keyBuiltIn ? std::optional(test::testPublicKey()) : std::nullopt;

        QCOMPARE(vialdex::verifyFile(file, signature, key), expected);
    }

    void missingFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("VialdexNew"));
        const PublicKey key = test::testPublicKey();
        // The signature and the key are both well formed here, so the missing file is the only
        // thing left to report.
        QCOMPARE(vialdex::verifyFile(file, signData(test::testPrivateKey(), "installer").value(), key),
                 SignatureCheck::FileMissing);
        QCOMPARE(signatureFilePath(file), dir.filePath(QStringLiteral("VialdexNew.sig")));
    }

    // The publisher's tool signs what the programs accept, and prints the
    // key that the build setting takes.
    void signingTool()
    {
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("Vialdex.exe"), "an installer");
        QProcess tool;
        tool.start(QStringLiteral(VIALDEX_SIGN_TOOL),
                   {QStringLiteral("sign"), QStringLiteral(VIALDEX_TEST_KEY_FILE), file});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        // The signature file holds the raw signature bytes alone, with no hex digits and no line
        // end, which is why its size equals kSignatureSize.
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("Vialdex.exe.sig"))).size(), kSignatureSize);
        QCOMPARE(vialdex::verifyFile(file, fileBytes(signatureFilePath(file)), test::testPublicKey()),
                 SignatureCheck::Valid);

        // The same QProcess can be started again only because the run before it has been waited
        // for; start does nothing but warn while a process is still running.
        tool.start(QStringLiteral(VIALDEX_SIGN_TOOL),
                   {QStringLiteral("public-key"), QStringLiteral(VIALDEX_TEST_KEY_FILE)});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        // The output is the hex key and one newline, compared whole, so any additional text on
        // standard output would fail the test.
        QCOMPARE(tool.readAllStandardOutput(), QByteArray(VIALDEX_TEST_PUBLIC_KEY "\n"));

        // The installer is passed as the key file too. Its text is not a private key, so the tool
        // has to end with 1 and give the reason on standard error.
        tool.start(QStringLiteral(VIALDEX_SIGN_TOOL), {QStringLiteral("sign"), file, file});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("no Ed25519 private key"));
    }
};

QTEST_GUILESS_MAIN(TestSignature)
#include "test_signature.moc"
