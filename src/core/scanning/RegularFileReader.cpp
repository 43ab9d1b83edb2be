#include "scanning/RegularFileReader.h"

#include <system_error>

namespace tamsek {

std::unique_ptr<RegularFileReader> RegularFileReader::Open(const std::string& path,
                                                           std::string& reason) {
  // Looked at before opening, so that no device or pipe is ever opened; checked again on the
  // open file, which is what is read.
  Kind kind = Kind::Other;
  int error = KindOfPath(path, kind);
  if (error == 0 && kind == Kind::Regular) {
    int descriptor = -1;
    error = OpenForReading(path, descriptor);
    if (error == 0) {
      std::unique_ptr<RegularFileReader> file(new RegularFileReader(descriptor));
      error = KindOfOpenFile(descriptor, kind);
      if (error == 0 && kind == Kind::Regular) return file;
    }
  }
  if (error != 0) {
    reason = std::generic_category().message(error);
  } else {
    reason = kind == Kind::Directory ? kIsADirectory : kNotARegularFile;
  }
  return nullptr;
}

}  // namespace tamsek
