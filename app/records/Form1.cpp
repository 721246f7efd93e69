/*
 * Builds the fixed-size main window from tables of places, captions and member pointers, and
 * answers what the commands ask about its boxes, its search options and the program's other
 * windows. buildWindow makes the controls in groups and stores their pointers in ui; later groups
 * use earlier ones, so the order of its calls matters. The constructor then hands the boxes that
 * have a column to m_data1. After that, the hide and show handlers and programWindowClosed share
 * m_activateOnReturn, which holds a reactivation back until the window is shown again.
 */
#include "app/records/Form1.h"

#include "app/records/Captions.h"
#include "app/records/FieldFacts.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"
#include "platform/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>
#include <QButtonGroup>
#include <QEvent>
#include <QHideEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vialdex {

namespace {

// The client area, in twips.
constexpr int kClientWidth = 11985;
// Also the dividing line in setUpRecordBox: a record box whose top is at 9705 or lower down is
// hidden, as Text8 is with its top at 10200.
constexpr int kClientHeight = 9705;

// Places of the caption labels beside the record boxes.
constexpr int kLeftCaptionLeft = 240;
constexpr int kRightCaptionLeft = 6600;
// Decides the caption column: a box that starts exactly here has its caption at kLeftCaptionLeft,
// a box with another left edge at kRightCaptionLeft. Moving the left boxes means changing this
// value with them.
constexpr int kLeftBoxLeft = 2520;

// In twips, relative to the client widget. The tables fill it by position, so the order of the
// four numbers must stay as it is.
struct Place {
    int left, top, width, height;
};

// The defaults let a table row give the size alone: {11.25} is bold Arial without underline, {12,
// false} the same family in normal weight. Rows are filled by position, so a new member belongs at
// the end.
struct FontSpec {
    double points;
    bool bold = true;
    bool underline = false;
    const char *family = "Arial";
};

constexpr FontSpec kWindowFont{12};
constexpr FontSpec kCaptionFont{9.75};
constexpr FontSpec kButtonFont{11.25};
constexpr FontSpec kOptionFont{8.25};
constexpr FontSpec kModeLabelFont{24};

// Colours, &H00BBGGRR.
constexpr quint32 kBlue = 0x00FF0000;
constexpr quint32 kBlack = 0x00000000;
// The lowest byte is red, the reverse of the usual RRGGBB order: 0x000000FF is red, and kBlue has
// its FF in the third byte.
constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kGreen = 0x0000C000;
constexpr quint32 kOrangeBrown = 0x000040C0;
constexpr quint32 kSearchBackground = 0x00E0E0E0;
constexpr quint32 kSearchText = 0x00C00000;
constexpr quint32 kHighlightText = 0x8000000E;

QFont makeFont(const FontSpec &spec)
{
    return designFont(spec.points, spec.bold, false, spec.underline, QString::fromLatin1(spec.family));
}

void place(QWidget *widget, const Place &p)
{
    placeInTwips(widget, p.left, p.top, p.width, p.height);
}

// Changes one role in a copy of the label's palette, so the other colours stay as they are. QLabel
// draws its text with the WindowText role.
void setTextColor(QWidget *widget, quint32 bgr)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colorFromBgr(bgr));
    widget->setPalette(palette);
}

// One record box: its column, name, caption label (none for nullptr),
// tooltip, typed-length limit, font and place.
struct BoxLayout {
    Column column;
    const char *name;
    // The source text, not yet translated. QT_TRANSLATE_NOOP just marks it for the translation
    // tools, and tr looks it up when the control is made; the context "vialdex::Form1" in the
    // tables must therefore stay the one that Form1::tr uses.
    const char *caption;
    const char *tooltip;
    // kNone stands for no limit; fieldFacts reports it as an empty optional.
    int limit;
    FontSpec font;
    Place place;
};

struct LineBoxLayout {
    // A pointer to the member of Controls that receives the box. It lets a constant table name the
    // target before a window exists; buildRecordBoxes writes through it and boundBoxes reads
    // through it.
    LineBox *Form1::Controls::*member;
    BoxLayout box;
};

struct TextBoxLayout {
    TextBox *Form1::Controls::*member;
    BoxLayout box;
    // False turns the vertical bar off for good; true leaves the policy the box already has.
    bool scrollBar;
};

using C = Form1::Controls;
constexpr int kNone = kNoTypedLimit;

// The single-line boxes. The order of the rows is free, because boundBoxes puts each box in the
// slot of its column and orderTabStops sets the tab order afterwards. A column must stand in one
// row of this table or of kTextBoxes, not in both: a second row would replace the first in
// boundBoxes, while fieldFacts would still report the first.
const LineBoxLayout kLineBoxes[] = {
    {&C::CAStxt,
     {Column::CAS,
      "CAStxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "CAS Registry Number"),
      QT_TRANSLATE_NOOP("vialdex::Form1", " Chemical Abstracts Service Number"),
      50,
      kWindowFont,
      {2520, 1920, 3975, 405}}},
    {&C::ECtxt,
     {Column::EC,
      "ECtxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "EC Number"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "European Commission number"),
      kNone,
      kWindowFont,
      {7800, 1920, 3975, 405}}},
    {&C::mfortxt,
     {Column::MolFormula,
      "mfortxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Molecular Formula"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Molecular Formula"),
      50,
      kWindowFont,
      {2520, 2400, 3975, 405}}},
    {&C::mwttxt,
     {Column::MolWeight,
      "mwttxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Mol. Weight"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Molecular Weight"),
      50,
      kWindowFont,
      {7800, 2400, 3975, 405}}},
    {&C::eqwttxt,
     {Column::EqWeight,
      "eqwttxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Eq. Weight"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Equivalent Weight"),
      50,
      kWindowFont,
      {7800, 2880, 3975, 405}}},
    {&C::Text8,
     {Column::Image,
      "Text8",
      nullptr,
      nullptr,
      kNone,
      {8.25, false, false, "MS Sans Serif"},
      {240, 10200, 11415, 375}}},
};

// The boxes that can hold several lines, under the same rules as kLineBoxes. The last two rows lie
// below the client area: they keep the full links, while Text1 and Text2 show the hosts in the
// visible part of the window.
const TextBoxLayout kTextBoxes[] = {
    {&C::nametxt,
     {Column::Name,
      "nametxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Chemical Name"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Commercial Name"),
      255,
      kWindowFont,
      {2520, 960, 9255, 405}},
     true},
    {&C::iupactxt,
     {Column::IUPAC,
      "iupactxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "IUPAC Name"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "IUPAC Name"),
      255,
      {11.25},
      {2520, 1440, 9255, 405}},
     true},
    {&C::spgrtxt,
     {Column::Spgr,
      "spgrtxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Density (or Sp. Gravity)"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Density or Specific Gravity"),
      50,
      kWindowFont,
      {2520, 2880, 3975, 405}},
     true},
    {&C::soltxt,
     {Column::Solubility,
      "soltxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Solubility"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Solubility (g/L)"),
      kNone,
      kWindowFont,
      {2520, 3360, 3975, 405}},
     true},
    {&C::pHtxt,
     {Column::pH,
      "pHtxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "pH (solution)"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "pH value of solution"),
      50,
      kWindowFont,
      {7800, 3360, 3975, 405}},
     true},
    {&C::melttxt,
     {Column::MP,
      "melttxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Melt. Point"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Melting Point"),
      kNone,
      kWindowFont,
      {2520, 3840, 3975, 405}},
     true},
    {&C::boiltxt,
     {Column::BP,
      "boiltxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Boil. Point"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Boiling Point"),
      kNone,
      kWindowFont,
      {7800, 3840, 3975, 405}},
     true},
    {&C::phyapptxt,
     {Column::Appearance,
      "phyapptxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Physical Appearance"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Physical Appearance"),
      255,
      {11.25},
      {2520, 4320, 3975, 405}},
     true},
    {&C::puritytxt,
     {Column::Purity,
      "puritytxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "Purity (%)"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Percent Purity of Commercially available chemical"),
      kNone,
      kWindowFont,
      {7800, 4320, 3975, 405}},
     true},
    {&C::stptxt,
     {Column::STP,
      "stptxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "STP Outline"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "Standard Testing Procedure Summary"),
      kNone,
      {12, false},
      {2520, 4800, 9255, 405}},
     true},
    {&C::smilestxt,
     {Column::SMILES,
      "smilestxt",
      QT_TRANSLATE_NOOP("vialdex::Form1", "SMILES Code"),
      QT_TRANSLATE_NOOP("vialdex::Form1", "SMILES Code of Chemical Structure"),
      kNone,
      kWindowFont,
      {2520, 5280, 9255, 405}},
     true},
    {&C::notetxt,
     {Column::SpecialNote,
      "notetxt",
      nullptr,
      QT_TRANSLATE_NOOP("vialdex::Form1", "Additional Information of the chemical"),
      255,
      {11.25},
      {7800, 5760, 3975, 1965}},
     true},
    {&C::Link1txt,
     {Column::Link1,
      "Link1txt",
      nullptr,
      QT_TRANSLATE_NOOP("vialdex::Form1", "The chemical's page on PubChem"),
      kNone,
      {9},
      {3000, 10680, 2655, 345}},
     false},
    {&C::Link2txt,
     {Column::Link2,
      "Link2txt",
      nullptr,
      QT_TRANSLATE_NOOP("vialdex::Form1", "The chemical's page in the NIST Chemistry WebBook"),
      kNone,
      {9.75},
      {240, 10680, 2655, 360}},
     false},
};

// The column ties a button to its slot in m_searchOptions. The slots follow kSearchColumns, not
// the order of the rows in the table.
struct OptionLayout {
    QRadioButton *Form1::Controls::*member;
    Column column;
    const char *name;
    const char *caption;
    Place place;
};

// Along the top, left to right, in the order of the search columns.
constexpr int kOptionTop = 120;
constexpr int kOptionHeight = 255;
// Each option starts 220 twips after the end of the one before: the first ends at 240 + 1590 =
// 1830 and the second starts at 2050. The last ends at 10585 + 1185 = 11770, inside the client
// width of 11985. A wider option therefore moves the ones to its right.
const OptionLayout kSearchOptions[] = {
    {&C::nameoptbtn,
     Column::Name,
     "nameoptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Chemical Name"),
     {240, kOptionTop, 1590, kOptionHeight}},
    {&C::iupacoptbtn,
     Column::IUPAC,
     "iupacoptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "IUPAC Name"),
     {2050, kOptionTop, 1350, kOptionHeight}},
    {&C::CASoptbtn,
     Column::CAS,
     "CASoptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "CAS Number"),
     {3620, kOptionTop, 1380, kOptionHeight}},
    {&C::ECoptbtn,
     Column::EC,
     "ECoptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "EC Number"),
     {5220, kOptionTop, 1260, kOptionHeight}},
    {&C::mforoptbtn,
     Column::MolFormula,
     "mforoptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Mol. Formula"),
     {6700, kOptionTop, 1380, kOptionHeight}},
    {&C::mwtoptbtn,
     Column::MolWeight,
     "mwtoptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Mol.WT"),
     {8300, kOptionTop, 945, kOptionHeight}},
    {&C::eqwtoptbtn,
     Column::EqWeight,
     "eqwtoptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "EQ.WT"),
     {9465, kOptionTop, 900, kOptionHeight}},
    {&C::spgroptbtn,
     Column::Spgr,
     "spgroptbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Sp.Gravity"),
     {10585, kOptionTop, 1185, kOptionHeight}},
};

struct LabelLayout {
    QLabel *Form1::Controls::*member;
    const char *name;
    const char *caption; // none for a label that shows a value
    FontSpec font;
    quint32 color;
    Place place;
    // The state at the start; the label is made in either case, so that it can be shown later.
    bool shown;
};

// Label18, Label19 and Label20 lie on the same spot, and so do Label10, Label9 and Label17. Of
// each three, one is shown at the start, the unsorted order and the normal mode. Code that shows
// another must hide the one before it, or the texts overlap.
const LabelLayout kLabels[] = {
    {&C::Label7,
     "Label7",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Chemical Structure"),
     kCaptionFont,
     kBlack,
     {240, 5880, 2175, 255},
     true},
    {&C::recordlabel,
     "recordlabel",
     QT_TRANSLATE_NOOP("vialdex::Form1", "RECORD"),
     {15.75},
     kBlack,
     {600, 6840, 1455, 375},
     true},
    {&C::record2label, "record2label", nullptr, {20.25}, kBlue, {120, 7320, 2295, 495}, true},
    {&C::Label18,
     "Label18",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Order : Un-Sorted"),
     kWindowFont,
     kOrangeBrown,
     {240, 8040, 2895, 375},
     true},
    {&C::Label19,
     "Label19",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Order : A to Z"),
     kWindowFont,
     kOrangeBrown,
     {240, 8040, 2895, 375},
     false},
    {&C::Label20,
     "Label20",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Order : Z to A "),
     kWindowFont,
     kOrangeBrown,
     {240, 8040, 2895, 375},
     false},
    {&C::Label10,
     "Label10",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Normal"),
     kModeLabelFont,
     kBlue,
     {240, 8880, 3015, 615},
     true},
    {&C::Label9,
     "Label9",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Edit Data"),
     kModeLabelFont,
     kRed,
     {240, 8880, 3015, 615},
     false},
    {&C::Label17,
     "Label17",
     QT_TRANSLATE_NOOP("vialdex::Form1", "New Data"),
     kModeLabelFont,
     kGreen,
     {240, 8880, 3015, 615},
     false},
};

struct ButtonLayout {
    ChameleonButton *Form1::Controls::*member;
    const char *name;
    const char *caption;
    const char *tooltip;
    FontSpec font;
    Place place;
};

// The four navigation buttons form a block of two columns, at 8040 and 9960, and two rows, at 8640
// and 9120. Their order in the tab chain is given separately in orderTabStops.
const ButtonLayout kButtons[] = {
    {&C::searchbtn,
     "searchbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Search"),
     QT_TRANSLATE_NOOP("vialdex::Form1", "Search by 8 fields"),
     kWindowFont,
     {240, 480, 1695, 375}},
    {&C::browsebtn,
     "browsebtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Select Image"),
     QT_TRANSLATE_NOOP("vialdex::Form1", "Select GIF Image of Chemical Structure"),
     kWindowFont,
     {240, 6240, 2055, 375}},
    {&C::previousbtn,
     "previousbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Previous"),
     QT_TRANSLATE_NOOP("vialdex::Form1", "Previous Record"),
     kButtonFont,
     {8040, 8640, 1695, 375}},
    {&C::nextbtn,
     "nextbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Next"),
     QT_TRANSLATE_NOOP("vialdex::Form1", "Next Record"),
     kButtonFont,
     {9960, 8640, 1695, 375}},
    {&C::firstbtn,
     "firstbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "First"),
     QT_TRANSLATE_NOOP("vialdex::Form1", "First Record"),
     kButtonFont,
     {8040, 9120, 1695, 375}},
    {&C::lastbtn,
     "lastbtn",
     QT_TRANSLATE_NOOP("vialdex::Form1", "Last"),
     QT_TRANSLATE_NOOP("vialdex::Form1", "Last Record"),
     kButtonFont,
     {9960, 9120, 1695, 375}},
};

// Visible record boxes show their values in blue; the ones below the client
// area are never seen and stay hidden.
void setUpRecordBox(QWidget *box, const BoxLayout &layout, QWidget *client)
{
    // The name comes from the table and, with "Caption" added, also names the caption label, so
    // the two can be found as a pair.
    box->setObjectName(QString::fromLatin1(layout.name));
    box->setFont(makeFont(layout.font));
    if (layout.tooltip)
        box->setToolTip(Form1::tr(layout.tooltip));
    place(box, layout.place);
    // A hidden box is still placed and still bound to its column, so its value follows the record;
    // it just needs no colour and no caption.
    if (layout.place.top >= kClientHeight) {
        box->hide();
        return;
    }
    setBoxTextColor(box, colorFromBgr(kBlue));
    // Among the visible boxes this is notetxt, which has a tooltip but no caption.
    if (!layout.caption)
        return;
    auto *caption = new QLabel(Form1::tr(layout.caption), client);
    caption->setObjectName(QString::fromLatin1(layout.name) + QStringLiteral("Caption"));
    caption->setFont(makeFont(kCaptionFont));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The caption fills the space up to its box. CAStxt at 2520 gets a caption at 240 that is 2520
    // - 240 = 2280 twips wide; ECtxt at 7800 gets one at 6600 that is 1200 wide. A longer caption
    // needs a check against that width.
    const int left = layout.place.left == kLeftBoxLeft ? kLeftCaptionLeft : kRightCaptionLeft;
    place(caption, {left, layout.place.top, layout.place.left - left, layout.place.height});
}

// Makes a line box that looks like a link: no frame, centred, blue and underlined. The client
// widget is its parent and deletes it. Its text comes later, from refreshLinkHosts.
LineBox *makeLinkHostBox(const char *name, QWidget *client, const Place &p)
{
    auto *box = new LineBox(client);
    box->setObjectName(QString::fromLatin1(name));
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    // Size, bold and underline, in the order of FontSpec.
    box->setFont(makeFont({9.75, true, true}));
    setBoxTextColor(box, colorFromBgr(kBlue));
    setBoxBackground(box, colorFromBgr(kHighlightText));
    place(box, p);
    return box;
}

// Makes a box that serves as a store for a text. Text5, for one, carries the picture path from
// reRootImagePath to loadStructurePicture.
LineBox *makeHiddenLineBox(const char *name, QWidget *client, const Place &p)
{
    auto *box = new LineBox(client);
    box->setObjectName(QString::fromLatin1(name));
    place(box, p);
    // Hidden explicitly, because a child widget that is not would appear together with its window.
    box->hide();
    return box;
}

} // namespace

// For records that lie in the program folder itself: the same folder serves as both.
Form1::Form1(const QString &programFolder, Platform &platform, QWidget *parent)
    : Form1(programFolder, programFolder, platform, parent)
{
}

Form1::Form1(const QString &programFolder, const QString &recordsFolder, Platform &platform, QWidget *parent)
    : QMainWindow(parent), m_programFolder(programFolder), m_recordsFolder(recordsFolder), m_platform(platform),
      m_backupSetting(recordsFolder)
{
    // The controls must exist before the next line, since boundBoxes reads their pointers from ui
    // and the binding takes record2label as well.
    buildWindow();
    m_data1 = std::make_unique<DataBinding>(boundBoxes(), ui.record2label);
}

Form1::~Form1() = default;

// Makes all controls and then fixes the size. The record boxes come before
// buildLinksAndNavigation, which lists them in m_entryFields, and the tab order comes after every
// control that it chains.
void Form1::buildWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kVialdexCaption);
    // CustomizeWindowHint switches the default decorations off, so the window has just those named
    // here. The maximise button is left out, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFont(makeFont(kWindowFont)); // the menu bar keeps the desktop's menu font
    client->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
    setCentralWidget(client);

    buildSearchRow(client);
    buildRecordBoxes(client);
    buildPictureAndLabels(client);
    buildLinksAndNavigation(client);
    buildHiddenControls(client);
    buildMenus();
    orderTabStops();
    // After buildMenus, because the size hint takes in the menu bar above the client widget.
    setFixedSize(sizeHint());
}

void Form1::buildSearchRow(QWidget *client)
{
    // The exclusive group keeps one option checked at a time; selectedSearchColumn relies on that
    // together with the check set below.
    ui.searchOptions = new QButtonGroup(this);
    ui.searchOptions->setExclusive(true);
    for (const OptionLayout &option : kSearchOptions) {
        auto *button = new QRadioButton(tr(option.caption), client);
        button->setObjectName(QString::fromLatin1(option.name));
        button->setFont(makeFont(kOptionFont));
        place(button, option.place);
        ui.searchOptions->addButton(button);
        ui.*option.member = button;
        // The position in kSearchColumns becomes the slot, so searchOption and
        // selectedSearchColumn can go from column to button and back by index. The result is used
        // without a test: a column in the option table must also be in kSearchColumns, and every
        // slot must get a button, since selectedSearchColumn reads them in turn until it finds the
        // checked one.
        const auto field = std::find(kSearchColumns.begin(), kSearchColumns.end(), option.column);
        m_searchOptions[static_cast<std::size_t>(field - kSearchColumns.begin())] = button;
    }
    // An exclusive group starts with nothing checked; without this line selectedSearchColumn would
    // throw until the user had picked an option.
    ui.nameoptbtn->setChecked(true);

    ui.searchtxt = new LineBox(client);
    ui.searchtxt->setObjectName(QStringLiteral("searchtxt"));
    place(ui.searchtxt, {2520, 480, 9255, 375});
    setBoxBackground(ui.searchtxt, colorFromBgr(kSearchBackground));
    setBoxTextColor(ui.searchtxt, colorFromBgr(kSearchText));
}

// Makes the boxes of both tables. What depends on the class of the box, such as the limit, the
// scroll bar and the document margin, is set here; setUpRecordBox does the rest, which is common
// to both and needs a plain QWidget.
void Form1::buildRecordBoxes(QWidget *client)
{
    for (const LineBoxLayout &layout : kLineBoxes) {
        auto *box = new LineBox(client);
        box->setTypedLimit(layout.box.limit);
        setUpRecordBox(box, layout.box, client);
        ui.*layout.member = box;
    }
    for (const TextBoxLayout &layout : kTextBoxes) {
        auto *box = new TextBox(client);
        box->setTypedLimit(layout.box.limit);
        if (!layout.scrollBar)
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A narrow margin leaves the text more of the height, which for a box such as nametxt is
        // 405 twips, or 27 pixels at 96 dpi.
        box->document()->setDocumentMargin(1);
        setUpRecordBox(box, layout.box, client);
        ui.*layout.member = box;
    }
    ui.Text8->setReadOnly(true); // the image path changes only through the image selection
}

void Form1::buildPictureAndLabels(QWidget *client)
{
    for (const LabelLayout &layout : kLabels) {
        // record2label has no caption in the table and starts empty; its number is set after the
        // loop.
        auto *label = new QLabel(layout.caption ? tr(layout.caption) : QString(), client);
        label->setObjectName(QString::fromLatin1(layout.name));
        label->setFont(makeFont(layout.font));
        setTextColor(label, layout.color);
        place(label, layout.place);
        label->setVisible(layout.shown);
        ui.*layout.member = label;
    }
    ui.recordlabel->setAlignment(Qt::AlignCenter);
    ui.record2label->setAlignment(Qt::AlignCenter);
    ui.record2label->setText(QString::number(0)); // a record number, not a text to translate

    ui.chemstrimagebox = new QLabel(client);
    ui.chemstrimagebox->setObjectName(QStringLiteral("chemstrimagebox"));
    ui.chemstrimagebox->setScaledContents(true); // stretched, proportions not kept
    ui.chemstrimagebox->setFrameStyle(QFrame::Box | QFrame::Plain);
    ui.chemstrimagebox->setLineWidth(1);
    // Without tracking, a widget gets mouse moves just while a button is held down, and
    // pictureHovered would not follow a plain hover.
    ui.chemstrimagebox->setMouseTracking(true);
    // Sends the events of the picture through Form1::eventFilter first, which recognises them by
    // comparing with ui.chemstrimagebox; the member is therefore set before this.
    ui.chemstrimagebox->installEventFilter(this);
    place(ui.chemstrimagebox, {2520, 5760, 5175, 3855});

    for (const ButtonLayout &layout : kButtons) {
        auto *button = new ChameleonButton(tr(layout.caption), client);
        button->setObjectName(QString::fromLatin1(layout.name));
        button->setToolTip(tr(layout.tooltip));
        button->setFont(makeFont(layout.font));
        place(button, layout.place);
        ui.*layout.member = button;
    }
}

void Form1::buildLinksAndNavigation(QWidget *client)
{
    ui.Text1 = makeLinkHostBox("Text1", client, {7800, 7800, 3975, 315});
    ui.Text2 = makeLinkHostBox("Text2", client, {7800, 8160, 3975, 315});
    // The boxes that are locked, unlocked and coloured together. The visible record boxes are
    // here, and Text1 and Text2 stand in for the links. Text8, Link1txt and Link2txt are left out,
    // as they are hidden. A new visible record box has to be added here by hand, because the list
    // is not taken from the tables.
    m_entryFields = {ui.nametxt, ui.iupactxt, ui.CAStxt, ui.mfortxt, ui.mwttxt, ui.eqwttxt, ui.phyapptxt,
                     ui.spgrtxt, ui.pHtxt, ui.notetxt, ui.ECtxt, ui.soltxt, ui.melttxt, ui.boiltxt,
                     ui.puritytxt, ui.stptxt, ui.smilestxt, ui.Text1, ui.Text2};
}

// Makes the controls that are never placed in view at the start. They are ordinary children of the
// client widget, so other code can reach them through ui like the visible ones.
void Form1::buildHiddenControls(QWidget *client)
{
    ui.Text3 = makeHiddenLineBox("Text3", client, {5880, 10680, 1215, 345});
    ui.Text5 = makeHiddenLineBox("Text5", client, {7200, 10680, 4455, 345});
    ui.Localtxt = makeHiddenLineBox("Localtxt", client, {0, 0, 1215, 345});
    ui.Downloadtxt = makeHiddenLineBox("Downloadtxt", client, {0, 0, 1215, 345});
    ui.DomainName = new ChameleonButton(tr("Domain"), client);
    ui.DomainName->setObjectName(QStringLiteral("DomainName"));
    ui.DomainName->hide();
    ui.cleardbbtn = new ChameleonButton(tr("Clear DB"), client);
    ui.cleardbbtn->setObjectName(QStringLiteral("cleardbbtn"));
    ui.cleardbbtn->setToolTip(tr("Delete Entire Database"));
    ui.cleardbbtn->hide();
}

namespace {

using C = Form1::Controls;

// A row of the menu table: a menu, an item or a separator, in the menu that
// an earlier row made (none: the menu bar). The control's object name is
// its member's name.
struct MenuRow {
    // Which pointer is set tells the kind of row: menu for a menu, item for an item, neither for a
    // separator. The three helpers below build just these forms, so a row never has both.
    QMenu *C::*parent;
    QMenu *C::*menu;
    QAction *C::*item;
    const char *name;
    const char *caption;
};

constexpr MenuRow menu(QMenu *C::*parent, QMenu *C::*member, const char *name, const char *caption)
{
    return {parent, member, nullptr, name, caption};
}

// The parent must not be nullptr here, nor for a separator: buildMenus falls back to the menu bar
// for menu rows alone.
constexpr MenuRow item(QMenu *C::*parent, QAction *C::*member, const char *name, const char *caption)
{
    return {parent, nullptr, member, name, caption};
}

constexpr MenuRow separator(QMenu *C::*parent) { return {parent, nullptr, nullptr, nullptr, nullptr}; }

// The menus from the left, each from the top. The key names in the captions
// are text only: the key dispatch of the window carries out the shortcuts.
const MenuRow kMenus[] = {
    menu(nullptr, &C::mnuFile, "mnuFile", QT_TRANSLATE_NOOP("vialdex::Form1", "&File")),
    menu(&C::mnuFile, &C::mnuDatabase, "mnuDatabase", QT_TRANSLATE_NOOP("vialdex::Form1", "&Database")),
    menu(&C::mnuDatabase, &C::mnuExport, "mnuExport", QT_TRANSLATE_NOOP("vialdex::Form1", "&Export")),
    item(&C::mnuExport, &C::mnuExportSingle, "mnuExportSingle", QT_TRANSLATE_NOOP("vialdex::Form1", "&Single Record")),
    item(&C::mnuExport, &C::mnuExportDatabase, "mnuExportDatabase",
         QT_TRANSLATE_NOOP("vialdex::Form1", "&Entire Database")),
    item(&C::mnuDatabase, &C::mnuImport, "mnuImport", QT_TRANSLATE_NOOP("vialdex::Form1", "&Import…")),
    separator(&C::mnuDatabase),
    item(&C::mnuDatabase, &C::mnuBackup, "mnuBackup",
         QT_TRANSLATE_NOOP("vialdex::Form1", "&Backup                       Ctrl + B")),
    item(&C::mnuDatabase, &C::mnuSelectBackup, "mnuSelectBackup",
         QT_TRANSLATE_NOOP("vialdex::Form1", "&Select Database        Ctrl + F")),
    separator(&C::mnuDatabase),
    item(&C::mnuDatabase, &C::mnuClearDB, "mnuClearDB", QT_TRANSLATE_NOOP("vialdex::Form1", "&Clear Database")),
    // Beside the written items: a lab's database on a server, and back.
    separator(&C::mnuDatabase),
    item(&C::mnuDatabase, &C::mnuOpenShared, "mnuOpenShared",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Open S&hared Database…")),
    item(&C::mnuDatabase, &C::mnuOpenLocal, "mnuOpenLocal",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Open &Local Database")),
    item(&C::mnuDatabase, &C::mnuCopyToShared, "mnuCopyToShared",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Cop&y to Shared Database…")),
    separator(&C::mnuFile),
    item(&C::mnuFile, &C::mnuPrint, "mnuPrint", QT_TRANSLATE_NOOP("vialdex::Form1", "&Print          Ctrl + P")),
    separator(&C::mnuFile),
    item(&C::mnuFile, &C::mnuExit, "mnuExit", QT_TRANSLATE_NOOP("vialdex::Form1", "&Exit            ESC  Key")),
    menu(nullptr, &C::mnuView, "mnuView", QT_TRANSLATE_NOOP("vialdex::Form1", "&View")),
    item(&C::mnuView, &C::mnuNext, "mnuNext",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Next Record           Right Arrow Key")),
    item(&C::mnuView, &C::mnuPrevious, "mnuPrevious",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Previous Record     Left Arrow Key")),
    item(&C::mnuView, &C::mnuFirst, "mnuFirst",
         QT_TRANSLATE_NOOP("vialdex::Form1", "First Record            Up Arrow Key")),
    item(&C::mnuView, &C::mnuLast, "mnuLast",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Last Record            Down Arrow Key")),
    separator(&C::mnuView),
    item(&C::mnuView, &C::mnuLink1, "mnuLink1",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Link 1                      Shift + 1")),
    item(&C::mnuView, &C::mnuLink2, "mnuLink2",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Link 2                      Shift + 2")),
    item(&C::mnuView, &C::mnuGoogle, "mnuGoogle",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Google Search        Shift + 3")),
    // Beside the written items: a window of its own, with a key that no
    // written key uses, shown by the item itself (see buildMenus).
    separator(&C::mnuView),
    item(&C::mnuView, &C::mnuRecordList, "mnuRecordList", QT_TRANSLATE_NOOP("vialdex::Form1", "&Record List")),
    item(&C::mnuView, &C::mnuRefresh, "mnuRefresh",
         QT_TRANSLATE_NOOP("vialdex::Form1", "Re&fresh                      F5")),
    menu(nullptr, &C::mnuRecord, "mnuRecord", QT_TRANSLATE_NOOP("vialdex::Form1", "&Record")),
    item(&C::mnuRecord, &C::mnuNew, "mnuNew", QT_TRANSLATE_NOOP("vialdex::Form1", "&New             Ctrl + N")),
    separator(&C::mnuRecord),
    item(&C::mnuRecord, &C::mnuEdit, "mnuEdit", QT_TRANSLATE_NOOP("vialdex::Form1", "&Edit              Ctrl + E")),
    separator(&C::mnuRecord),
    item(&C::mnuRecord, &C::mnuUpdate, "mnuUpdate", QT_TRANSLATE_NOOP("vialdex::Form1", "&Update        Ctrl + U")),
    separator(&C::mnuRecord),
    item(&C::mnuRecord, &C::mnuDelete, "mnuDelete", QT_TRANSLATE_NOOP("vialdex::Form1", "&Delete          Ctrl + D")),
    separator(&C::mnuRecord),
    item(&C::mnuRecord, &C::mnuFillFromSmiles, "mnuFillFromSmiles",
         QT_TRANSLATE_NOOP("vialdex::Form1", "&Fill from SMILES")),
    menu(nullptr, &C::mnuTools, "mnuTools", QT_TRANSLATE_NOOP("vialdex::Form1", "&Tools")),
    item(&C::mnuTools, &C::mnuSortAZ, "mnuSortAZ", QT_TRANSLATE_NOOP("vialdex::Form1", "&Sort A-Z        Ctrl + A")),
    item(&C::mnuTools, &C::mnuSortZA, "mnuSortZA", QT_TRANSLATE_NOOP("vialdex::Form1", "&Sort Z-A        Ctrl + Z")),
    separator(&C::mnuTools),
    item(&C::mnuTools, &C::mnuOptions, "mnuOptions", QT_TRANSLATE_NOOP("vialdex::Form1", "&Options         Ctrl + O")),
    menu(nullptr, &C::mnuHelp, "mnuHelp", QT_TRANSLATE_NOOP("vialdex::Form1", "&Help")),
    item(&C::mnuHelp, &C::mnuHomePage, "mnuHomePage", QT_TRANSLATE_NOOP("vialdex::Form1", "&Vialdex Home Page")),
    separator(&C::mnuHelp),
    item(&C::mnuHelp, &C::mnuVersion, "mnuVersion", QT_TRANSLATE_NOOP("vialdex::Form1", "&Version History")),
    item(&C::mnuHelp, &C::mnuCheckUpdate, "mnuCheckUpdate", QT_TRANSLATE_NOOP("vialdex::Form1", "Check for Update")),
    separator(&C::mnuHelp),
    item(&C::mnuHelp, &C::mnuFeatures, "mnuFeatures", QT_TRANSLATE_NOOP("vialdex::Form1", "Vialdex Features")),
    item(&C::mnuHelp, &C::mnuAbout, "mnuAbout", QT_TRANSLATE_NOOP("vialdex::Form1", "&About Vialdex")),
};

} // namespace

// Goes through the table once, from top to bottom. A row finds its parent in ui, where an earlier
// row has stored it, so a menu's own row must stand before the rows of its contents.
void Form1::buildMenus()
{
    for (const MenuRow &row : kMenus) {
        QMenu *parent = row.parent ? ui.*row.parent : nullptr;
        if (row.menu) {
            const QString caption = tr(row.caption);
            // Qt owns what addMenu and addAction make; ui keeps plain pointers to them.
            QMenu *made = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            made->setObjectName(QString::fromLatin1(row.name));
            ui.*row.menu = made;
        } else if (row.item) {
            QAction *made = parent->addAction(tr(row.caption));
            made->setObjectName(QString::fromLatin1(row.name));
            ui.*row.item = made;
        } else {
            parent->addSeparator();
        }
    }
    ui.mnuFillFromSmiles->setEnabled(false); // a command of the editing modes; the window starts in Normal
    // A real Qt shortcut, unlike the key names in the captions. Qt writes the key beside the item
    // itself, so the caption in the table does not name it.
    ui.mnuRecordList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
}

// Tab follows the window as it reads, top to bottom and left to right: the
// search row, the record boxes in column order, the picture choice, the
// links and the navigation buttons.
void Form1::orderTabStops()
{
    // The options in the order of kSearchColumns, since that is how the slots were filled.
    std::vector<QWidget *> chain(m_searchOptions.begin(), m_searchOptions.end());
    chain.insert(chain.end(), {ui.searchbtn, ui.searchtxt});
    // Built from the tables, not taken from m_data1, which does not exist yet while the window is
    // being built.
    const BoundBoxes bound = boundBoxes();
    for (std::size_t i = 0; i < kRecordFieldCount; ++i) // Image, Link1 and Link2 come last, unseen
        chain.push_back(bound[i].box);
    chain.insert(chain.end(), {ui.browsebtn, ui.Text1, ui.Text2, ui.previousbtn, ui.nextbtn, ui.firstbtn, ui.lastbtn});
    // Each call puts the second widget right behind the first, so the pairs must be joined from
    // the front of the chain to its end.
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Collects the boxes of both tables into an array ordered by columnIndex, whatever the order of
// the rows. It needs the boxes in ui, so it may run once buildRecordBoxes is done. A column
// without a row would keep the empty entry set at the start.
BoundBoxes Form1::boundBoxes() const
{
    BoundBoxes boxes{};
    for (const LineBoxLayout &layout : kLineBoxes)
        boxes[columnIndex(layout.box.column)] = {layout.box.column, ui.*layout.member};
    for (const TextBoxLayout &layout : kTextBoxes)
        boxes[columnIndex(layout.box.column)] = {layout.box.column, ui.*layout.member};
    return boxes;
}

// orderTabStops and recordFields take the first kRecordFieldCount entries as the visible boxes. A
// column added before Image moves its index, and the build then stops here until the count is
// raised as well.
static_assert(columnIndex(Column::Image) == Form1::kRecordFieldCount, "the hidden bound columns come last");

// Reads the binding's own list, so it can be called once the constructor has set m_data1. The
// caller gets a copy of the entries, while the boxes they point to stay the window's.
Form1::RecordFields Form1::recordFields() const
{
    const BoundBoxes &all = m_data1->boundBoxes();
    RecordFields visible{};
    std::copy_n(all.begin(), kRecordFieldCount, visible.begin()); // Image, Link1 and Link2 come last
    return visible;
}

// The way from a column to its button, through the same index that buildSearchRow used to store
// it. Not every column can be searched, Image for example, and such a column throws.
QRadioButton *Form1::searchOption(Column column) const
{
    const auto field = std::find(kSearchColumns.begin(), kSearchColumns.end(), column);
    if (field == kSearchColumns.end())
        throw std::invalid_argument("the column has no search option");
    return m_searchOptions[static_cast<std::size_t>(field - kSearchColumns.begin())];
}

// The reverse of searchOption: the slot of the checked button is the index of its column.
Column Form1::selectedSearchColumn() const
{
    for (std::size_t i = 0; i < kSearchColumns.size(); ++i)
        if (m_searchOptions[i]->isChecked())
            return kSearchColumns[i];
    // Not reached in normal use, because one option is checked at the start and the exclusive
    // group passes the check on from button to button.
    throw std::logic_error("no search option is selected");
}

// Locks the entry boxes as a set. The search box is not among them and stays usable.
void Form1::lockEntryFields()
{
    for (QWidget *box : entryFields())
        setBoxLocked(box, true);
}

void Form1::unlockEntryFields()
{
    for (QWidget *box : entryFields())
        setBoxLocked(box, false);
}

// Text1 and Text2 are in the set, so this also replaces the background that makeLinkHostBox gave
// them.
void Form1::setEntryFieldsBackground(const QColor &color)
{
    for (QWidget *box : entryFields())
        setBoxBackground(box, color);
}

namespace {

// Tells the main window when one of the program's own windows goes away.
class ProgramWindowWatch : public QObject {
public:
    // The watched window becomes the parent, so the watch ends with it and needs no other owner.
    ProgramWindowWatch(Form1 &form, QWidget *window) : QObject(window), m_form(form)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Qt sends Hide when a window is closed as well as when it is hidden by a call, so the
        // main window hears of both, without waiting for the window to be deleted.
        if (e->type() == QEvent::Hide)
            m_form.programWindowClosed();
        // The event is observed but not taken, and the window goes on to handle it.
        return false;
    }

private:
    // A plain reference, so the form must live as long as the windows it watches.
    Form1 &m_form;
};

} // namespace

// To be called once for a window: a second call would add a second watch, and one closing would
// then be reported twice. The pointer is not kept because the window owns the watch.
void Form1::markAsProgramWindow(QWidget *window)
{
    new ProgramWindowWatch(*this, window);
}

// The main window is shown and active again at once; while the program
// keeps it hidden, the activation waits until it is shown.
void Form1::programWindowClosed()
{
    // A minimised window does not count as hidden here, so it goes on to the activation below.
    if (isHidden()) {
        // A flag and not a count: several windows that close while the main window is hidden lead
        // to one reactivated signal when it comes back.
        m_activateOnReturn = true;
        return;
    }
    activateWindow();
    emit reactivated();
}

// A close that the window refuses (its close button disabled) never gets
// here.
void Form1::closeEvent(QCloseEvent *e)
{
    // The base class decides first whether the event is accepted; asked before this call,
    // isAccepted could give another answer.
    QMainWindow::closeEvent(e);
    if (e->isAccepted())
        emit closed();
}

void Form1::hideEvent(QHideEvent *e)
{
    QMainWindow::hideEvent(e);
    if (!e->spontaneous()) // hidden by the program, not minimised by the user
        m_activateOnReturn = true;
}

// The counterpart of hideEvent. Coming back from the minimised state is a spontaneous event and
// sends no signal, just as minimising sets no flag.
void Form1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_activateOnReturn && !e->spontaneous()) {
        // Cleared before the signal: if a receiver hides the window again, hideEvent sets the flag
        // anew, and clearing it afterwards would lose that.
        m_activateOnReturn = false;
        emit reactivated();
    }
}

// Signals each mouse move over the picture and then lets the event run its normal course through
// the base class.
bool Form1::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ui.chemstrimagebox && e->type() == QEvent::MouseMove)
        emit pictureHovered();
    return QMainWindow::eventFilter(watched, e);
}

namespace {

// Turns a table row into what callers outside the window may know of it. The caption is the source
// text, not passed through tr. CAS gives "CAS Registry Number" and 50, EC gives "EC Number" and no
// limit, SpecialNote gives an empty caption and 255.
FieldFacts factsOf(const BoxLayout &box)
{
    return {box.caption ? QString::fromUtf8(box.caption) : QString(),
            box.limit == kNone ? std::nullopt : std::optional<int>(box.limit)};
}

} // namespace

// Reads the constant tables alone, so it works without a window. A column found in neither table
// gives an empty caption and no limit, the same answer as for Image, whose row has neither.
FieldFacts fieldFacts(Column column)
{
    for (const LineBoxLayout &layout : kLineBoxes)
        if (layout.box.column == column)
            return factsOf(layout.box);
    for (const TextBoxLayout &layout : kTextBoxes)
        if (layout.box.column == column)
            return factsOf(layout.box);
    return {};
}

} // namespace vialdex
