#pragma once

namespace vialdex {

class Form1;

namespace chemistry {
class SmilesChemistry;
}

// What the record's SMILES code adds to the display: the structure drawn
// from it where the record has no picture of its own, and a quiet mark on
// the formula and weight boxes where they disagree with it. Nothing of it is
// stored; nothing of it stops a command.

// Gives the window its chemistry (what was read and drawn is kept for the
// life of the window), the marks of mfortxt and mwttxt, and their refresh
// while the user types a SMILES code, formula or weight. Before it, the
// functions below do nothing.
void installSmilesDisplay(Form1 &form);

// Runs after the picture load and the empty-picture clearing. When the box
// does not show the record's own picture (recordPictureShown false: no Image,
// or its file could not be loaded) and the SMILES code is read in time, the
// box shows the structure drawn from it, fitted to the box, captioned
// "Drawn from the SMILES"; a structure drawn for another code is taken away,
// any other picture is left as the load left it. Then the marks.
void showWhatSmilesGives(Form1 &form, bool recordPictureShown);

// The chemistry of the window; throws std::logic_error before
// installSmilesDisplay.
chemistry::SmilesChemistry &smilesChemistry(Form1 &form);

} // namespace vialdex
