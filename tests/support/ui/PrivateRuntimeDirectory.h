#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace tamsek::testing {

// Without XDG_RUNTIME_DIR, Qt makes /tmp/runtime-<user> on first use and leaves it behind. A test
// program makes it a private folder instead, removed when the program ends; make this before the
// application object.
class PrivateRuntimeDirectory {
 public:
  PrivateRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    directory_.emplace(QDir::tempPath() + QStringLiteral("/tamsek-test-runtime-XXXXXX"));
    if (directory_->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory_->path()));
  }
  PrivateRuntimeDirectory(const PrivateRuntimeDirectory&) = delete;
  PrivateRuntimeDirectory& operator=(const PrivateRuntimeDirectory&) = delete;

 private:
  std::optional<QTemporaryDir> directory_;
};

}  // namespace tamsek::testing
