/*
 * Sets the line end to CR LF, with external linkage despite const.
 */
#include "platform/LineTerminator.h"

namespace tamsek {

extern const std::string_view kLineTerminator = "\r\n";

}  // namespace tamsek
