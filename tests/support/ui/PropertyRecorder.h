#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

#include "ViewModels/ViewModelBase.h"

namespace tamsek::testing {

// Records the names a view model notifies, in order, on the thread that raises them.
class PropertyRecorder {
 public:
  explicit PropertyRecorder(ViewModelBase& view_model) {
    connection_ = QObject::connect(&view_model, &ViewModelBase::PropertyChanged,
                                   [this](const QString& name) { names_.append(name); });
  }
  ~PropertyRecorder() { QObject::disconnect(connection_); }
  PropertyRecorder(const PropertyRecorder&) = delete;
  PropertyRecorder& operator=(const PropertyRecorder&) = delete;

  const QStringList& Names() const { return names_; }
  QStringList Take() { return std::exchange(names_, {}); }

 private:
  QMetaObject::Connection connection_;
  QStringList names_;
};

}  // namespace tamsek::testing
