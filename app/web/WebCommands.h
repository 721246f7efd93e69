#pragma once

class QWidget;

namespace vialdex {

class Form1;
class Platform;

// The web commands of the main window: the record's two links, a web search
// for its name and the maker's home page, each handed to the desktop's
// browser through the platform. None waits for the browser; when the
// desktop cannot open an address the program says nothing of its own.

// Open link 1 (mnuLink1, Shift+1) and link 2 (mnuLink2, Shift+2). A record
// without the link (its link-host box shows "Add Link 1" / "Add Link 2")
// gets "Website URL not found"; a stored link that is no web address, or is
// too long, is refused with a message and nothing is opened.
void openLink1(Form1 &form);
void openLink2(Form1 &form);

// Web search for the text of nametxt on the web search server (mnuGoogle,
// Shift+3).
void searchTheWeb(Form1 &form);

// The maker's home page (mnuHomePage); a build without a maker's server
// says that it has no home page.
void openHomePage(Form1 &form);
// The same, for the other windows that lead there (the Features window).
void openHomePageFrom(QWidget *owner, Platform &platform);

} // namespace vialdex
