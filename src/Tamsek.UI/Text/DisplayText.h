#pragma once

#include <QString>
#include <string_view>

namespace tamsek {

// The display form of a name or path as the core holds it (raw bytes on Linux, UTF-8 on
// Windows). Bytes that are not UTF-8 show as replacement characters; the bytes themselves stay
// what the shell calls get.
inline QString DisplayText(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace tamsek
