/*
 * Compares a recorded message box with the expected one, field by field. A failed QCOMPARE returns
 * from the helper, not from the test function that called it.
 */
#include "tests/support/Messages.h"

#include <QtTest>

namespace vialdex::test {

void verifyMessage(const MessageBoxRequest &message, const QString &text, const QString &caption,
                   MessageButtons buttons, MessageIcon icon, int defaultButton)
{
    QCOMPARE(message.text, text);
    QCOMPARE(message.caption, caption);
    QCOMPARE(message.buttons, buttons);
    QCOMPARE(message.icon, icon);
    QCOMPARE(message.defaultButton, defaultButton);
}

void verifyLimitMessage(const MessageBoxRequest &message)
{
    // The default button is not named, so the header's default of 1 is compared too.
    verifyMessage(message, kLimitMessage, QStringLiteral("Vialdex"), MessageButtons::Ok, MessageIcon::Information);
}

} // namespace vialdex::test
