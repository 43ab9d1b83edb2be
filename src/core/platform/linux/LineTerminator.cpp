/*
 * Defines the line ending for Linux, a single newline.
 */
#include "platform/LineTerminator.h"

namespace tamsek {

// A namespace-scope const is internal to its file unless declared extern.
extern const std::string_view kLineTerminator = "\n";

}  // namespace tamsek
