// What the bound boxes do not show by themselves: the link hosts, the
// structure picture found from the stored path (only from a regular file),
// and the picture's path as the tooltip of the image box, as plain text.
#include "app/navigation/Navigation.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/ScriptedPlatform.h"
#include "platform/TextBoxes.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using namespace vialdex;
using namespace vialdex::test;

namespace {

void moveMouseOver(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent move(QEvent::MouseMove, centre, widget->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void hoverOver(QWidget *widget)
{
    moveMouseOver(widget);
    const QPoint centre = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &help);
}

// The text of the tooltip on screen as the user reads it: Qt shows a text
// that looks like markup as rich text.
QString readToolTip()
{
    const QString tip = QToolTip::text();
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// Notes whether any reader opens a named pipe, and lets such a reader go on
// at once (it sees the pipe's end) rather than wait for ever.
class PipeWatch {
public:
    explicit PipeWatch(const QString &pipe) : m_pipe(QFile::encodeName(pipe)), m_thread([this] { watch(); }) {}
    ~PipeWatch() { stop(); }
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    // True when a reader opened the pipe.
    bool stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_opened;
    }

private:
    void watch()
    {
        while (!m_stop) {
            const int writer = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK); // fails while no reader has it open
            if (writer >= 0) {
                m_opened = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_pipe;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_opened = false;
    std::thread m_thread;
};

} // namespace

class TestDisplayRefresh : public QObject {
    Q_OBJECT

    ScriptedPlatform m_platform;

private slots:
    void init() { m_platform.clear(); }

    void linkHosts_data()
    {
        QTest::addColumn<QString>("link1");
        QTest::addColumn<QString>("link2");
        QTest::addColumn<QString>("host1");
        QTest::addColumn<QString>("host2");

        QTest::newRow("scheme, www. host and path")
            << "https://www.pubchem.example/compound/180" << "http://webbook.nist.example/cgi?ID=1"
            << "pubchem.example" << "webbook.nist.example";
        QTest::newRow("port stays") << "http://www.example.org:8080/a" << "ftp://user@host.example/x"
                                    << "example.org:8080" << "user@host.example";
        QTest::newRow("no scheme, no slash") << "www.chem.example"
                                             << "chem.example"
                                             << "chem.example"
                                             << "chem.example";
        QTest::newRow("no scheme, host and path") << "www.chem.example/page" << "other.example/page"
                                                  << "chem.example/page" << "other.example/page";
        QTest::newRow("capital WWW. stays") << "https://WWW.Chem.Example/x" << "https://Www.chem.example/"
                                            << "WWW.Chem.Example" << "Www.chem.example";
        QTest::newRow("every www. goes") << "http://www.a.www.example/" << "www.www." << "a.example" << "";
        QTest::newRow("only link 1") << "https://a.example/" << "" << "a.example" << "Add Link 2";
        QTest::newRow("only link 2") << "" << "https://b.example/" << "Add Link 1" << "b.example";
        QTest::newRow("no links") << "" << "" << "Add Link 1" << "Add Link 2";
        QTest::newRow("blanks are a link") << " " << "  " << " " << "  ";
    }

    // The click action of DomainName, from the hidden link boxes.
    void linkHosts()
    {
        QFETCH(QString, link1);
        QFETCH(QString, link2);
        QFETCH(QString, host1);
        QFETCH(QString, host2);

        ProgramFolder folder;
        folder.writeDatabase({record(QStringLiteral("A"))});
        auto form = openForm(folder, m_platform);
        form->ui.Link1txt->setPlainText(link1);
        form->ui.Link2txt->setPlainText(link2);
        form->ui.DomainName->click();

        QCOMPARE(form->ui.Text1->text(), host1);
        QCOMPARE(form->ui.Text2->text(), host2);
        QCOMPARE(form->ui.mnuLink1->isEnabled(), !link1.isEmpty());
        QCOMPARE(form->ui.mnuLink2->isEnabled(), !link2.isEmpty());
    }

    void structurePicture_data()
    {
        QTest::addColumn<QString>("image");    // %1 stands for the program folder
        QTest::addColumn<QString>("expected"); // the path in Text5, %1 likewise
        QTest::addColumn<QColor>("color");

        QTest::newRow("made on Windows, program folder") << "C:\\Vialdex\\Structures\\red.gif"
                                                         << "%1/Structures/red.gif" << QColor(Qt::red);
        QTest::newRow("made on Windows, other drive and folder") << "E:\\Pictures\\Mine\\red.gif"
                                                                 << "%1/Structures/red.gif" << QColor(Qt::red);
        QTest::newRow("small drive letter, forward slashes") << "d:/x/red.gif"
                                                             << "%1/Structures/red.gif" << QColor(Qt::red);
        QTest::newRow("absolute path as it is") << "%1/elsewhere/blue.gif"
                                                << "%1/elsewhere/blue.gif" << QColor(Qt::blue);
        QTest::newRow("relative path from the program folder") << "elsewhere/blue.gif"
                                                               << "%1/elsewhere/blue.gif" << QColor(Qt::blue);
    }

    void structurePicture()
    {
        QFETCH(QString, image);
        QFETCH(QString, expected);
        QFETCH(QColor, color);

        ProgramFolder folder;
        folder.writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        folder.writePicture(QStringLiteral("elsewhere/blue.gif"), Qt::blue);
        folder.writeDatabase({record(QStringLiteral("A"), {{Column::Image, image.arg(folder.path())}})});
        auto form = openForm(folder, m_platform);

        QCOMPARE(form->ui.Text5->text(), expected.arg(folder.path()));
        QCOMPARE(shownPictureColor(form->ui.chemstrimagebox), color);
        moveMouseOver(form->ui.chemstrimagebox);
        QCOMPARE(form->ui.chemstrimagebox->toolTip(), expected.arg(folder.path()));
    }

    void pictureThatCannotBeLoadedShowsNone_data()
    {
        QTest::addColumn<QString>("image");
        QTest::newRow("missing file") << "C:\\Vialdex\\Structures\\missing.gif";
        QTest::newRow("not a picture") << "C:\\Vialdex\\Structures\\text.gif";
        QTest::newRow("a folder") << "C:\\Vialdex\\Structures\\";
    }

    // The load fails without a message, and the box shows no picture rather
    // than the structure of the record shown before; the path of the new
    // record is shown as the tooltip all the same.
    void pictureThatCannotBeLoadedShowsNone()
    {
        QFETCH(QString, image);

        ProgramFolder folder;
        folder.writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        folder.writeFile(QStringLiteral("Structures/text.gif"), "This is no picture.\n");
        folder.writeDatabase(
            {record(QStringLiteral("A"), {{Column::Image, QStringLiteral("C:\\Vialdex\\Structures\\red.gif")}}),
             record(QStringLiteral("B"), {{Column::Image, image}})});
        auto form = openForm(folder, m_platform);
        nextRecord(*form);

        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("B"));
        QVERIFY(m_platform.messages.empty());
        QVERIFY(form->ui.chemstrimagebox->pixmap().isNull());
        moveMouseOver(form->ui.chemstrimagebox);
        QVERIFY(form->ui.chemstrimagebox->toolTip().startsWith(folder.filePath(QStringLiteral("Structures/"))));
        QVERIFY(!form->ui.chemstrimagebox->toolTip().endsWith(QStringLiteral("red.gif")));
    }

    void onlyRegularFilesAreReadAsPictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "pipe";
        QTest::newRow("device") << "device";
        QTest::newRow("picture file larger than 50 MB") << "large";
    }

    // A picture path that names a pipe, a device or a huge file is a
    // picture that cannot be loaded: the window opens on such a record, and
    // coming back to it from a record with a picture shows none.
    void onlyRegularFilesAreReadAsPictures()
    {
        QFETCH(QString, kind);
        ProgramFolder folder;
        folder.writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        QString image = QStringLiteral("/dev/zero");
        if (kind == QLatin1String("pipe")) {
            image = folder.filePath(QStringLiteral("pipe.gif"));
            QCOMPARE(::mkfifo(QFile::encodeName(image).constData(), 0600), 0);
        } else if (kind == QLatin1String("large")) {
            image = folder.writePicture(QStringLiteral("large.gif"), Qt::blue);
            QVERIFY(QFile::resize(image, 50 * 1024 * 1024 + 1)); // sparse: the blue picture, then zeros
        }
        folder.writeDatabase({record(QStringLiteral("A"), {{Column::Image, image}}),
                              record(QStringLiteral("B"), {{Column::Image, QStringLiteral("C:\\V\\red.gif")}})});
        PipeWatch watch(kind == QLatin1String("pipe") ? image : folder.filePath(QStringLiteral("no-pipe")));

        auto form = openForm(folder, m_platform);
        QVERIFY(form->ui.chemstrimagebox->pixmap().isNull());
        nextRecord(*form);
        previousRecord(*form);
        QCOMPARE(form->ui.nametxt->toPlainText(), QStringLiteral("A"));
        QVERIFY(form->ui.chemstrimagebox->pixmap().isNull());
        QVERIFY(!watch.stop());
        QVERIFY(m_platform.messages.empty());
    }

    // The path shows as it is, markup and all; nothing it names is loaded.
    void tooltipShowsThePathAsPlainText()
    {
        ProgramFolder folder;
        const QString image = folder.filePath(QStringLiteral("<b>bold</b>  <img src=\"red.gif\"> &amp; pic.gif"));
        folder.writeDatabase({record(QStringLiteral("A"), {{Column::Image, image}})});
        auto form = openForm(folder, m_platform);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        hoverOver(form->ui.chemstrimagebox);
        QCOMPARE(form->ui.chemstrimagebox->toolTip(), image);
        QCOMPARE(readToolTip(), image);
        QToolTip::hideText();
    }

    // A record without an Image value shows no picture and no path, also
    // after a record with one.
    void recordWithoutPictureShowsNone()
    {
        ProgramFolder folder;
        folder.writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        folder.writeDatabase({record(QStringLiteral("A"), {{Column::Image, QStringLiteral("C:\\V\\red.gif")}}),
                              record(QStringLiteral("B"))});
        auto form = openForm(folder, m_platform);
        QCOMPARE(shownPictureColor(form->ui.chemstrimagebox), QColor(Qt::red));

        nextRecord(*form);
        QVERIFY(form->ui.chemstrimagebox->pixmap().isNull());
        QVERIFY(form->ui.Text5->text().isEmpty());
        moveMouseOver(form->ui.chemstrimagebox);
        QVERIFY(form->ui.chemstrimagebox->toolTip().isEmpty());
    }

    void emptyPictureClearingLeavesRecordsWithPictureAlone()
    {
        ProgramFolder folder;
        folder.writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
        folder.writeDatabase({record(QStringLiteral("A"), {{Column::Image, QStringLiteral("C:\\V\\red.gif")}})});
        auto form = openForm(folder, m_platform);
        clearEmptyPicture(*form);
        QCOMPARE(shownPictureColor(form->ui.chemstrimagebox), QColor(Qt::red));
        QCOMPARE(form->ui.Text5->text(), folder.filePath(QStringLiteral("Structures/red.gif")));
    }
};

QTEST_MAIN(TestDisplayRefresh)
#include "test_display_refresh.moc"
