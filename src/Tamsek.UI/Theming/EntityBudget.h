#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

namespace tamsek {

// The XML reader limits how far one entity expands, but not how often a document uses it: a
// small theme file could still expand to gigabytes. A document's references to its internal
// entities may therefore bring in at most kMaxCharactersFromEntities characters in all.
class EntityBudget final {
 public:
  EntityBudget() = delete;

  static constexpr int64_t kMaxCharactersFromEntities = 10'000'000;
  static constexpr QStringView kExceededMessage =
      u"The theme file's entity references expand to more than 10,000,000 characters.";

  // Whether the entity references in `text` would make the reader take in more characters than
  // the budget (counted before the document is read, so that nothing is expanded when they
  // would). The references counted are those the XML reader itself finds, so a reference that
  // only looks like one (inside a comment, a CDATA section or a processing instruction) is not
  // counted, and no spelling hides a real one.
  static bool IsExceeded(const QString& text);
};

}  // namespace tamsek
