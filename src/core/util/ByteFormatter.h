#pragma once

#include <cstdint>
#include <string>

namespace tamsek {

// The program's one size format: "1.5 KB". Powers of 1024, one decimal, units B to TB.
class ByteFormatter {
 public:
  static std::string Format(int64_t bytes);

  // The decimal separator used by Format: one process-wide setting, by default the global C++
  // locale's at first use; the application sets it from the user's locale at start-up.
  static void SetDecimalSeparator(char32_t separator);
  static char32_t DecimalSeparator();
};

}  // namespace tamsek
