#include "Theming/ApplicationResources.h"

#include <QCoreApplication>
#include <QPointer>

namespace tamsek {

ThemeResources& ApplicationResources() {
  // A QPointer, so that an application made after an earlier one ended gets its own resources.
  static QPointer<ThemeResources> resources;
  if (resources.isNull()) {
    Q_ASSERT(QCoreApplication::instance() != nullptr);
    resources = new ThemeResources(QCoreApplication::instance());
  }
  return *resources;
}

}  // namespace tamsek
