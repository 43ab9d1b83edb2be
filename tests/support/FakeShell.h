#pragma once

#include <exception>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "platform/IPlatformShell.h"
#include "platform/PlatformShellException.h"

namespace tamsek::testing {

// A platform shell that does nothing on disk: it records each call as "Operation path" and
// answers at once, failing the operations named in `failing` with `failure_message`.
class FakeShell final : public IPlatformShell {
 public:
  // These two flags only set what the Supports methods report; DeleteToTrashAsync still succeeds
  // when trash is false.
  bool trash = true;
  bool properties_dialog = true;
  // Names go in without "Async": "DeleteToTrash" makes DeleteToTrashAsync fail.
  std::set<std::string> failing;
  std::string failure_message = "The shell refused";
  std::vector<std::string> calls;

  bool SupportsTrash() const override { return trash; }
  bool SupportsPropertiesDialog() const override { return properties_dialog; }
  void OpenFolderAsync(const std::string& path, std::stop_token, Completion done) override {
    Answer("OpenFolder", path, done);
  }
  void OpenFileAsync(const std::string& path, std::stop_token, Completion done) override {
    Answer("OpenFile", path, done);
  }
  void DeleteToTrashAsync(const DeleteTarget& target, std::stop_token, Completion done) override {
    Answer("DeleteToTrash", target.Path, done);
  }
  void DeletePermanentAsync(const DeleteTarget& target, std::stop_token, Completion done) override {
    Answer("DeletePermanent", target.Path, done);
  }
  void ShowPropertiesAsync(const std::string& path, std::stop_token, Completion done) override {
    Answer("ShowProperties", path, done);
  }

 private:
  void Answer(const std::string& operation, const std::string& path, const Completion& done) {
    // Recorded before the outcome is chosen, so failed calls are logged too and the completion can
    // already see its own entry.
    calls.push_back(operation + " " + path);
    if (failing.count(operation) == 0) {
      done(nullptr);
      return;
    }
    done(std::make_exception_ptr(PlatformShellException(failure_message, nullptr)));
  }
};

}  // namespace tamsek::testing
