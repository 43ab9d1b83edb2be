/*
 * Passes one fixed summary to the traced base and takes over the list of failures by move.
 */
#include "Diagnostics/AggregateError.h"

#include <utility>

namespace tamsek {

AggregateError::AggregateError(std::vector<std::exception_ptr> inner_errors)
    : TracedError("One or more errors occurred."), inner_errors_(std::move(inner_errors)) {}

}  // namespace tamsek
