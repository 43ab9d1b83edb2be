#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "scanning/RegularFileReader.h"
#include "util/TracedError.h"

namespace tamsek {

// The longest plan line that is read whole, in bytes. A line names a path, and the longest path
// Windows takes is 32,767 UTF-16 units, at most 98,301 bytes of UTF-8 (Linux takes 4,096 bytes):
// no real plan comes near 128 KiB, while a line of 50,000 nested one-letter folders still fits.
inline constexpr size_t kMaxPlanLineBytes = 128 * 1024;

// A plan file that cannot be opened or read; the message names the file and the system's reason.
class PlanReadError : public TracedError {
 public:
  using TracedError::TracedError;
};

// Reading a plan file was given up because its reader was asked to stop.
class PlanReadStopped : public PlanReadError {
 public:
  using PlanReadError::PlanReadError;
};

// Reads a plan file line by line as UTF-8 text: UTF-8 unless a byte-order mark names UTF-16 or
// UTF-32 (little or big endian), which is converted; a UTF-8 byte-order mark is skipped. Lines
// end at LF, CR or CR LF; a terminator at the very end does not start another line. Bytes that
// are no valid UTF-8 are passed on as they are, so raw Linux names survive. A line longer than
// kMaxPlanLineBytes is handed out cut to one byte more than that and ends the reading: nothing
// after it is read, so a file that never ends (or a huge line) costs no more than the limit.
class PlanFileReader {
 public:
  // Throws PlanReadError when the file cannot be opened or is no regular file. A stop requested
  // through `stop` makes the next read throw PlanReadStopped.
  explicit PlanFileReader(const std::string& path, std::stop_token stop = {});

  // The next line without its terminator, or none after the last one. Throws PlanReadError on a
  // read error.
  std::optional<std::string> NextLine();

 private:
  enum class Encoding {
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian
  };

  // Replaces `text_` with the next decoded piece of the file; false at the end of the file.
  bool Fill();
  void Decode(std::string_view bytes, bool at_end);
  void DecodeUtf16(bool little_endian, bool at_end);
  void DecodeUtf32(bool little_endian);

  std::string path_;
  std::stop_token stop_;
  std::unique_ptr<RegularFileReader> file_;
  std::vector<char> chunk_;
  Encoding encoding_ = Encoding::Utf8;
  bool started_ = false;
  bool ended_ = false;
  // Decoded text not yet handed out, from `position_` on.
  std::string text_;
  size_t position_ = 0;
  // The line before ended at CR: a LF right after it belongs to the same terminator.
  bool skip_line_feed_ = false;
  // UTF-16 or UTF-32 input that cannot be decoded yet: part of a unit, and a high surrogate
  // awaiting its pair.
  std::string pending_bytes_;
};

}  // namespace tamsek
