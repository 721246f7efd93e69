/*
 * Loads the translation for the user's locale from the program folder and installs it for the
 * application; if none can be loaded, the new translator is deleted.
 */
#include "translation/ProgramTranslation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace vialdex {

void installProgramTranslation(const QString &programFolder)
{
    auto *translator = new QTranslator(QCoreApplication::instance()); // lives as long as the application
    if (translator->load(QLocale(), QStringLiteral("vialdex"), QStringLiteral("_"),
                         programFolder + QStringLiteral("/translations")))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace vialdex
