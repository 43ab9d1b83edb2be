#include "Services/DeleteQuestion.h"

#include <QLocale>

#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

// The name keeps its own writing direction without reordering the sentence around it.
QString Isolated(const QString& name) { return u'\u2068' + name + u'\u2069'; }

}  // namespace

QString DeleteQuestion(const QString& name, int64_t size_bytes, std::optional<int64_t> item_count) {
  const QString size = QString::fromStdString(ByteFormatter::Format(size_bytes));
  QString question;
  if (item_count) {
    question = QStringLiteral("Permanently delete folder '") + Isolated(name) +
               QStringLiteral("' (") + size + QStringLiteral(", ") +
               QLocale().toString(static_cast<qlonglong>(*item_count)) + QStringLiteral(" items)?");
  } else {
    question = QStringLiteral("Permanently delete '") + Isolated(name) + QStringLiteral("' (") +
               size + QStringLiteral(")?");
  }
  return question + u'\n' + QStringLiteral("This cannot be undone.");
}

}  // namespace tamsek
