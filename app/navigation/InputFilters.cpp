#include "app/navigation/InputFilters.h"

#include "app/records/Form1.h"
#include "platform/ChameleonButton.h"
#include "platform/TextBoxes.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace vialdex {

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kDelete = 127;

bool inRange(QChar c, char16_t first, char16_t last) { return c.unicode() >= first && c.unicode() <= last; }

// The characters a key gives to the box: one typed character. Tab moves the
// focus and Delete removes text; neither is a character typed into a box.
bool isTypedCharacter(const QString &text)
{
    return text.size() == 1 && text.front() != QChar(kTab) && text.front() != QChar(kDelete);
}

QString filtered(const QString &text, CharacterFilter filter)
{
    QString result;
    for (QChar c : text)
        if (const std::optional<QChar> kept = filter(c))
            result += *kept;
    return result;
}

// Applies a character filter to what the user types into one box: a key's
// character is let through, replaced (the key is sent again with the new
// character) or discarded; a commit of the input method likewise.
class TypedCharacters : public QObject {
public:
    TypedCharacters(QWidget *box, CharacterFilter filter) : QObject(box), m_filter(filter)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *box, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            return filterKey(box, *static_cast<QKeyEvent *>(e));
        if (e->type() == QEvent::InputMethod)
            return filterCommit(box, *static_cast<QInputMethodEvent *>(e));
        return false;
    }

private:
    bool filterKey(QObject *box, const QKeyEvent &key)
    {
        if (!isTypedCharacter(key.text()))
            return false;
        const QString kept = filtered(key.text(), m_filter);
        if (kept == key.text())
            return false;
        if (!kept.isEmpty()) {
            QKeyEvent replaced(key.type(), key.key(), key.modifiers(), kept, key.isAutoRepeat(), key.count());
            QCoreApplication::sendEvent(box, &replaced);
        }
        return true;
    }

    bool filterCommit(QObject *box, const QInputMethodEvent &input)
    {
        const QString kept = filtered(input.commitString(), m_filter);
        if (kept == input.commitString())
            return false;
        QInputMethodEvent replaced(input.preeditString(), input.attributes());
        replaced.setCommitString(kept, input.replacementStart(), input.replacementLength());
        QCoreApplication::sendEvent(box, &replaced);
        return true;
    }

    CharacterFilter m_filter;
};

// Enter in searchtxt runs the search while nextbtn is enabled (the Normal
// mode). The filter never swallows the key: the box still gets it.
class SearchOnEnter : public QObject {
public:
    SearchOnEnter(Form1 &form, Command search) : QObject(form.ui.searchtxt), m_form(form), m_search(search)
    {
        form.ui.searchtxt->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_form.ui.nextbtn->isEnabled())
                m_search(m_form);
        }
        return false;
    }

private:
    Form1 &m_form;
    Command m_search;
};

} // namespace

std::optional<QChar> capitalLetters(QChar typed)
{
    return typed.toUpper();
}

std::optional<QChar> weightCharacters(QChar typed)
{
    if (typed == QChar(kBackspace) || inRange(typed, u'.', u'9'))
        return typed;
    return std::nullopt;
}

std::optional<QChar> registryNumberCharacters(QChar typed)
{
    if (typed == QChar(kBackspace) || inRange(typed, u'-', u'9'))
        return typed;
    return std::nullopt;
}

void installInputFilters(Form1 &form, Command search)
{
    new TypedCharacters(form.ui.nametxt, capitalLetters);
    new TypedCharacters(form.ui.mwttxt, weightCharacters);
    new TypedCharacters(form.ui.eqwttxt, weightCharacters);
    new TypedCharacters(form.ui.CAStxt, registryNumberCharacters);
    new TypedCharacters(form.ui.ECtxt, registryNumberCharacters);
    new SearchOnEnter(form, search);
}

} // namespace vialdex
