#include "tests/editing/EditingTest.h"

#include "app/navigation/Navigation.h"
#include "app/records/DisplayRefresh.h"
#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QtTest>

namespace vialdex::test {

QString numberedName(int n) { return QStringLiteral("CHEMICAL %1").arg(n, 2, 10, QLatin1Char('0')); }

// Records "CHEMICAL 01" ... with both links; odd ones show the red picture,
// even ones the blue.
std::vector<ChemicalRecord> numberedRecords(int count)
{
    std::vector<ChemicalRecord> records;
    for (int n = 1; n <= count; ++n)
        records.push_back(record(numberedName(n),
                                 {{Column::CAS, QStringLiteral("%1-00-5").arg(n)},
                                  {Column::Image, QStringLiteral("C:\\Vialdex\\Structures\\%1.gif")
                                                      .arg(n % 2 ? QStringLiteral("red") : QStringLiteral("blue"))},
                                  {Column::Link1, QStringLiteral("https://www.pubchem.example/compound/%1").arg(n)},
                                  {Column::Link2, QStringLiteral("http://webbook.nist.example/cgi?ID=%1").arg(n)}}));
    return records;
}

// Typing replaces what the box held.
void retype(QWidget *box, const QString &text)
{
    setBoxText(box, QString());
    QTest::keyClicks(box, text);
}

void goToRecord(Form1 &form, int n)
{
    firstRecord(form);
    for (int i = 1; i < n; ++i)
        nextRecord(form);
}

// Enabled state of a control or menu item found by name.
bool isAvailable(const Form1 &form, const QString &name)
{
    if (const auto *item = control<QAction>(form, name))
        return item->isEnabled();
    if (const auto *menu = control<QMenu>(form, name))
        return menu->menuAction()->isEnabled();
    const auto *widget = control<QWidget>(form, name);
    return widget && widget->isEnabled();
}

QString visibleModeLabel(const Form1 &form)
{
    QStringList shown;
    for (const QLabel *label : {form.ui.Label10, form.ui.Label9, form.ui.Label17})
        if (!label->isHidden())
            shown << label->objectName();
    return shown.join(QLatin1Char('|'));
}

// A failure of the database, told with its reason.
void verifyFailureMessage(const MessageBoxRequest &message, const QString &what)
{
    QVERIFY2(message.text.startsWith(what + QStringLiteral("\n\n")), qPrintable(message.text));
    QVERIFY(message.text.size() > what.size() + 2);
    QCOMPARE(message.caption, QStringLiteral("Vialdex"));
    QCOMPARE(message.buttons, MessageButtons::Ok);
    QCOMPARE(message.icon, MessageIcon::Critical);
}

// One step of a user's way through the window: "new", "edit", "update",
// "update if offered" (the user takes Update when the Record menu offers
// it), "search:TEXT" (typed into the search box, then the Search button),
// "type:BOX:TEXT" (typed at the end of what the box holds).
void runStep(Form1 &form, const QString &step)
{
    const QStringList parts = step.split(QLatin1Char(':'));
    const QString &what = parts.at(0);
    if (what == QLatin1String("new")) {
        trigger(form.ui.mnuNew);
    } else if (what == QLatin1String("edit")) {
        trigger(form.ui.mnuEdit);
    } else if (what == QLatin1String("update")) {
        trigger(form.ui.mnuUpdate);
    } else if (what == QLatin1String("update if offered")) {
        if (form.ui.mnuUpdate->isEnabled())
            trigger(form.ui.mnuUpdate);
    } else if (what == QLatin1String("search")) {
        QTest::keyClicks(form.ui.searchtxt, step.section(QLatin1Char(':'), 1));
        click(form.ui.searchbtn);
    } else if (what == QLatin1String("type")) {
        QWidget *box = control<QWidget>(form, parts.at(1));
        QVERIFY2(box, qPrintable(step));
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, step.section(QLatin1Char(':'), 2));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

ShownRecord shownRecord(Form1 &form)
{
    ShownRecord shown;
    for (const BoundBox &bound : form.Data1().boundBoxes())
        shown.boxes << boxText(bound.box);
    shown.position = form.ui.record2label->text().toInt();
    shown.host1 = form.ui.Text1->text();
    shown.host2 = form.ui.Text2->text();
    return shown;
}

// The window shows the record at its position exactly as the file holds
// it (no box shows a value that was not stored), or nothing at all when no
// record is current.
void verifyShownAsStored(const ShownRecord &shown, const std::vector<ChemicalRecord> &stored)
{
    ChemicalRecord expected;
    if (shown.position > 0) {
        QVERIFY(shown.position <= static_cast<int>(stored.size()));
        expected = stored[static_cast<std::size_t>(shown.position - 1)];
    }
    for (std::size_t i = 0; i < kColumnCount; ++i)
        QVERIFY2(shown.boxes.at(static_cast<qsizetype>(i)) == expected.values[i],
                 qPrintable(QStringLiteral("%1 shows \"%2\"").arg(QString::fromLatin1(columnName(kAllColumns[i])),
                                                                 shown.boxes.at(static_cast<qsizetype>(i)))));
    const auto host = [](const QString &link, const QString &none) { return link.isEmpty() ? none : linkHost(link); };
    QCOMPARE(shown.host1, host(expected[Column::Link1], QStringLiteral("Add Link 1")));
    QCOMPARE(shown.host2, host(expected[Column::Link2], QStringLiteral("Add Link 2")));
}

void EditingTest::newFolderWithPictures()
{
    newFolder();
    m_folder->writePicture(QStringLiteral("Structures/red.gif"), Qt::red);
    m_folder->writePicture(QStringLiteral("Structures/blue.gif"), Qt::blue);
    m_folder->writePicture(QStringLiteral("Structures/green.gif"), Qt::green);
}

} // namespace vialdex::test
