/*
 * Builds the About window in code, at a fixed size, with its labels laid out from one table in
 * twips. The constructor sets modality and size, lets buildControls create the controls, and then
 * connects OK to closing. The home page line is made from the maker's server setting when the
 * window is built.
 */
#include "app/web/frmAbout.h"

#include "app/records/Form1.h"
#include "app/web/Servers.h"
#include "app/web/WebAddresses.h"
#include "desktop/ProgramIcon.h"
#include "platform/ChameleonButton.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace vialdex {

namespace {

// In twips, 1/1440 inch: at 96 pixels per inch the window is 354 x 297 pixels.
constexpr int kWidth = 5310;
constexpr int kHeight = 4455;
constexpr quint32 kDarkRed = 0x000000C0;

// The maker's home page, or nothing when this build has none.
QString homePageLine()
{
    // homePageText is empty when no server is set; Label1 then stays blank and the rows below keep
    // their places.
    const QString address = homePageText(makerServer());
    return address.isEmpty() ? QString() : frmAbout::tr("Home page: %1").arg(address);
}

QFrame *makeLine(QWidget *parent, const char *name, int top)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // 120 twips stay free on both sides: the line runs from 120 to 5190 of 5310.
    placeInTwips(line, 120, top, kWidth - 240, 30);
    return line;
}

} // namespace

frmAbout::frmAbout(Form1 &form)
    : InformationWindow(form, "frmAbout", tr("About Vialdex"), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    buildControls();
    // Must follow buildControls, which creates okbtn.
    connect(okbtn, &QPushButton::clicked, this, &QWidget::close);
}

void frmAbout::buildControls()
{
    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    placeInTwips(picIcon, 240, 240, 540, 540);
    // The image is made at the label's width in pixels, so the label has to be placed first.
    picIcon->setPixmap(QPixmap::fromImage(programIconImage(picIcon->width())));

    // One row of the table below, its place and size in twips; wrap stays off unless a row sets
    // it.
    struct Line {
        const char *name;
        QString text;
        LabelStyle style;
        int left, top, width, height;
        bool wrap = false;
    };
    const Line lines[] = {
        {"lblTitle", tr("Vialdex"), {20.25, true}, 1050, 180, 4020, 495},
        {"lblVersion", tr("Freeware Version : 2.2.5"), {9.75, true}, 1050, 720, 4020, 285},
        {"Label5", tr("Build date: June 29, 2014"), {9, false, true, kDarkRed}, 1050, 1020, 4020, 255},
        {"lblDescription", tr("A chemical database application"), {14.25, false, true}, 240, 1440, 4830, 375},
        // Who makes the program and how to reach them.
        {"Label1", homePageLine(), {9}, 240, 2040, 4830, 255},
        {"Label2", tr("Contact: questions and bug reports through the home page"), {9}, 240, 2310, 4830, 255},
        {"Label3", tr("Developed by the Vialdex project"), {9, true}, 240, 2580, 4830, 255},
        {"Label4", tr("Written in C++ with Qt 6 and SQLite"), {9}, 240, 2850, 4830, 255},
        {"lblDisclaimer",
         tr("Disclaimer: This software may contains bugs, so use it at your own risk.  "),
         {9.75, false, true},
         240,
         3390,
         3360,
         735,
         true},
    };
    for (const Line &line : lines) {
        QLabel *label = makeLabel(this, line.name, line.text, line.style);
        placeInTwips(label, line.left, line.top, line.width, line.height);
        label->setWordWrap(line.wrap);
    }
    // The lines sit in gaps of the table: the description ends at 1815 and Label1 starts at 2040;
    // Label4 ends at 3105 and the disclaimer starts at 3390. Moving a row means checking these
    // too.
    makeLine(this, "Line2", 1920);
    makeLine(this, "Line1", 3240);

    okbtn = new ChameleonButton(tr("OK"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setFont(designFont(12, true));
    okbtn->setDefault(true);
    // Ends at 5070, 240 from the right edge, and starts 120 after the disclaimer's end at 3600.
    placeInTwips(okbtn, 3720, 3720, 1350, 420);
}

// Returns at once: the window's modality, not a loop here, holds back the other windows.
void showAbout(Form1 &form)
{
    (new frmAbout(form))->show();
}

} // namespace vialdex
