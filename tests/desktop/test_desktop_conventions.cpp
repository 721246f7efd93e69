// The main window on any desktop theme and under a screen reader: values
// readable on a dark theme, the written colours on a light one, and a name
// for every control that a screen reader reads.
#include "app/records/Form1.h"
#include "app/records/ReadableValues.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "tests/support/WindowTest.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace vialdex;
using namespace vialdex::test;

namespace {

QPalette darkPalette()
{
    QPalette dark;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(group, QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(group, QPalette::Button, QColor(0x35, 0x35, 0x35));
        dark.setColor(group, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    }
    return dark;
}

QPalette lightPalette()
{
    QPalette light(Qt::black, QColor(0xef, 0xef, 0xef), Qt::white, Qt::darkGray, Qt::gray, Qt::black, Qt::white);
    return light;
}

// A value shown on its background: the box's text on its base, or the
// label's text on the window.
struct Shown {
    QColor text;
    QColor background;
};

Shown shownIn(const QWidget *widget)
{
    const bool label = qobject_cast<const QLabel *>(widget) != nullptr;
    const QPalette palette = widget->palette();
    return {palette.color(QPalette::Active, label ? QPalette::WindowText : QPalette::Text),
            palette.color(QPalette::Active, label ? QPalette::Window : QPalette::Base)};
}

// The record boxes and the coloured labels, with the colours they are
// written in (&H00FF0000 blue, &H00C00000-like reds and greens as in Form1).
std::vector<std::pair<QWidget *, QColor>> valuesOf(Form1 &form)
{
    std::vector<std::pair<QWidget *, QColor>> values;
    for (const BoundBox &field : form.recordFields())
        values.emplace_back(field.box, QColor(0, 0, 255));
    values.emplace_back(form.ui.Text1, QColor(0, 0, 255));
    values.emplace_back(form.ui.record2label, QColor(0, 0, 255));
    values.emplace_back(form.ui.Label10, QColor(0, 0, 255));
    values.emplace_back(form.ui.Label9, QColor(255, 0, 0));
    values.emplace_back(form.ui.Label17, QColor(0, 192, 0));
    values.emplace_back(form.ui.Label18, QColor(192, 64, 0));
    return values;
}

} // namespace

class TestDesktopConventions : public WindowTest {
    Q_OBJECT

    QPalette m_original;

private slots:
    void initTestCase() { m_original = QApplication::palette(); }
    void init() { newFolder(); }
    void cleanup()
    {
        closeWindow();
        QApplication::setPalette(m_original);
    }

    void contrastRatioAsTheGuidelinesDefineIt()
    {
        QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0);
        QVERIFY(qAbs(contrastRatio(QColor(0, 0, 255), Qt::white) - 8.59) < 0.01);
    }

    // On a dark theme every value reaches 4.5:1, changed as little as that
    // needs (a colour that reads already stays); back on a light theme the
    // written colours return; the yellow of the editing modes is light, so
    // the boxes show the written blue on it whatever the theme.
    void valuesReadableOnAnyTheme()
    {
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();
        for (const auto &[widget, written] : valuesOf(form)) {
            const Shown shown = shownIn(widget);
            QVERIFY2(contrastRatio(shown.text, shown.background) >= 4.5,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(widget->objectName(), shown.text.name(),
                                                                   shown.background.name())));
            QVERIFY2(shown.text.hue() == written.hue() || written.saturation() == 0,
                     qPrintable(widget->objectName() + QStringLiteral(" lost its hue")));
        }

        form.setEntryFieldsBackground(QColor(0xFF, 0xFF, 0xC0));
        QCoreApplication::processEvents();
        QCOMPARE(shownIn(form.ui.nametxt).text, QColor(0, 0, 255));

        QApplication::setPalette(lightPalette());
        QCoreApplication::processEvents();
        for (const auto &[widget, written] : valuesOf(form))
            QCOMPARE(shownIn(widget).text, written);
    }

    void readableValueColor_data()
    {
        QTest::addColumn<QColor>("written");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("blue on white") << QColor(0, 0, 255) << QColor(Qt::white) << true;
        QTest::newRow("green on light grey, low contrast but light")
            << QColor(0, 192, 0) << QColor(0xe0, 0xe0, 0xe0) << true;
        QTest::newRow("blue on black") << QColor(0, 0, 255) << QColor(Qt::black) << false;
        QTest::newRow("yellow on dark grey, readable already")
            << QColor(255, 255, 0) << QColor(0x30, 0x30, 0x30) << true;
        QTest::newRow("black on black") << QColor(Qt::black) << QColor(Qt::black) << false;
    }
    void readableValueColor()
    {
        QFETCH(QColor, written);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor shown = vialdex::readableValueColor(written, background);
        QCOMPARE(shown == written, kept);
        if (!kept)
            QVERIFY(contrastRatio(shown, background) >= 4.5);
    }

    void everyControlHasAScreenReaderName_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const std::pair<const char *, const char *> captioned[] = {
            {"nametxt", "Chemical Name"}, {"iupactxt", "IUPAC Name"}, {"CAStxt", "CAS Registry Number"},
            {"ECtxt", "EC Number"}, {"mfortxt", "Molecular Formula"}, {"mwttxt", "Mol. Weight"},
            {"spgrtxt", "Density (or Sp. Gravity)"}, {"eqwttxt", "Eq. Weight"}, {"soltxt", "Solubility"},
            {"pHtxt", "pH (solution)"}, {"melttxt", "Melt. Point"}, {"boiltxt", "Boil. Point"},
            {"phyapptxt", "Physical Appearance"}, {"puritytxt", "Purity (%)"}, {"stptxt", "STP Outline"},
            {"smilestxt", "SMILES Code"}};
        for (const auto &[control, name] : captioned)
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(name);
        QTest::newRow("notetxt, without a caption") << "notetxt" << "Additional Information of the chemical";
        QTest::newRow("searchtxt") << "searchtxt" << "Search text";
        QTest::newRow("Text1") << "Text1" << "Link 1";
        QTest::newRow("Text2") << "Text2" << "Link 2";
        QTest::newRow("chemstrimagebox") << "chemstrimagebox" << "Chemical Structure";
        for (const char *button : {"searchbtn", "browsebtn", "previousbtn", "nextbtn", "firstbtn", "lastbtn"})
            QTest::newRow(button) << QString::fromLatin1(button) << QString();
    }
    // As a screen reader reads it; a button by its caption; a box with a
    // caption label is that label's buddy (Alt with the label's letter).
    void everyControlHasAScreenReaderName()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        Form1 &form = openOn({record(QStringLiteral("ACETONE"))});
        QWidget *widget = form.findChild<QWidget *>(control);
        QVERIFY(widget);
        if (auto *button = qobject_cast<ChameleonButton *>(widget))
            name = button->text();
        QVERIFY(!name.isEmpty());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        if (auto *caption = form.findChild<QLabel *>(control + QStringLiteral("Caption")))
            QCOMPARE(caption->buddy(), widget);
    }
};

QTEST_MAIN(TestDesktopConventions)
#include "test_desktop_conventions.moc"
