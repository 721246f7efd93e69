// The web commands of the main window: the record's two links, the web
// search for its name and the maker's home page, as the addresses the
// browser gets; stored links that are no web address refused with their
// message; a record without a link.
#include "app/records/Form1.h"
#include "app/web/WebAddresses.h"
#include "app/web/WebCommands.h"
#include "platform/TextBoxes.h"
#include "tests/support/Messages.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

// The expected addresses below spell this host out again, in the prefix of webSearchAddress_data
// and in searchAndHomePageWithoutLinks, so a change here must be made there too. The same holds
// for the maker's host and port.
const QString kSearchServer = QStringLiteral("search.example.org");
const QString kMakerServer = QStringLiteral("127.0.0.1:8123");
// Shared by both links: unlike the refusals, this text carries no link number.
const QString kNotFoundText = QStringLiteral("Website URL not found");

// Chooses what storedLink checks for a row. Opened compares the address column; the other two
// leave that column empty and differ only in the message text.
enum class Outcome { Opened, Refused, TooLong };

// Meant for Refused and TooLong. Opened would fall through to the "not a web address" text, so
// storedLink calls this only after ruling Opened out.
QString refusalText(int number, Outcome outcome)
{
    return outcome == Outcome::TooLong
               ? QStringLiteral("Link %1 of this record is longer than 2,000 characters, so it was not opened.")
                     .arg(number)
               : QStringLiteral("Link %1 of this record is not a web address, so it was not opened. Only http "
                                "and https links are opened.")
                     .arg(number);
}

// Fully encoded, so that a comparison sees the percent signs themselves: a path with Ä gives
// %C3%84, not the letter. The list keeps the order of opening, so comparing it also checks how
// many addresses were opened.
QStringList openedTexts(const ScriptedPlatform &platform)
{
    QStringList texts;
    for (const QUrl &address : platform.openedAddresses)
        texts << address.toString(QUrl::FullyEncoded);
    return texts;
}

} // namespace

// Lets QTest carry an Outcome in a data column. It has to stand at global scope, after the enum
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Outcome)

class TestWebLinks : public WindowTest {
    Q_OBJECT

    // The window on one record with these links.
    Form1 &openOnLinks(const QString &link1, const QString &link2)
    {
        // The name ACETONE is what the web search then looks for; searchAndHomePageWithoutLinks
        // relies on it. An empty string stands for a record without that link.
        return openOn({record(QStringLiteral("ACETONE"), {{Column::Link1, link1}, {Column::Link2, link2}})});
    }

private slots:
    void initTestCase()
    {
        // Set once for the whole run. A test that changes either variable must put the old value
        // back, because the tests after it expect these hosts.
        qputenv("VIALDEX_WEB_SEARCH_SERVER", kSearchServer.toUtf8());
        qputenv("VIALDEX_MAKER_SERVER", kMakerServer.toUtf8());
    }
    // QTest calls init and cleanup around every data row, not just around every test function, so
    // each row starts with a new folder and its own window.
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    // The search term is exactly the text of nametxt, encoded so that every
    // character reaches the search engine as part of the name.
    void webSearchAddress_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        const QString prefix = QStringLiteral("http://search.example.org/search?hl=en&q=");
        QTest::newRow("plain") << "ACETONE" << prefix + "ACETONE&meta=";
        QTest::newRow("blanks") << "sodium chloride" << prefix + "sodium%20chloride&meta=";
        // A bare plus in a query is commonly read as a blank, so each one must become %2B: "C++
        // solvent" gives C%2B%2B%20solvent.
        QTest::newRow("plus") << "C++ solvent" << prefix + "C%2B%2B%20solvent&meta=";
        QTest::newRow("ampersand") << "salt & pepper" << prefix + "salt%20%26%20pepper&meta=";
        QTest::newRow("hash") << "Solvent #2" << prefix + "Solvent%20%232&meta=";
        // The percent sign is encoded itself: "ethanol 96%" becomes ethanol, %20, 96, %25. Left
        // bare, it would run into the following &meta= as a broken escape.
        QTest::newRow("percent") << "ethanol 96%" << prefix + "ethanol%2096%25&meta=";
        QTest::newRow("equals") << "a=b" << prefix + "a%3Db&meta=";
        // Unencoded, this name would end the search term at "x" and add a second meta and a second
        // q to the query.
        QTest::newRow("query-like") << "x&meta=1&q=y" << prefix + "x%26meta%3D1%26q%3Dy&meta=";
        // Hyphen, underscore, full stop and tilde stay as they are, but the parentheses are
        // encoded as %28 and %29.
        QTest::newRow("unreserved kept") << "2-propanol_(iso).~" << prefix + "2-propanol_%28iso%29.~&meta=";
        QTest::newRow("Greek") << QString::fromUtf8("α-D-glucose") << prefix + "%CE%B1-D-glucose&meta=";
        QTest::newRow("accented") << QString::fromUtf8("Acétone Ölsäure")
                                  << prefix + "Ac%C3%A9tone%20%C3%96ls%C3%A4ure&meta=";
        // The name is not trimmed: the two blanks at the end arrive as %20%20.
        QTest::newRow("trailing blanks kept") << "WATER  " << prefix + "WATER%20%20&meta=";
        QTest::newRow("leading blank kept") << " WATER" << prefix + "%20WATER&meta=";
        // An empty name is no error: the search page is still opened, with nothing after q=.
        QTest::newRow("empty") << "" << prefix + "&meta=";
    }
    void webSearchAddress()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        Form1 &form = openOn({record(name)});
        trigger(form.ui.mnuGoogle);
        QCOMPARE(openedTexts(m_platform), QStringList{address});
        QVERIFY(m_platform.messages.empty());
    }

    // What the browser gets for a stored link, or the message instead.
    void storedLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("address"); // what is opened

        const QString longPath = QStringLiteral("https://example.org/") + QString(1980, QLatin1Char('a'));
        QCOMPARE(longPath.size(), 2000);

        QTest::newRow("https") << "https://pubchem.ncbi.nlm.nih.gov/compound/180" << Outcome::Opened
                               << "https://pubchem.ncbi.nlm.nih.gov/compound/180";
        QTest::newRow("path, query and fragment whole")
            << "http://webbook.nist.gov/cgi/cbook.cgi?ID=C67641&Units=SI&Mask=4#Thermo-Phase" << Outcome::Opened
            << "http://webbook.nist.gov/cgi/cbook.cgi?ID=C67641&Units=SI&Mask=4#Thermo-Phase";
        // The escapes must not be decoded on the way: %26 turned into & would cut the value of q
        // after "a b" and start another parameter.
        QTest::newRow("encoded query kept") << "https://example.org/find?q=a%20b%26c" << Outcome::Opened
                                            << "https://example.org/find?q=a%20b%26c";
        QTest::newRow("host and port") << "http://127.0.0.1:8000/page" << Outcome::Opened
                                       << "http://127.0.0.1:8000/page";
        // The scheme is matched without regard to case and comes out in small letters, while the
        // path keeps its capital A.
        QTest::newRow("capital scheme") << "HTTPS://example.org/A" << Outcome::Opened << "https://example.org/A";
        QTest::newRow("non-ASCII path") << QString::fromUtf8("https://de.wikipedia.org/wiki/Äthanol")
                                        << Outcome::Opened << "https://de.wikipedia.org/wiki/%C3%84thanol";
        QTest::newRow("2,000 characters") << longPath << Outcome::Opened << longPath;

        QTest::newRow("www without scheme") << "www.sigmaaldrich.com/catalog/product/34870?lang=en" << Outcome::Opened
                                            << "http://www.sigmaaldrich.com/catalog/product/34870?lang=en";
        QTest::newRow("host alone") << "pubchem.ncbi.nlm.nih.gov" << Outcome::Opened
                                    << "http://pubchem.ncbi.nlm.nih.gov";
        // By its form alone "localhost:" could be a scheme, just like "mailto:" below. Here it has
        // to be taken as host and port.
        QTest::newRow("host with port, no scheme") << "localhost:8080/compound?id=1" << Outcome::Opened
                                                   << "http://localhost:8080/compound?id=1";
        // The text has the form of a host name, so it goes to the browser as an http address and
        // is not treated as a program to start.
        QTest::newRow("program name as a host") << "calc.exe" << Outcome::Opened << "http://calc.exe";

        QTest::newRow("file") << "file:///etc/passwd" << Outcome::Refused << "";
        QTest::newRow("file, capitals") << "FILE:///etc/passwd" << Outcome::Refused << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << Outcome::Refused << "";
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << Outcome::Refused << "";
        QTest::newRow("ftp") << "ftp://ftp.example.org/pub/x" << Outcome::Refused << "";
        QTest::newRow("mailto") << "mailto:someone@example.org" << Outcome::Refused << "";
        QTest::newRow("absolute path") << "/usr/bin/xterm" << Outcome::Refused << "";
        // The drive letter and colon look like a scheme named "c", which is neither http nor
        // https.
        QTest::newRow("Windows path") << "C:\\Windows\\System32\\calc.exe" << Outcome::Refused << "";
        QTest::newRow("network path") << "\\\\server\\share\\setup.exe" << Outcome::Refused << "";
        QTest::newRow("relative path") << "./setup.sh" << Outcome::Refused << "";
        // The scheme is right, but without the two slashes example.org is a path and the address
        // has no host. The next row has the slashes and still no host, as the third slash begins
        // the path.
        QTest::newRow("http without host") << "http:example.org" << Outcome::Refused << "";
        QTest::newRow("http, empty host") << "http:///etc/passwd" << Outcome::Refused << "";
        // Blanks around a link are not trimmed away before the check; this one alone makes an
        // otherwise good link refused.
        QTest::newRow("leading blank") << " https://example.org" << Outcome::Refused << "";
        // The text up to the line feed would be a good link. One control character anywhere
        // refuses the whole link; it is neither cut there nor stripped of the character.
        QTest::newRow("line feed") << "https://example.org/a\nfile:///etc/passwd" << Outcome::Refused << "";
        QTest::newRow("carriage return") << "https://example.org/a\r" << Outcome::Refused << "";
        QTest::newRow("tab") << "https://example.org/\tx" << Outcome::Refused << "";
        // Put together from parts, because a plain string literal converted to QString would end
        // at the NUL and the row would test a good link instead.
        QTest::newRow("NUL") << QStringLiteral("https://example.org/a") + QChar(0) + QStringLiteral("b")
                             << Outcome::Refused << "";
        QTest::newRow("DEL") << "https://example.org/a\x7f" << Outcome::Refused << "";
        QTest::newRow("2,001 characters") << longPath + QLatin1Char('b') << Outcome::TooLong << "";
        // 8 and 2000 characters make 2008. The link fails both tests, and the message about the
        // length is the one expected, so the length counts before the scheme.
        QTest::newRow("too long, not web either") << QStringLiteral("file:///") + QString(2000, QLatin1Char('a'))
                                                  << Outcome::TooLong << "";
    }
    void storedLink()
    {
        QFETCH(QString, link);
        QFETCH(Outcome, outcome);
        QFETCH(QString, address);
        // The same link as link 1 and as link 2.
        Form1 &form = openOnLinks(link, link);
        // Both items hold the same link, so the expected results differ only in the number in the
        // message. This shows that each command names its own link.
        for (auto [number, item] : {std::pair{1, form.ui.mnuLink1}, std::pair{2, form.ui.mnuLink2}}) {
            // Without this the second pass would also count what link 1 opened or reported, and
            // the comparisons with exactly one entry would fail.
            m_platform.clear();
            trigger(item);
            if (outcome == Outcome::Opened) {
                QCOMPARE(openedTexts(m_platform), QStringList{address});
                QVERIFY(m_platform.messages.empty());
            } else {
                QVERIFY(m_platform.openedAddresses.empty());
                QCOMPARE(m_platform.messages.size(), std::size_t(1));
                // A stored link that is refused is shown with the exclamation icon; a missing
                // link, in the tests below, gets the information icon.
                verifyMessage(m_platform.messages[0], refusalText(number, outcome), kVialdexCaption,
                              MessageButtons::Ok, MessageIcon::Exclamation);
            }
        }
    }

    // The link-host box shows the host only; the browser gets the link whole.
    void hostShownLinkOpenedWhole()
    {
        Form1 &form = openOnLinks(QStringLiteral("https://www.example.org/a/b?c=d#e"), QString());
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("example.org"));
        trigger(form.ui.mnuLink1);
        QCOMPARE(openedTexts(m_platform), QStringList{QStringLiteral("https://www.example.org/a/b?c=d#e")});
    }

    // A record without the link: its menu item is disabled, and the command,
    // which the keys still reach, says so and opens nothing.
    void missingLink()
    {
        Form1 &form = openOnLinks(QString(), QString());
        // A disabled QAction does nothing when triggered, so the command functions are called
        // directly with the form.
        for (auto [item, command] :
             {std::pair{form.ui.mnuLink1, &openLink1}, std::pair{form.ui.mnuLink2, &openLink2}}) {
            m_platform.clear();
            QVERIFY(!item->isEnabled());
            command(form);
            QVERIFY(m_platform.openedAddresses.empty());
            QCOMPARE(m_platform.messages.size(), std::size_t(1));
            verifyMessage(m_platform.messages[0], kNotFoundText, kVialdexCaption, MessageButtons::Ok,
                          MessageIcon::Information);
        }
    }

    // The menu path tests the link-host box, not the link: a box that shows
    // exactly the placeholder means no link, even with the item enabled.
    void missingLinkFromTheMenu()
    {
        // The placeholder is stored as the link itself. That fills link 1, yet the box then shows
        // the same text as for a record without one.
        Form1 &form = openOnLinks(QStringLiteral("Add Link 1"), QStringLiteral("https://example.org/2"));
        QCOMPARE(form.ui.Text1->text(), QStringLiteral("Add Link 1"));
        trigger(form.ui.mnuLink1);
        QVERIFY(m_platform.openedAddresses.empty());
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        // Expected is the text for a missing link, not the refusal, although "Add Link 1" is no
        // web address either: the box is looked at before the link is checked.
        verifyMessage(m_platform.messages[0], kNotFoundText, kVialdexCaption, MessageButtons::Ok,
                      MessageIcon::Information);
        // The other link is independent.
        m_platform.clear();
        trigger(form.ui.mnuLink2);
        QCOMPARE(openedTexts(m_platform), QStringList{QStringLiteral("https://example.org/2")});
    }

    // The web search and the home page do not depend on the record's links.
    void searchAndHomePageWithoutLinks()
    {
        Form1 &form = openOnLinks(QString(), QString());
        trigger(form.ui.mnuGoogle);
        trigger(form.ui.mnuHomePage);
        // The search comes first because it was triggered first. The list stands in parentheses
        // because the macro would otherwise split it at the comma between its two strings.
        QCOMPARE(openedTexts(m_platform),
                 (QStringList{QStringLiteral("http://search.example.org/search?hl=en&q=ACETONE&meta="),
                              QStringLiteral("http://127.0.0.1:8123/my_softwares.htm")}));
        QVERIFY(m_platform.messages.empty());
    }

    // A build without a maker's server opens nothing and says that it has
    // no home page.
    void homePageWithoutServer()
    {
        const QByteArray kept = qgetenv("VIALDEX_MAKER_SERVER");
        // An empty value counts as no server at all, which gives an information message; a value
        // that is no host name is reported as an error in the next test.
        qputenv("VIALDEX_MAKER_SERVER", "");
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        trigger(form.ui.mnuHomePage);
        // Put back before the checks: a failing QVERIFY or QCOMPARE leaves the function at once,
        // and later tests would then run without a maker's server.
        qputenv("VIALDEX_MAKER_SERVER", kept);
        QVERIFY(m_platform.openedAddresses.empty());
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages[0], QStringLiteral("This build of Vialdex has no home page set."),
                      kVialdexCaption, MessageButtons::Ok, MessageIcon::Information);
    }

    // A server setting that names no host opens nothing and says which.
    void serverSettingThatIsNoHost_data()
    {
        QTest::addColumn<QByteArray>("variable");
        // The object name of the menu item, not a pointer, since the rows are made before the
        // window exists. The test looks the action up once the form is open.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("web search") << QByteArray("VIALDEX_WEB_SEARCH_SERVER") << "mnuGoogle"
                                    << "The web search was not opened.\n\nThe server setting VIALDEX_WEB_SEARCH_SERVER "
                                       "(\"evil.example/x?\") is not a host name.";
        QTest::newRow("home page")
            << QByteArray("VIALDEX_MAKER_SERVER") << "mnuHomePage"
            << "The Vialdex home page was not opened.\n\nThe server setting VIALDEX_MAKER_SERVER "
               "(\"evil.example/x?\") is not a host name.";
    }
    void serverSettingThatIsNoHost()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, item);
        QFETCH(QString, text);
        const QByteArray kept = qgetenv(variable.constData());
        // Begins like a host name but goes on with a path and a question mark. The setting is
        // refused whole, not cut down to its host part, and both rows quote this exact value in
        // their message.
        qputenv(variable.constData(), "evil.example/x?");
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        trigger(control<QAction>(form, item));
        qputenv(variable.constData(), kept);
        QVERIFY(m_platform.openedAddresses.empty());
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        verifyMessage(m_platform.messages[0], text, kVialdexCaption, MessageButtons::Ok, MessageIcon::Critical);
    }
};

// Supplies main() and the application object the window needs. The moc file has to be included
// after the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestWebLinks)
#include "test_web_links.moc"
