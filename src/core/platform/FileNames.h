#pragma once

namespace tamsek {

// Whether the system tells file names apart by letter case (Linux does; Windows does not).
bool FileNamesAreCaseSensitive();

}  // namespace tamsek
