#include "Configuration/FakeScanArgs.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tamsek {
namespace {

struct Unit {
  QStringView suffix;
  double multiplier;
};

// Tried in this order, so "B" only matches once the longer suffixes have not.
constexpr std::array<Unit, 5> kUnits = {{
    {u"TB", 1099511627776.0},
    {u"GB", 1073741824.0},
    {u"MB", 1048576.0},
    {u"KB", 1024.0},
    {u"B", 1.0},
}};

QString UnparseableSize(const std::optional<QString>& text) {
  return QStringLiteral("--fake-capacity: unparseable size '") +
         text.value_or(QStringLiteral("(missing)")) +
         QStringLiteral("' (expected e.g. 2TB, 500GB, or a byte count).");
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Skips the digits from `at` on and tells how many there were.
qsizetype SkipDigits(QStringView text, qsizetype& at) {
  const qsizetype start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - start;
}

void SkipSign(QStringView text, qsizetype& at) {
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) ++at;
}

// Digits with an optional point between or after them, then an optional exponent, after an
// optional sign: the invariant floating-point form without group separators.
bool IsDecimalNumber(QStringView text) {
  qsizetype at = 0;
  SkipSign(text, at);
  qsizetype digits = SkipDigits(text, at);
  if (at < text.size() && text[at] == u'.') {
    ++at;
    digits += SkipDigits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    ++at;
    SkipSign(text, at);
    if (SkipDigits(text, at) == 0) return false;
  }
  return at == text.size();
}

std::optional<double> ParseDecimal(QStringView text) {
  if (!IsDecimalNumber(text)) return std::nullopt;
  // from_chars takes neither a leading '+' nor anything but ASCII, which the check guarantees.
  if (text.startsWith(u'+')) text = text.sliced(1);
  const std::string ascii = text.toLatin1().toStdString();
  double value = 0;
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (result.ec != std::errc{} || result.ptr != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<FakeScanArgs> FakeScanArgs::TryParse(const std::vector<std::string>& args,
                                                   QString* error) {
  error->clear();
  std::optional<std::string> plan_path;
  std::optional<QString> capacity_text;
  bool capacity_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool has_next = i + 1 < args.size();
    if (args[i] == "--fake-scan") {
      if (!has_next) {
        *error = kMissingPlanPath.toString();
        return std::nullopt;
      }
      plan_path = args[++i];
    } else if (args[i] == "--fake-capacity") {
      capacity_given = true;
      if (has_next) capacity_text = QString::fromStdString(args[++i]);
    }
  }
  if (!plan_path) {
    if (capacity_given) *error = kCapacityWithoutPlan.toString();
    return std::nullopt;
  }
  if (!capacity_given) return FakeScanArgs{*plan_path, std::nullopt};
  int64_t bytes = 0;
  if (!capacity_text || !TryParseSize(*capacity_text, &bytes)) {
    *error = UnparseableSize(capacity_text);
    return std::nullopt;
  }
  return FakeScanArgs{*plan_path, bytes};
}

bool FakeScanArgs::TryParseSize(const QString& text, int64_t* bytes) {
  *bytes = 0;
  QStringView rest = QStringView(text).trimmed();
  double multiplier = 1;
  for (const Unit& unit : kUnits) {
    if (rest.endsWith(unit.suffix, Qt::CaseInsensitive)) {
      rest = rest.chopped(unit.suffix.size()).trimmed();
      multiplier = unit.multiplier;
      break;
    }
  }
  const std::optional<double> number = ParseDecimal(rest);
  if (!number || !(*number > 0) || !std::isfinite(*number)) return false;
  const double product = *number * multiplier;
  // 2^63, the first double beyond the 64-bit range.
  constexpr double kLimit = 9223372036854775808.0;
  *bytes = product >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(product);
  return *bytes > 0;
}

}  // namespace tamsek
