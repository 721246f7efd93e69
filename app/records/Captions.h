#pragma once

#include "translation/TranslatedText.h"

namespace vialdex {

// Texts that several commands of the main window put on screen.

// The window caption, and the caption of the program's own message boxes.
inline constexpr TranslatedText kVialdexCaption{"vialdex::Captions", QT_TRANSLATE_NOOP("vialdex::Captions", "Vialdex")};

// What a link-host box shows for a record without that link; also the mark
// by which the link commands know that there is none.
inline constexpr TranslatedText kNoLink1{"vialdex::Captions", QT_TRANSLATE_NOOP("vialdex::Captions", "Add Link 1")};
inline constexpr TranslatedText kNoLink2{"vialdex::Captions", QT_TRANSLATE_NOOP("vialdex::Captions", "Add Link 2")};

} // namespace vialdex
