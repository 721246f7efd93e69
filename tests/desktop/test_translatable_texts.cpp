// Every text that the program shows goes through the translator, so that a
// translation can be added without touching the code: with a translator that
// marks what it is asked for, every caption, menu item, label, button,
// tooltip, message and dialog title shows marked. A text that a literal puts
// on screen unasked shows unmarked.
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "tests/support/WindowTest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <map>

using namespace vialdex;
using namespace vialdex::test;

namespace {

const QChar kOpen(0x27E8); // ⟨
const QChar kClose(0x27E9); // ⟩

// Answers every text it is asked for with the text between the marks.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return kOpen + QString::fromUtf8(sourceText) + kClose;
    }
};

bool isMarked(const QString &text) { return text.startsWith(kOpen) && text.endsWith(kClose); }

// A text that starts as a translated one: a failure message ends with the
// full stop of its sentence, after the mark.
bool startsMarked(const QString &text) { return text.startsWith(kOpen) && text.contains(kClose); }

// Each shown text of the window and its children, named by where it shows,
// except those that show values ("record2label.text").
QStringList unmarkedTexts(const QWidget &window, const QStringList &values)
{
    QStringList unmarked;
    const auto check = [&](const QObject &object, const char *property, const QString &text) {
        const QString place = object.objectName() + u'.' + QLatin1String(property);
        if (!text.isEmpty() && !values.contains(place) && !isMarked(text))
            unmarked << place + QStringLiteral(": ") + text;
    };
    check(window, "windowTitle", window.windowTitle());
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        check(*widget, "toolTip", widget->toolTip());
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            check(*label, "text", label->text());
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            check(*button, "text", button->text());
        if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
            check(*frame, "title", frame->title());
        if (const auto *menu = qobject_cast<const QMenu *>(widget))
            check(*menu, "title", menu->title());
    }
    for (const QAction *item : window.findChildren<QAction *>())
        if (!item->isSeparator())
            check(*item, "text", item->text());
    return unmarked;
}

// A command of the main window that asks the user something.
struct Asking {
    const char *name;
    std::function<void(Form1 &)> run;
};

const Asking kAskings[] = {
    {"Delete asks first", [](Form1 &form) { trigger(form.ui.mnuDelete); }},
    {"Update of a new record without a name",
     [](Form1 &form) {
         trigger(form.ui.mnuNew);
         trigger(form.ui.mnuUpdate);
     }},
    {"Search without a match",
     [](Form1 &form) {
         form.ui.searchtxt->setText(QStringLiteral("no such chemical"));
         click(form.ui.searchbtn);
     }},
    {"Clear Database warns", [](Form1 &form) { trigger(form.ui.mnuClearDB); }},
};

} // namespace

class TestTranslatableTexts : public WindowTest {
    Q_OBJECT

    MarkingTranslator m_translator;

private slots:
    void initTestCase() { QVERIFY(QCoreApplication::installTranslator(&m_translator)); }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_translator); }
    void init() { newFolder(); }
    void cleanup() { closeWindow(); }

    // The record number is a value; so are the picture's file, shown as its
    // tooltip, and the link-host boxes of a record with links (this one has
    // none: they show their marked placeholders).
    void mainWindowShowsOnlyTranslatedTexts()
    {
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        const QStringList unmarked =
            unmarkedTexts(form, {QStringLiteral("record2label.text"), QStringLiteral("chemstrimagebox.toolTip")});
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(u'\n')));
        QVERIFY(isMarked(form.ui.Text1->text()));
        QVERIFY(isMarked(form.ui.Text2->text()));
        QVERIFY(isMarked(form.ui.searchtxt->accessibleName()));
    }

    // The Download Page Link's tooltip is the home page's address.
    void otherWindowsShowOnlyTranslatedTexts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("Options") << "Form3";
        QTest::newRow("About") << "frmAbout";
        QTest::newRow("Features") << "Form2";
    }
    void otherWindowsShowOnlyTranslatedTexts()
    {
        QFETCH(QString, window);
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        const std::map<QString, QAction *> items{{QStringLiteral("Form3"), form.ui.mnuOptions},
                                                 {QStringLiteral("frmAbout"), form.ui.mnuAbout},
                                                 {QStringLiteral("Form2"), form.ui.mnuFeatures}};
        trigger(items.at(window));
        const QWidget *shown = form.findChild<QWidget *>(window);
        QVERIFY(shown);
        const QStringList unmarked = unmarkedTexts(*shown, {QStringLiteral("chameleonButton1.toolTip")});
        QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(u'\n')));
    }

    void messagesShowOnlyTranslatedTexts_data()
    {
        QTest::addColumn<int>("asking");
        for (int i = 0; i < int(std::size(kAskings)); ++i)
            QTest::newRow(kAskings[i].name) << i;
    }
    void messagesShowOnlyTranslatedTexts()
    {
        QFETCH(int, asking);
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        kAskings[asking].run(form);
        QCOMPARE(m_platform.messages.size(), std::size_t(1));
        const MessageBoxRequest &message = m_platform.messages.front();
        QVERIFY2(startsMarked(message.text), qPrintable(message.text));
        QVERIFY2(isMarked(message.caption), qPrintable(message.caption));
    }

    void fileDialogShowsOnlyTranslatedTexts()
    {
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        trigger(form.ui.mnuEdit);
        click(form.ui.browsebtn);
        QCOMPARE(m_platform.openDialogs.size(), std::size_t(1));
        QVERIFY(isMarked(m_platform.openDialogs.front().title));
        QVERIFY(isMarked(m_platform.openDialogs.front().filter));
    }
};

QTEST_MAIN(TestTranslatableTexts)
#include "test_translatable_texts.moc"
