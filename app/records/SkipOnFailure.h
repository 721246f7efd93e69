#pragma once

#include <exception>
#include <utility>

namespace vialdex {

// The rule of the main window's handlers: a step that fails is skipped
// without a message, and the handler goes on with its next step. Steps
// report failure by throwing (the record set's RecordSetError, or a step's
// own error).
template<typename Step>
void skipOnFailure(Step &&step) noexcept
{
    try {
        std::forward<Step>(step)();
    } catch (const std::exception &) {
        // skipped by design: the handler goes on
    }
}

} // namespace vialdex
