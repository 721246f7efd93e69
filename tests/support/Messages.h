#pragma once

#include "Platform.h"

#include <QString>

namespace vialdex::test {

inline const QString kLimitMessage = QStringLiteral("Vialdex supports maximum 1 Million records.");

// A message box exactly as the program must show it: text, caption,
// buttons, icon and default button.
void verifyMessage(const MessageBoxRequest &message, const QString &text, const QString &caption,
                   MessageButtons buttons, MessageIcon icon, int defaultButton = 1);

// The record-limit message.
void verifyLimitMessage(const MessageBoxRequest &message);

} // namespace vialdex::test
