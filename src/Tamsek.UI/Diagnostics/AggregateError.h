#pragma once

#include <exception>
#include <vector>

#include "util/TracedError.h"

namespace tamsek {

// A failure made of several failures, as a background task reports the ones it met. The crash
// log writes each member below it.
class AggregateError : public TracedError {
 public:
  explicit AggregateError(std::vector<std::exception_ptr> inner_errors);

  const std::vector<std::exception_ptr>& InnerErrors() const { return inner_errors_; }

 private:
  std::vector<std::exception_ptr> inner_errors_;
};

}  // namespace tamsek
