#pragma once

#include <QString>

namespace vialdex {

// Texts that several commands of the main window put on screen.

// The window caption, and the caption of the program's own message boxes.
inline const QString kVialdexCaption = QStringLiteral("Vialdex");

// What a link-host box shows for a record without that link; also the mark
// by which the link commands know that there is none.
inline const QString kNoLink1 = QStringLiteral("Add Link 1");
inline const QString kNoLink2 = QStringLiteral("Add Link 2");

} // namespace vialdex
