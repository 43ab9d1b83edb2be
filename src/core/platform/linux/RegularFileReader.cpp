#include "platform/RegularFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tamsek {
namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

// The reason a file of this kind is refused, or none for a regular file.
std::optional<std::string_view> Refusal(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return std::nullopt;
  return S_ISDIR(status.st_mode) ? RegularFileReader::kIsADirectory
                                 : RegularFileReader::kNotARegularFile;
}

}  // namespace

std::unique_ptr<RegularFileReader> RegularFileReader::Open(const std::string& path,
                                                           std::string& reason) {
  // Looked at before opening, so that no device is ever opened; checked again on the open file,
  // which is what is read. Without O_NONBLOCK the open of a pipe waits for a writer.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    reason = SystemReason(errno);
    return nullptr;
  }
  if (const auto refusal = Refusal(status)) {
    reason = *refusal;
    return nullptr;
  }
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = SystemReason(errno);
    return nullptr;
  }
  std::unique_ptr<RegularFileReader> file(new RegularFileReader(descriptor));
  if (fstat(descriptor, &status) != 0) {
    reason = SystemReason(errno);
    return nullptr;
  }
  if (const auto refusal = Refusal(status)) {
    reason = *refusal;
    return nullptr;
  }
  return file;
}

RegularFileReader::~RegularFileReader() { close(descriptor_); }

std::optional<size_t> RegularFileReader::Read(char* buffer, size_t size, std::string& reason) {
  while (true) {
    const ssize_t count = read(descriptor_, buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) {
      reason = SystemReason(errno);
      return std::nullopt;
    }
  }
}

}  // namespace tamsek
