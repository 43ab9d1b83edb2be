#include "scanning/RegularFileReader.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include "util/Utf16Text.h"

namespace tamsek {
namespace {

int KindOf(const struct _stat64& status, RegularFileReader::Kind& kind) {
  using Kind = RegularFileReader::Kind;
  const auto type = status.st_mode & _S_IFMT;
  kind = type == _S_IFREG ? Kind::Regular : type == _S_IFDIR ? Kind::Directory : Kind::Other;
  return 0;
}

}  // namespace

int RegularFileReader::KindOfPath(const std::string& path, Kind& kind) {
  struct _stat64 status {};
  return _wstat64(Utf8ToUtf16<wchar_t>(path).c_str(), &status) == 0 ? KindOf(status, kind) : errno;
}

int RegularFileReader::OpenForReading(const std::string& path, int& descriptor) {
  descriptor = _wopen(Utf8ToUtf16<wchar_t>(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  return descriptor >= 0 ? 0 : errno;
}

int RegularFileReader::KindOfOpenFile(int descriptor, Kind& kind) {
  struct _stat64 status {};
  return _fstat64(descriptor, &status) == 0 ? KindOf(status, kind) : errno;
}

RegularFileReader::~RegularFileReader() { _close(descriptor_); }

std::optional<size_t> RegularFileReader::Read(char* buffer, size_t size, std::string& reason) {
  const int count =
      _read(descriptor_, buffer, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
  if (count >= 0) return static_cast<size_t>(count);
  reason = std::generic_category().message(errno);
  return std::nullopt;
}

}  // namespace tamsek
