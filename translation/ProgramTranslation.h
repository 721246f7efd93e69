#pragma once

#include <QString>

namespace vialdex {

// Installs the programs' translation for the user's language, where there is
// one: translations/vialdex_<language>.qm in the program folder. Without one
// the texts stay as written. Call after the application object is made and
// before any text is shown.
void installProgramTranslation(const QString &programFolder);

} // namespace vialdex
