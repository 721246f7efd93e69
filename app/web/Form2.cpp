/*
 * Builds a window of fixed text and two buttons from tables of label entries, and swaps it with
 * the main window. showFeatures hides the main window and creates this one; the constructor has
 * buildControls turn the tables into labels and buttons, then sets the size and wires the clicks.
 * The close button runs closeAndShowMainWindow, which brings the main window back. Sizes are
 * written in twips and colours as 0x00BBGGRR, and both are converted where they are used.
 */
#include "app/web/Form2.h"

#include "app/records/Form1.h"
#include "app/web/Servers.h"
#include "app/web/WebAddresses.h"
#include "app/web/WebCommands.h"
#include "platform/ChameleonButton.h"
#include "platform/Twips.h"

#include <QBoxLayout>
#include <QLabel>

namespace vialdex {

namespace {

// Starting size in twips, 1/1440 inch each: at 96 dots per inch, 12495 by 9375 comes to 833 by 625
// pixels.
constexpr int kWidth = 12495;
constexpr int kHeight = 9375;
constexpr quint32 kBlue = 0x00FF0000;
constexpr quint32 kGreen = 0x00008000;
// Red is the lowest byte, so this is red C0, green 40, blue 00: a burnt orange, not a blue.
constexpr quint32 kDownloadFace = 0x000040C0;
constexpr quint32 kWhite = 0x00FFFFFF;
constexpr quint32 kYellow = 0x0000FFFF;
constexpr double kPoints = 9.75;

// One label of the window. The text is the untranslated source string, because the tables exist
// before a translator can be in place; addLine looks the translation up each time a window is
// built.
struct Line {
    const char *name;
    const char *text;
    quint32 color = 0x00000000;
};

// The opening paragraphs, top to bottom; they wrap at the window's width.
const Line kParagraphs[] = {
    {"Label1",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Thank you for choosing Vialdex v 2.2.5 freeware application. Some salient features are as follows:")},
    {"Label16",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Next, Previous, First, Last, Edit, Backup, Export database, Clear entire database, Sort Ascending and "
         "Descending Order features."),
     kBlue},
    {"Label17",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Record details like Chemical Name, IUPAC Name, CAS Registry Number,EC Number, Molecular Formula, "
         "Molecular Weight, Equivalent Weight,Solubility,Melting Point, Boiling Point, Purity (Commercial), STP, "
         "Physical Appearance, Specific Gravity, pH Value, Special Note, Chemical Structure Image, associated web "
         "links and Google Search."),
     kBlue},
    {"Label18", QT_TRANSLATE_NOOP(
                    "vialdex::Form2",
                    "Vialdex can show maximum ONE Million (1000000) records even if you bypass this software and edit "
                    "database file manually.")},
    {"Label19",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "You can edit each field of a database record including chemical structure image field and associated "
         "web links. Under \"Edit\" or \"New Data\" mode, paste the copied URLs to Link1 and Link2 textboxes and "
         "press \"Update\" Sub Menu Item.")},
    {"Label20", QT_TRANSLATE_NOOP(
                    "vialdex::Form2",
                    "Vialdex can Search record as Chemical Name, IUPAC Name, CAS Registry Number, EC Number, Molecular "
                    "Formula, Molecular Weight, Equivalent Weight, Specific Gravity fields.")},
    {"Label2",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Vialdex has 80+ records of chemicals alongwith their chemical structure image files and associated web "
         "links. You can add new records manually. You can search displayed chemical on Google, using default web "
         "browser.")},
    {"Label3",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Click on \"File > Database > Backup\" for instant backup of current database. To use any Database file, "
         "Click on \"File > Database > Select Database\".")},
    {"Label21",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Click on \"Clear DB\" button to delete entire database forever. The deleted database can't be "
         "recovered again. So be careful to use this feature. This is useful if you want to start with a new "
         "database without one by one deletion of every record manually.")},
};

// The heading of the list, indented above it.
const Line kHeading = {"Label4", QT_TRANSLATE_NOOP("vialdex::Form2", "FEATURES"), kBlue};

// The list of features, one line each, top to bottom.
const Line kFeatures[] = {
    {"Label5", QT_TRANSLATE_NOOP(
                   "vialdex::Form2",
                   "Maximum number of Records--------------------------------------  ONE Million (1000000) Records")},
    {"Label6",
     QT_TRANSLATE_NOOP("vialdex::Form2",
                       "Edit Record------------------------------------------------------------------   YES")},
    {"Label7", QT_TRANSLATE_NOOP("vialdex::Form2",
                                 "Delete Record--------------------------------------------------------------  YES")},
    {"Label8", QT_TRANSLATE_NOOP("vialdex::Form2",
                                 "New Record-----------------------------------------------------------------   YES")},
    {"Label9", QT_TRANSLATE_NOOP("vialdex::Form2",
                                 "Print Record Data--------------------------------------------------------   YES")},
    {"Label10",
     QT_TRANSLATE_NOOP("vialdex::Form2", "Save Record as (.txt), (.doc) and (.xls) files-------------------- YES")},
    {"Label24",
     QT_TRANSLATE_NOOP("vialdex::Form2", "Export Entire Database as (.xls) file-----------------------------   YES")},
    {"Label11",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Search Record by--------------------------------------------------------   8 fields              ")},
    {"Label12", QT_TRANSLATE_NOOP("vialdex::Form2",
                                  "Backup database---------------------------------------------------------   YES")},
    {"Label22", QT_TRANSLATE_NOOP("vialdex::Form2",
                                  "Clear Entire Database--------------------------------------------------   YES")},
    {"Label23", QT_TRANSLATE_NOOP("vialdex::Form2", "Sort Records by Ascending and Descending Order-------- YES")},
    {"Label25",
     QT_TRANSLATE_NOOP("vialdex::Form2",
                       "Associate Web Links to Every Record---------------------------- YES (Maximum 2 Web Links)")},
    {"Label27",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Google Search for current record---------------------------------- YES (using default web browser)")},
    {"Label28",
     QT_TRANSLATE_NOOP("vialdex::Form2", "User-Defined Database Backup folder---------------------------- YES")},
    {"Label26", QT_TRANSLATE_NOOP("vialdex::Form2",
                                  "Select Database file------------------------------------------------------- YES")},
    {"Label13", QT_TRANSLATE_NOOP(
                    "vialdex::Form2",
                    "Build Date--------------------------------------------------------------------   June 29, 2014")},
    {"Label15",
     QT_TRANSLATE_NOOP(
         "vialdex::Form2",
         "Supported Operating Systems----------------------------------------Windows XP, Windows 7 (32 bit)")},
    {"Label14",
     QT_TRANSLATE_NOOP("vialdex::Form2",
                       "Price----------------------------------------------------------------------------   FREE"),
     kGreen},
};

// The lookup uses the context vialdex::Form2, which the QT_TRANSLATE_NOOP entries must name
// exactly or their translations are not found. The label belongs to parent and the layout only
// places it, so layout need not be attached to the window yet. The label is returned for settings
// that only some lines need: word wrap and indent.
QLabel *addLine(QWidget *parent, QBoxLayout *layout, const Line &line)
{
    QLabel *label = makeLabel(parent, line.name, Form2::tr(line.text), {kPoints, true, false, line.color});
    layout->addWidget(label);
    return label;
}

// The width is in twips; the height of 420 is 28 pixels at 96 dots per inch. Because the size is
// fixed, a longer translated caption does not widen the button. Mark the caption with QT_TR_NOOP
// inside a Form2 method, so that it is collected under the context Form2::tr searches.
ChameleonButton *makeButton(QWidget *parent, const char *name, const char *caption, bool underline, int width)
{
    auto *button = new ChameleonButton(Form2::tr(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFont(designFont(12, true, false, underline));
    button->setFixedSize(twipsToPixels(width), twipsToPixels(420));
    return button;
}

} // namespace

Form2::Form2(Form1 &form)
    : InformationWindow(form, "Form2", tr("Vialdex Features Details"), Qt::Window | Qt::WindowMinimizeButtonHint)
{
    // Must come before the connects: the button pointers hold no value until it has run.
    buildControls();
    resize(twipsToPixels(kWidth), twipsToPixels(kHeight));
    // With this as the context object, the connection ends with the window, so the lambda cannot
    // run on a destroyed one.
    connect(chameleonButton1, &QPushButton::clicked, this, [this] { openHomePageFrom(this, m_form.platform()); });
    connect(closebtn, &QPushButton::clicked, this, &Form2::closeAndShowMainWindow);
}

void Form2::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    const int margin = twipsToPixels(120);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(twipsToPixels(45));

    // Wrapping lets the paragraphs reflow when the window is resized. The feature lines further
    // down stay unwrapped, since their dashes lead to an answer on the same line.
    for (const Line &line : kParagraphs)
        addLine(this, layout, line)->setWordWrap(true);
    layout->addSpacing(twipsToPixels(60));
    addLine(this, layout, kHeading)->setIndent(twipsToPixels(3600));
    // A layout of its own lets the list drop the 45 twips (3 pixels at 96 dots per inch) that
    // separate the paragraphs.
    auto *features = new QVBoxLayout;
    features->setSpacing(0);
    for (const Line &line : kFeatures)
        addLine(this, features, line);
    layout->addLayout(features);
    // Takes up the spare height of an enlarged window, which keeps the buttons at the bottom edge.
    layout->addStretch();

    chameleonButton1 = makeButton(this, "chameleonButton1", QT_TR_NOOP("Download Page Link"), true, 3015);
    chameleonButton1->setColors(colorFromBgr(kDownloadFace), colorFromBgr(kWhite), colorFromBgr(kDownloadFace));
    chameleonButton1->setHoverTextColor(colorFromBgr(kYellow));
    // Read once, when the window is built. The address is joined as plain text without being
    // checked, and an empty server name gives an empty text, for which Qt shows no tooltip.
    chameleonButton1->setToolTip(homePageText(makerServer()));
    closebtn = makeButton(this, "closebtn", QT_TR_NOOP("Close"), false, 1695);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chameleonButton1);
    buttons->addStretch();
    buttons->addWidget(closebtn);
    layout->addLayout(buttons);
}

void Form2::closeAndShowMainWindow()
{
    // The base class sets WA_DeleteOnClose, for which Qt defers the deletion to the event loop, so
    // m_form can still be read after this call. It also clears WA_QuitOnClose, so closing this
    // window while the main one is hidden does not end the program.
    close();
    m_form.show();
}

// Returns at once, without waiting for the window to close. The main window becomes the parent and
// is held by reference, so it must outlive the new window, which is deleted when it closes.
void showFeatures(Form1 &form)
{
    form.hide();
    (new Form2(form))->show();
}

} // namespace vialdex
