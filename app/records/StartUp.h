#pragma once

#include <QString>

namespace vialdex {

class Form1;

// What brings the main window into its working state: the load sequence,
// the window shown (centred again once the window manager has framed it),
// the opening of the database, and the activation sequence once. Every
// message of the start-up stands over the window; a notice, when given, is
// told first, once the window is on screen.
void startUp(Form1 &form, const QString &notice = {});

// Runs once per start: centres the window, shows the Un-Sorted order label,
// sets Text3 (the stand-in for the Windows drive: there are no drive letters
// here) and the database path of Data1.
void runLoadSequence(Form1 &form);

// Opens the database of Data1. A file that cannot be opened is reported in a
// message box that names the file and the reason; the window stays empty and
// nothing is created or changed on disk. A rebuild of the search keys shows
// a progress window. A file that SQLite reports damaged, at open or later,
// is told once, with the advice to restore a backup; so is a file whose
// changes cannot be saved (see canSaveInto in RecordsFolder.h).
void openDatabaseAtStart(Form1 &form);

// Runs at start and each time the window becomes active after another window
// of the program: the Normal presentation, the current record's picture,
// position and link hosts, the removal of what an update download left, and
// the backup folder setting with the caption and the Backup and Select
// Database items that depend on it.
void runActivationSequence(Form1 &form);

} // namespace vialdex
