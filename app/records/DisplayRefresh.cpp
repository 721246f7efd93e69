/*
 * Brings the parts of the window that hang on the current record, but are bound to no column, into
 * line with it. The picture path goes from Text8 through reRootedImagePath into Text5, and
 * loadStructurePicture reads the file that Text5 names, so the path step comes first. On an empty
 * Text8 that step fails and leaves the previous record's path in Text5, which is why
 * clearEmptyPicture runs after it. The link hosts depend on the link boxes alone.
 */
#include "app/records/DisplayRefresh.h"

#include "app/records/Captions.h"
#include "app/records/Form1.h"
#include "app/records/PictureFile.h"
#include "app/records/SkipOnFailure.h"
#include "app/records/SmilesDisplay.h"
#include "files/ProgramFiles.h"
#include "platform/TextBoxes.h"

#include <QAction>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QToolTip>

#include <stdexcept>

namespace vialdex {

namespace {

void refreshLinkHost(const QString &link, LineBox *hostBox, QAction *item, const QString &placeholder)
{
    if (link.isEmpty()) {
        item->setEnabled(false);
        hostBox->setText(placeholder);
        return;
    }
    hostBox->setText(linkHost(link));
    item->setEnabled(true);
}

// The longest tooltip text shown whole; far longer than any path.
constexpr qsizetype kMaxToolTipLength = 4096;

class PlainTextToolTip : public QObject {
public:
    // The watched widget is the parent and so deletes this filter with itself.
    explicit PlainTextToolTip(QWidget *widget) : QObject(widget) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (e->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty())
            return false;
        // Returning true after this ends the event here; otherwise the widget would show its own
        // tooltip over this one.
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), asRichText(widget->toolTip()), widget);
        return true;
    }

private:
    // Rich text that shows the text as it is: every character escaped,
    // blanks and line breaks kept.
    static QString asRichText(const QString &text)
    {
        // Cut before the escaping, so that the cut cannot fall inside an escape sequence.
        QString shown = text.left(kMaxToolTipLength);
        if (shown.size() < text.size())
            shown += QChar(0x2026); // an ellipsis: cut short
        return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(shown.toHtmlEscaped());
    }
};

} // namespace

QString linkHost(const QString &link)
{
    const QStringList parts = link.split(QLatin1Char('/'));
    QString host = parts.size() >= 3 ? parts.at(2) : link;
    return host.remove(QStringLiteral("www."), Qt::CaseSensitive);
}

void refreshLinkHosts(Form1 &form)
{
    refreshLinkHost(form.ui.Link1txt->text(), form.ui.Text1, form.ui.mnuLink1, kNoLink1);
    refreshLinkHost(form.ui.Link2txt->text(), form.ui.Text2, form.ui.mnuLink2, kNoLink2);
}

QString reRootedImagePath(const QString &image, const QString &programFolder)
{
    if (image.isEmpty())
        throw std::invalid_argument("the record names no picture");
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    // The colon counts as a separator too, for a path with a drive but no folder: "C:a.gif" and
    // "C:\pics\a.gif" both give "a.gif", and so "Structures/a.gif" in the program folder.
    static const QRegularExpression lastSeparator(QStringLiteral("[\\\\/:]"));
    const QDir folder(programFolder);
    if (!driveLetter.match(image).hasMatch())
        return folder.filePath(image); // an absolute path stays as it is
    const QString fileName = image.mid(image.lastIndexOf(lastSeparator) + 1);
    return folder.filePath(kStructuresFolderName + QLatin1Char('/') + fileName); // a folder keeps its "/"
}

void reRootImagePath(Form1 &form)
{
    skipOnFailure([&form] {
        form.ui.Text5->setText(reRootedImagePath(form.ui.Text8->text(), form.recordsFolder()));
    });
}

// Cleared first: a chemist must never see the structure of another record
// beside this one when this one's picture cannot be read.
void loadStructurePicture(Form1 &form)
{
    form.ui.chemstrimagebox->clear();
    // Turns true after setPixmap has returned, so a failed read reaches showWhatSmilesGives as
    // false.
    bool loaded = false;
    skipOnFailure([&form, &loaded] {
        form.ui.chemstrimagebox->setPixmap(readPicture(form.ui.Text5->text()));
        loaded = true;
    });
    showWhatSmilesGives(form, loaded);
}

void refreshStructurePicture(Form1 &form)
{
    reRootImagePath(form);
    loadStructurePicture(form);
}

void refreshPositionLabel(Form1 &form)
{
    skipOnFailure([&form] { form.Data1().refreshPositionLabel(); });
}

void clearEmptyPicture(Form1 &form)
{
    if (!form.ui.Text8->text().isEmpty())
        return;
    form.ui.Text5->clear();
    form.ui.chemstrimagebox->clear();
    showWhatSmilesGives(form, false);
}

void showRecordDisplay(Form1 &form)
{
    refreshStructurePicture(form);
    clearEmptyPicture(form);
    refreshLinkHosts(form);
}

void showImagePathTooltip(Form1 &form)
{
    form.ui.chemstrimagebox->setToolTip(form.ui.Text5->text());
}

void showToolTipAsPlainText(QWidget *widget)
{
    widget->installEventFilter(new PlainTextToolTip(widget));
}

} // namespace vialdex
