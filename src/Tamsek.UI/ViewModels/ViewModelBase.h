#pragma once

#include <QObject>
#include <QString>
#include <utility>

namespace tamsek {

// Each view model names the properties it notifies once, in a nested `Property` struct, and the
// view model, its views and its tests all use those constants, never a repeated string:
//
//   class TreemapViewModel final : public ViewModelBase {
//    public:
//     struct Property {
//       static inline const QString kCurrentRoot = QStringLiteral("CurrentRoot");
//     };
//     ...  SetField(current_root_, root, Property::kCurrentRoot);
//   };
//   // a view:  if (name == TreemapViewModel::Property::kCurrentRoot) ...
//
// Change notification for every view model: PropertyChanged carries the changed property's name.
//
// Views connect to it with the default (automatic) connection type, so a change raised on a pool
// thread reaches a receiver living on the UI thread through the event queue, while handlers on
// the raising thread run at once. Connecting and disconnecting is safe from any thread.
class ViewModelBase : public QObject {
  Q_OBJECT

 public:
  ~ViewModelBase() override = default;

 Q_SIGNALS:
  void PropertyChanged(const QString& property_name);

 protected:
  ViewModelBase() = default;

  void OnPropertyChanged(const QString& property_name) { Q_EMIT PropertyChanged(property_name); }

  // Stores `value` in `field` and notifies `property_name` when it differs from the stored value
  // by T's own equality (values by value, optionals by presence and value, text by its
  // characters, pointers by identity). Returns whether it stored.
  template <typename T, typename U>
  bool SetField(T& field, U&& value, const QString& property_name) {
    if (!Assign(field, std::forward<U>(value))) return false;
    OnPropertyChanged(property_name);
    return true;
  }

  // The store step of SetField alone, for view models that guard their fields and notify after
  // releasing the guard.
  template <typename T, typename U>
  static bool Assign(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
  }
};

}  // namespace tamsek
