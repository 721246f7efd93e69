#pragma once

#include <QString>

class QWidget;

namespace vialdex {

class Form1;

// What the bound boxes do not show by themselves: the link hosts, the
// structure picture and its path. The commands call these after they move
// the record cursor or change the record. None of them throws: a step that
// fails is skipped.

// Text1 and Text2 show the hosts of Link1 and Link2 without "www.", or "Add
// Link 1" / "Add Link 2" for an empty link; mnuLink1 and mnuLink2 are enabled
// exactly when their link is not empty. The click action of DomainName.
void refreshLinkHosts(Form1 &form);

// What Text1 shows for a link (the same for Text2): the third part of the
// link cut at "/" (the host of "scheme://host/path"), or the whole link when
// it has fewer parts, less every "www." (letter case significant).
QString linkHost(const QString &link);

// The structure picture refresh, both halves in order.
void refreshStructurePicture(Form1 &form);
// First half: the path of the current record's picture file into Text5. An
// empty Image value leaves Text5 as it is (the empty-picture clearing
// settles it).
void reRootImagePath(Form1 &form);
// Second half: the picture file named by Text5 into chemstrimagebox. A file
// that cannot be read as a picture leaves the box empty, unless the
// structure can be drawn from the SMILES (SmilesDisplay.h).
void loadStructurePicture(Form1 &form);
// For a record without an Image value: Text5 emptied, no picture shown but
// the structure drawn from the SMILES (SmilesDisplay.h).
void clearEmptyPicture(Form1 &form);

// All of what the bound boxes do not show by themselves, for the record now
// current: its picture (or none) and its link hosts.
void showRecordDisplay(Form1 &form);

// record2label from the record set's position, for the commands that refresh
// it themselves; left as it is when there is no record set.
void refreshPositionLabel(Form1 &form);

// The tooltip of chemstrimagebox: the path in Text5.
void showImagePathTooltip(Form1 &form);

// Makes the widget show its tooltip as plain text, whatever it holds: Qt
// takes a tooltip that looks like markup for rich text, shows it formatted
// and loads the images it names. A very long tooltip is shown cut short, so
// that laying it out cannot hold up the window.
void showToolTipAsPlainText(QWidget *widget);

// Where the picture of a stored Image value lies. A path in Windows form
// ("X:\...\name.gif", from a database made on Windows) names the file of that
// name in the folder "Structures" of the program folder; another path is
// taken as it is, a relative one from the program folder. Throws
// std::invalid_argument for an empty value.
QString reRootedImagePath(const QString &image, const QString &programFolder);

} // namespace vialdex
