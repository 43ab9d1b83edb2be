#pragma once

#include <QMetaType>
#include <QVariant>
#include <functional>
#include <typeinfo>
#include <utility>

#include "Commands/CommandBase.h"

namespace tamsek {

// A command over an action and an optional enable test. RelayCommand<> takes no parameter;
// RelayCommand<T> hands the bound parameter, converted to T, to its action and enable test.
template <typename T = void>
class RelayCommand;

template <>
class RelayCommand<void> final : public CommandBase {
 public:
  explicit RelayCommand(std::function<void()> action, std::function<bool()> can_execute = {});

  // The enable test's answer, true without one; the parameter is ignored.
  bool CanExecute(const QVariant& parameter = {}) const override;
  // Runs the action once; the parameter is ignored.
  void Execute(const QVariant& parameter = {}) override;
  // Tells bound controls to ask CanExecute again; call it when what the test reads changed.
  void RaiseCanExecuteChanged() { RaiseCanExecuteChangedSignal(); }

 private:
  std::function<void()> action_;
  std::function<bool()> can_execute_;
};

// The parameter converts only from a QVariant holding exactly T (QVariant::fromValue<T>); an
// invalid QVariant passes as T{} (a null pointer for pointer types). Any other parameter is a
// programming error and throws std::bad_cast before the action or the test runs.
template <typename T>
class RelayCommand final : public CommandBase {
 public:
  explicit RelayCommand(std::function<void(T)> action, std::function<bool(T)> can_execute = {})
      : action_(std::move(action)), can_execute_(std::move(can_execute)) {}

  bool CanExecute(const QVariant& parameter = {}) const override {
    if (!can_execute_) return true;
    return can_execute_(Convert(parameter));
  }
  void Execute(const QVariant& parameter = {}) override { action_(Convert(parameter)); }

  // The same with a parameter that is already a T, for callers in code.
  bool CanExecuteWith(T parameter) const { return !can_execute_ || can_execute_(parameter); }
  void ExecuteWith(T parameter) { action_(std::move(parameter)); }

 private:
  static T Convert(const QVariant& parameter) {
    if (!parameter.isValid()) return T{};
    if (parameter.metaType() != QMetaType::fromType<T>()) throw std::bad_cast();
    return parameter.value<T>();
  }

  std::function<void(T)> action_;
  std::function<bool(T)> can_execute_;
};

}  // namespace tamsek
