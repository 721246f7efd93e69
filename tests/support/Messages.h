#pragma once

#include "platform/Platform.h"

#include <QString>

namespace vialdex::test {

// Texts that several windows and commands put on screen, as the tests expect
// them.
inline const QString kLimitMessage = QStringLiteral("Vialdex supports maximum 1 Million records.");
inline const QString kVialdexCaption = QStringLiteral("Vialdex");
inline const QString kNotDefinedCaption = QStringLiteral("Vialdex - (Database Backup Folder Not Defined)");

// A message box exactly as the program must show it: text, caption,
// buttons, icon and default button.
void verifyMessage(const MessageBoxRequest &message, const QString &text, const QString &caption,
                   MessageButtons buttons, MessageIcon icon, int defaultButton = 1);

// The record-limit message.
void verifyLimitMessage(const MessageBoxRequest &message);

} // namespace vialdex::test
