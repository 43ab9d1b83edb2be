#include "Theming/EntityBudget.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <utility>

namespace tamsek {
namespace {

// Chains of entities deeper than this are counted as expanding as far as the reader allows.
constexpr int kMaxChainDepth = 64;

// Calls `visit` with the name of each entity reference ("&name;", character references left
// out) in an entity's value, in order.
template <typename Visit>
void ForEachReference(QStringView value, Visit visit) {
  qsizetype at = value.indexOf(u'&');
  while (at >= 0) {
    const qsizetype semicolon = value.indexOf(u';', at + 1);
    if (semicolon < 0) return;
    const QStringView name = value.sliced(at + 1, semicolon - at - 1);
    if (!name.empty() && name.front() != u'#') visit(name);
    at = value.indexOf(u'&', semicolon + 1);
  }
}

// What one reference to each of a document's internal entities costs the reader: the characters
// it takes in, the entity's value and in turn what the references in that value take in, each
// counted up to one past the reader's own limit for a single entity (beyond which the reader
// refuses the document itself). Counting what goes in rather than what comes out also prices
// values whose references expand to nothing.
class EntityCosts {
 public:
  EntityCosts(QHash<QString, QString> values, int64_t single_limit)
      : values_(std::move(values)), cap_(single_limit + 1) {}

  // The entity's value, or nullptr when the document does not declare it.
  const QString* ValueOf(const QString& name) const {
    const auto value = values_.constFind(name);
    return value == values_.constEnd() ? nullptr : &value.value();
  }

  int64_t Of(QStringView name, int depth = 0) {
    const QString key = name.toString();
    if (const auto known = costs_.constFind(key); known != costs_.constEnd()) return *known;
    const QString* value = ValueOf(key);
    if (value == nullptr) return 1;  // a predefined entity such as &amp;
    // A recursive or very deep chain: the reader refuses it or expands it at most this far.
    if (depth > kMaxChainDepth || visiting_.contains(key)) return cap_;
    visiting_.insert(key);
    int64_t cost = value->size();
    ForEachReference(*value, [&](QStringView inner) { cost += Of(inner, depth + 1); });
    visiting_.remove(key);
    cost = std::min(cost, cap_);
    costs_.insert(key, cost);
    return cost;
  }

 private:
  QHash<QString, QString> values_;
  QHash<QString, int64_t> costs_;
  QSet<QString> visiting_;
  int64_t cap_;
};

// Read over the document after its DTD, where no entity is declared, the reader asks this
// resolver for every reference it meets, exactly where it would expand one: in text and
// attribute values, never in comments, CDATA sections or processing instructions. Each is
// charged its cost. A value holding markup is handed back, so that the document keeps the
// structure it has when read whole (its own references are then charged again, which errs on
// the safe side); other values, and names the document does not declare, are handed back empty.
class ChargingResolver final : public QXmlStreamEntityResolver {
 public:
  explicit ChargingResolver(EntityCosts& costs) : costs_(costs) {}

  QString resolveUndeclaredEntity(const QString& name) override {
    const QString* value = costs_.ValueOf(name);
    if (Exceeded() || value == nullptr) return QStringLiteral("");
    total_ += costs_.Of(name);
    return !Exceeded() && value->contains(u'<') ? *value : QStringLiteral("");
  }

  bool Exceeded() const { return total_ > EntityBudget::kMaxCharactersFromEntities; }

 private:
  EntityCosts& costs_;
  int64_t total_ = 0;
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
  // The reader stands right after the declaration, which it reports as written.
  const qsizetype body_start = reader.characterOffset();
  if (body_start > text.size() || !QStringView(text).first(body_start).endsWith(reader.text())) {
    return true;  // where the rest begins is unclear: refuse rather than expand it uncounted
  }
  QHash<QString, QString> values;
  for (const QXmlStreamEntityDeclaration& declaration : reader.entityDeclarations()) {
    // The first declaration of a name is the one that counts.
    if (!values.contains(declaration.name().toString())) {
      values.insert(declaration.name().toString(), declaration.value().toString());
    }
  }
  EntityCosts costs(std::move(values), reader.entityExpansionLimit());
  ChargingResolver resolver(costs);
  QXmlStreamReader body(text.sliced(body_start));
  body.setEntityResolver(&resolver);
  while (!body.atEnd() && !resolver.Exceeded()) body.readNext();
  return resolver.Exceeded();
}

}  // namespace tamsek
