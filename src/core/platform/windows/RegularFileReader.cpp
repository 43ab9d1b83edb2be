#include "platform/RegularFileReader.h"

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

std::string SystemReason(int error) { return std::generic_category().message(error); }

// The reason a file of this kind is refused, or none for a regular file.
std::optional<std::string_view> Refusal(const struct _stat64& status) {
  if ((status.st_mode & _S_IFMT) == _S_IFREG) return std::nullopt;
  return (status.st_mode & _S_IFMT) == _S_IFDIR ? RegularFileReader::kIsADirectory
                                                : RegularFileReader::kNotARegularFile;
}

}  // namespace

std::unique_ptr<RegularFileReader> RegularFileReader::Open(const std::string& path,
                                                           std::string& reason) {
  // Looked at before opening, so that no device or pipe is ever opened; checked again on the
  // open file, which is what is read.
  const std::wstring wide = Utf8ToUtf16<wchar_t>(path);
  struct _stat64 status {};
  if (_wstat64(wide.c_str(), &status) != 0) {
    reason = SystemReason(errno);
    return nullptr;
  }
  if (const auto refusal = Refusal(status)) {
    reason = *refusal;
    return nullptr;
  }
  const int descriptor = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (descriptor < 0) {
    reason = SystemReason(errno);
    return nullptr;
  }
  std::unique_ptr<RegularFileReader> file(new RegularFileReader(descriptor));
  if (_fstat64(descriptor, &status) != 0) {
    reason = SystemReason(errno);
    return nullptr;
  }
  if (const auto refusal = Refusal(status)) {
    reason = *refusal;
    return nullptr;
  }
  return file;
}

RegularFileReader::~RegularFileReader() { _close(descriptor_); }

std::optional<size_t> RegularFileReader::Read(char* buffer, size_t size, std::string& reason) {
  const int count =
      _read(descriptor_, buffer, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
  if (count >= 0) return static_cast<size_t>(count);
  reason = SystemReason(errno);
  return std::nullopt;
}

}  // namespace tamsek
