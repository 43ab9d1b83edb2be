#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamsek {

// The developer options --fake-scan <plan file> and --fake-capacity <size>, which scan a
// synthetic tree from a plan file, optionally on a disk of the given capacity.
struct FakeScanArgs {
  static constexpr QStringView kMissingPlanPath = u"--fake-scan requires a plan file path.";
  static constexpr QStringView kCapacityWithoutPlan =
      u"--fake-capacity only makes sense together with --fake-scan.";

  std::string PlanPath;                  // the argument after --fake-scan, its bytes as given
  std::optional<int64_t> CapacityBytes;  // greater than zero when present

  // Reads the options from the arguments (without the program path), each in the bytes the
  // program was given; other arguments are skipped. Answers the options and no error, or none and
  // no error when no fake scan was asked for, or none and the error text in `error` when the
  // options are wrong.
  static std::optional<FakeScanArgs> TryParse(const std::vector<std::string>& args, QString* error);

  // A byte count with an optional unit suffix TB, GB, MB, KB or B (powers of 1024, any letter
  // case): a decimal number greater than zero, with optional sign, point and exponent; the
  // product saturates at the largest 64-bit value. False, with 0 in `bytes`, for anything else
  // and for sizes that truncate to 0.
  static bool TryParseSize(const QString& text, int64_t* bytes);

  friend bool operator==(const FakeScanArgs&, const FakeScanArgs&) = default;
};

}  // namespace tamsek
