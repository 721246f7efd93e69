#pragma once

#include <QCoreApplication>
#include <QString>

namespace vialdex {

// A text of the program kept in a constant: translated each time it is
// used, so that it follows the translator installed at start-up (a QString
// made during static initialisation would miss it). Written as
// {"context", QT_TRANSLATE_NOOP("context", "text")}: the macro is where
// lupdate finds the text.
class TranslatedText {
public:
    constexpr TranslatedText(const char *context, const char *source) : m_context(context), m_source(source) {}
    QString text() const { return QCoreApplication::translate(m_context, m_source); }
    operator QString() const { return text(); }

private:
    const char *m_context;
    const char *m_source;
};

} // namespace vialdex
