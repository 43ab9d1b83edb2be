#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tamsek {

// A regular file open for reading from its start. Opening refuses anything else (a folder, a
// device, a pipe) before it could wait or read without end: a pipe without a writer blocks an
// ordinary open, and a device such as /dev/zero never ends.
class RegularFileReader {
 public:
  // The reasons for a name that is no regular file, in the form of the system's own texts.
  static constexpr std::string_view kIsADirectory = "Is a directory";
  static constexpr std::string_view kNotARegularFile = "Not a regular file";

  // What a name stands for, as far as reading it goes.
  enum class Kind { Regular, Directory, Other };

  // The open file; none, with the system's reason (or one of the two above) in `reason`, when
  // the path cannot be opened or names no regular file. The path is UTF-8 on Windows.
  static std::unique_ptr<RegularFileReader> Open(const std::string& path, std::string& reason);

  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;
  ~RegularFileReader();

  // Reads up to `size` bytes: the number read, 0 at the end of the file, or none with the
  // system's reason in `reason`.
  std::optional<size_t> Read(char* buffer, size_t size, std::string& reason);

 private:
  explicit RegularFileReader(int descriptor) : descriptor_(descriptor) {}

  // The system's part, one source file per system. Each answers 0, or the C library's error
  // number of its failure.
  static int KindOfPath(const std::string& path, Kind& kind);
  static int OpenForReading(const std::string& path, int& descriptor);
  static int KindOfOpenFile(int descriptor, Kind& kind);

  int descriptor_;
};

}  // namespace tamsek
