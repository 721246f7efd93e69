#pragma once

#include "app/navigation/KeyDispatch.h"

#include <QChar>

#include <optional>

namespace vialdex {

class Form1;

// What a box makes of one typed character: the character to put in (the
// same or another), or nothing when it is discarded.
using CharacterFilter = std::optional<QChar> (*)(QChar typed);

// The name box: every letter in its capital form; other characters as typed.
std::optional<QChar> capitalLetters(QChar typed);
// The weight boxes: Backspace, ".", "/" and the digits only.
std::optional<QChar> weightCharacters(QChar typed);
// The registry-number boxes: Backspace, "-", ".", "/" and the digits only.
std::optional<QChar> registryNumberCharacters(QChar typed);

// Puts the filters on the characters typed into nametxt, mwttxt, eqwttxt,
// CAStxt and ECtxt, and makes Enter in searchtxt run the search command
// while nextbtn is enabled (the key still reaches the box). Text that the program
// sets, or that is pasted through a box's context menu, is not filtered.
void installInputFilters(Form1 &form, Command search);

} // namespace vialdex
