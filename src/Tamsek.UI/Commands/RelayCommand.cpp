/*
 * Forwards the parameterless command to two stored callables; the enable test may be empty, the
 * action may not, since Execute calls it untested.
 */
#include "Commands/RelayCommand.h"

namespace tamsek {

RelayCommand<void>::RelayCommand(std::function<void()> action, std::function<bool()> can_execute)
    : action_(std::move(action)), can_execute_(std::move(can_execute)) {}

bool RelayCommand<void>::CanExecute(const QVariant& /*parameter*/) const {
  return can_execute_ ? can_execute_() : true;
}

void RelayCommand<void>::Execute(const QVariant& /*parameter*/) { action_(); }

}  // namespace tamsek
