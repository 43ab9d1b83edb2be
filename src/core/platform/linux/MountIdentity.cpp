#include "platform/linux/MountIdentity.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>

#include "platform/linux/OwnedFd.h"

namespace tamsek {

std::optional<uint64_t> MountIdentity::Of(int fd, const struct statx& status) {
  if ((status.stx_mask & STATX_MNT_ID) != 0) return status.stx_mnt_id;
  return FromFdinfo(fd);
}

std::optional<uint64_t> MountIdentity::OfEntry(int dir_fd, const char* name, bool follow,
                                               const struct statx& status) {
  if ((status.stx_mask & STATX_MNT_ID) != 0) return status.stx_mnt_id;
  const OwnedFd fd(openat(dir_fd, name, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  if (!fd.Valid()) return std::nullopt;
  return FromFdinfo(fd.Get());
}

std::optional<uint64_t> MountIdentity::FromFdinfo(int fd) {
  const std::string path = "/proc/self/fdinfo/" + std::to_string(fd);
  const OwnedFd info(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!info.Valid()) return std::nullopt;
  // A few short lines, and more for some kinds of descriptor (inotify, epoll) after them.
  char buffer[512];
  const ssize_t read_bytes = read(info.Get(), buffer, sizeof buffer);
  if (read_bytes <= 0) return std::nullopt;
  const std::string_view text(buffer, static_cast<size_t>(read_bytes));
  // The leading newline ties the match to the start of a line.
  constexpr std::string_view kField = "\nmnt_id:";
  const size_t field = text.find(kField);
  if (field == std::string_view::npos) return std::nullopt;
  const size_t digits = text.find_first_not_of(" \t", field + kField.size());
  if (digits == std::string_view::npos) return std::nullopt;
  uint64_t id = 0;
  const auto [end, error] = std::from_chars(text.data() + digits, text.data() + text.size(), id);
  // Digits that reach the end of the buffer may be cut short, so a newline must follow: "29\n"
  // gives 29, while a bare "2" at the end gives nothing.
  if (error != std::errc() || end == text.data() + text.size() || *end != '\n') return std::nullopt;
  return id;
}

}  // namespace tamsek
