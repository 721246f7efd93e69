/*
 * Builds the record store's exceptions; an open failure also carries its reason.
 */
#include "app/records/store/RecordStore.h"

namespace vialdex {

// Held as UTF-8, the encoding message() decodes what() from.
RecordSetError::RecordSetError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

DatabaseOpenError::DatabaseOpenError(Reason reason, const QString &message)
    : RecordSetError(message), m_reason(reason)
{
}

} // namespace vialdex
