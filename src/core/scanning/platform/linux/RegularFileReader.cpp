#include "scanning/RegularFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tamsek {
namespace {

int KindOf(const struct stat& status, RegularFileReader::Kind& kind) {
  using Kind = RegularFileReader::Kind;
  kind = S_ISREG(status.st_mode)   ? Kind::Regular
         : S_ISDIR(status.st_mode) ? Kind::Directory
                                   : Kind::Other;
  return 0;
}

}  // namespace

int RegularFileReader::KindOfPath(const std::string& path, Kind& kind) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? KindOf(status, kind) : errno;
}

int RegularFileReader::OpenForReading(const std::string& path, int& descriptor) {
  // Without O_NONBLOCK the open of a pipe would wait for a writer.
  descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  return descriptor >= 0 ? 0 : errno;
}

int RegularFileReader::KindOfOpenFile(int descriptor, Kind& kind) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 ? KindOf(status, kind) : errno;
}

RegularFileReader::~RegularFileReader() { close(descriptor_); }

std::optional<size_t> RegularFileReader::Read(char* buffer, size_t size, std::string& reason) {
  while (true) {
    const ssize_t count = read(descriptor_, buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) {
      reason = std::generic_category().message(errno);
      return std::nullopt;
    }
  }
}

}  // namespace tamsek
