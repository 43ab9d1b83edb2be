#include "Theming/EntityBudget.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <utility>

namespace tamsek {
namespace {

constexpr QStringView kCommentStart = u"<!--";
constexpr QStringView kCommentEnd = u"-->";
constexpr QStringView kCdataStart = u"<![CDATA[";
constexpr QStringView kCdataEnd = u"]]>";
// Chains of entities deeper than this are counted as expanding as far as the reader allows.
constexpr int kMaxChainDepth = 64;

// Calls `visit` with the name of each entity reference ("&name;", character references left
// out) in `text`, in order. Comments and CDATA sections are skipped when `skip_markup` is set.
template <typename Visit>
void ForEachReference(QStringView text, bool skip_markup, Visit visit) {
  qsizetype at = 0;
  while (at < text.size()) {
    if (skip_markup && text[at] == u'<') {
      const auto skip_past = [&](QStringView start, QStringView end) {
        if (!text.sliced(at).startsWith(start)) return false;
        const qsizetype close = text.indexOf(end, at + start.size());
        at = close < 0 ? text.size() : close + end.size();
        return true;
      };
      if (skip_past(kCommentStart, kCommentEnd) || skip_past(kCdataStart, kCdataEnd)) continue;
    }
    if (text[at] != u'&') {
      ++at;
      continue;
    }
    const qsizetype semicolon = text.indexOf(u';', at + 1);
    if (semicolon < 0) return;
    const QStringView name = text.sliced(at + 1, semicolon - at - 1);
    if (!name.empty() && name.front() != u'#') visit(name);
    at = semicolon + 1;
  }
}

// The expanded lengths of a document's internal entities, each counted up to one past the
// reader's own limit for a single entity (beyond which the reader refuses the document itself).
class ExpandedLengths {
 public:
  ExpandedLengths(QHash<QString, QString> values, int64_t single_limit)
      : values_(std::move(values)), cap_(single_limit + 1) {}

  bool Declares(QStringView name) const { return values_.contains(name.toString()); }

  int64_t Of(QStringView name, int depth = 0) {
    const QString key = name.toString();
    if (const auto known = lengths_.constFind(key); known != lengths_.constEnd()) return *known;
    const auto value = values_.constFind(key);
    if (value == values_.constEnd()) return 1;  // a predefined entity such as &amp;
    // A recursive or very deep chain: the reader refuses it or expands it at most this far.
    if (depth > kMaxChainDepth || visiting_.contains(key)) return cap_;
    visiting_.insert(key);
    int64_t length = value->size();
    // Each reference in the value is replaced by what it expands to.
    ForEachReference(*value, /*skip_markup=*/false, [&](QStringView inner) {
      length += Of(inner, depth + 1) - (inner.size() + 2);
    });
    visiting_.remove(key);
    length = std::clamp<int64_t>(length, 0, cap_);
    lengths_.insert(key, length);
    return length;
  }

 private:
  QHash<QString, QString> values_;
  QHash<QString, int64_t> lengths_;
  QSet<QString> visiting_;
  int64_t cap_;
};

}  // namespace

bool EntityBudget::IsExceeded(const QString& text) {
  // Only a document type declaration can declare entities, and it comes before the root.
  QXmlStreamReader reader(text);
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD) break;
    if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid) {
      return false;
    }
  }
  if (reader.tokenType() != QXmlStreamReader::DTD || reader.entityDeclarations().isEmpty()) {
    return false;
  }
  QHash<QString, QString> values;
  for (const QXmlStreamEntityDeclaration& declaration : reader.entityDeclarations()) {
    // The first declaration of a name is the one that counts.
    if (!values.contains(declaration.name().toString())) {
      values.insert(declaration.name().toString(), declaration.value().toString());
    }
  }
  ExpandedLengths lengths(std::move(values), reader.entityExpansionLimit());
  int64_t total = 0;
  bool exceeded = false;
  ForEachReference(
      QStringView(text).sliced(std::min<qsizetype>(reader.characterOffset(), text.size())),
      /*skip_markup=*/true, [&](QStringView name) {
        if (exceeded || !lengths.Declares(name)) return;
        total += lengths.Of(name);
        exceeded = total > kMaxCharactersFromEntities;
      });
  return exceeded;
}

}  // namespace tamsek
