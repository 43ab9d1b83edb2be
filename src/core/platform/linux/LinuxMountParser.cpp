/*
 * Splits the mount table text into entries and filters them by type and place. ForEachEntry does
 * the line and field splitting for the queries; EnumerateMatching narrows its output to mounts
 * below a root, and Parse and ParsePseudoPaths divide that between them by file system type.
 * Nothing is kept between calls, and entries hold copies of their text, so they may outlive the
 * table.
 */
#include "platform/linux/LinuxMountParser.h"

#include <ostream>

#include "platform/MountInfo.h"
#include "util/TextTrim.h"

namespace tamsek {

namespace {

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Appends the character with the given code (0 to 511): one byte up to 255, as the kernel's
// escapes of raw path bytes mean; above that its UTF-8 form.
void AppendCode(std::string& out, int code) {
  if (code < 256) {
    out.push_back(static_cast<char>(code));
  } else {
    // Two-byte UTF-8: \777 is 511, which gives the bytes C7 BF.
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::string ParsedEntry::ToString() const {
  return "ParsedEntry { MountPoint = " + MountPoint + ", FilesystemType = " + FilesystemType +
         ", Device = " + Device + " }";
}

void PrintTo(const ParsedEntry& entry, std::ostream* out) { *out << entry.ToString(); }

std::string LinuxMountParser::UnescapeOctal(std::string_view field) {
  if (field.find('\\') == std::string_view::npos) return std::string(field);
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // A backslash without three octal digits after it is copied as it stands, so a field ending in
    // \04 keeps those characters.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
        IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
      // \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space. The decoded character is not looked at again,
      // so \134040 yields the text \040 and not a space.
      AppendCode(out, (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::string LinuxMountParser::NormalizePath(std::string_view path) {
  if (path.empty() || path == "/") return "/";
  size_t end = path.find_last_not_of('/');
  return end == std::string_view::npos ? std::string() : std::string(path.substr(0, end + 1));
}

void LinuxMountParser::ForEachEntry(std::string_view text,
                                    const std::function<void(ParsedEntry)>& visit) {
  size_t start = 0;
  // Runs once more when the text ends in a newline; that last empty line is skipped below. The
  // loop ends once start has moved past the end of the text.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimAsciiWhitespace(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;

    std::string_view fields[3];
    size_t count = 0;
    size_t field_start = 0;
    // Stops after the type, the last field used. Each single blank separates, so two in a row make
    // an empty field.
    while (count < 3) {
      size_t blank = line.find(' ', field_start);
      fields[count++] =
          line.substr(field_start, blank == std::string_view::npos ? std::string_view::npos
                                                                   : blank - field_start);
      if (blank == std::string_view::npos) break;
      field_start = blank + 1;
    }
    if (count < 3) continue;
    // Decoding comes after splitting, or an escaped blank in a mount point would break the field
    // in two.
    visit(ParsedEntry{UnescapeOctal(fields[1]), std::string(fields[2]), std::string(fields[0])});
  }
}

std::vector<ParsedEntry> LinuxMountParser::ParseAll(std::string_view text) {
  std::vector<ParsedEntry> entries;
  ForEachEntry(text, [&](ParsedEntry entry) {
    if (!MountInfo::IsPseudoFilesystemType(entry.FilesystemType))
      entries.push_back(std::move(entry));
  });
  return entries;
}

void LinuxMountParser::EnumerateMatching(std::string_view text, std::string_view root,
                                         const std::function<void(ParsedEntry)>& visit) {
  const std::string normalized = NormalizePath(root);
  // The added slash keeps /mnt/ab from counting as below /mnt/a; "/" already ends in one.
  const std::string prefix = normalized == "/" ? normalized : normalized + "/";
  ForEachEntry(text, [&](ParsedEntry entry) {
    // The inequality matters when the root is "/", since the mount point "/" starts with that
    // prefix too.
    if (entry.MountPoint != normalized && entry.MountPoint.starts_with(prefix)) {
      visit(std::move(entry));
    }
  });
}

std::vector<ParsedEntry> LinuxMountParser::Parse(std::string_view text, std::string_view root) {
  std::vector<ParsedEntry> entries;
  EnumerateMatching(text, root, [&](ParsedEntry entry) {
    if (!MountInfo::IsPseudoFilesystemType(entry.FilesystemType))
      entries.push_back(std::move(entry));
  });
  return entries;
}

std::vector<std::string> LinuxMountParser::ParsePseudoPaths(std::string_view text,
                                                            std::string_view root) {
  std::vector<std::string> paths;
  EnumerateMatching(text, root, [&](ParsedEntry entry) {
    if (MountInfo::IsPseudoFilesystemType(entry.FilesystemType)) {
      paths.push_back(std::move(entry.MountPoint));
    }
  });
  return paths;
}

bool LinuxMountParser::IsMountPoint(std::string_view text, std::string_view path) {
  const std::string normalized = NormalizePath(path);
  bool found = false;
  ForEachEntry(text, [&](const ParsedEntry& entry) {
    // ForEachEntry cannot be stopped early, so a match is remembered while the remaining lines are
    // read.
    found = found || NormalizePath(entry.MountPoint) == normalized;
  });
  return found;
}

}  // namespace tamsek
