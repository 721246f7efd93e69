#pragma once

#include <QString>

#include <memory>

namespace vialdex {

class Form1;
class Platform;
struct RecordsFolder;

// The program's main window, put together: Form1 with every command
// connected to its menu item and button through one table, Enter in the
// search box, the picture's tooltip and the activation sequence on the
// window's return; then started up (load sequence, the window shown, the
// database opened, activation).
// Every later command joins the table in MainWindow.cpp.
std::unique_ptr<Form1> openMainWindow(const QString &programFolder, Platform &platform);
// The same with the records in the folder chosen for them (see
// RecordsFolder.h); what the choice did is told once, before the database
// opens. A shared database, when named (a libpq connection string or URI),
// is opened in place of the file.
std::unique_ptr<Form1> openMainWindow(const QString &programFolder, const RecordsFolder &records, Platform &platform,
                                      const QString &sharedDatabase = {});

} // namespace vialdex
