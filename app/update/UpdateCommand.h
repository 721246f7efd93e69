#pragma once

namespace vialdex {

class Form1;

// Check for Update (mnuCheckUpdate): asks the maker's web server for the
// published version, keeps the published and the installed version texts in
// the hidden boxes Downloadtxt and Localtxt, and tells the user what it
// found; a build without a maker's server says so, and a check that the
// user cancels leaves everything as it was. When he accepts a newer
// version, the download window takes over and the main window is hidden: OK
// there hands over to Update and closes the main window, which ends the
// program; closing it without OK, or a download that fails, shows the main
// window again, which then runs its activation sequence.
void checkForNewerVersion(Form1 &form);

} // namespace vialdex
