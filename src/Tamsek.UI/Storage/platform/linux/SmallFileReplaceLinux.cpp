#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <system_error>

#include "Storage/SmallFile.h"

namespace tamsek {
namespace {

// Enough tries to get past any number of leftovers of earlier, interrupted writes.
constexpr int kMaxNameAttempts = 100;

bool WriteAll(int fd, QByteArrayView bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.sliced(written);
  }
  return true;
}

// A new file beside `target` that no one else has opened: its descriptor and name, or -1.
int CreateExclusive(const QByteArray& target, QByteArray* name) {
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kMaxNameAttempts; ++attempt) {
    *name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
            QByteArrayLiteral(".tmp");
    fd = open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

}  // namespace

bool SmallFile::Replace(const QString& path, QByteArrayView bytes, QString* error) {
  const QByteArray target = QFile::encodeName(path);
  struct stat replaced {};
  const bool keeps_mode = lstat(target.constData(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  QByteArray temporary;
  const int fd = CreateExclusive(target, &temporary);
  int failure = errno;
  if (fd >= 0) {
    // On disk before the rename, so a crash cannot leave an empty file in place of the old one.
    bool written = WriteAll(fd, bytes) &&
                   (!keeps_mode || fchmod(fd, replaced.st_mode & 07777) == 0) && fsync(fd) == 0;
    failure = errno;
    if (close(fd) != 0 && written) {
      written = false;
      failure = errno;
    }
    if (written && rename(temporary.constData(), target.constData()) == 0) return true;
    if (written) failure = errno;
    unlink(temporary.constData());
  }
  *error = QString::fromStdString(std::generic_category().message(failure));
  return false;
}

}  // namespace tamsek
