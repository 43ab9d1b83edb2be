#include "Storage/SmallFile.h"

#include <QFile>
#include <QFileInfo>

namespace tamsek {
namespace {

constexpr QStringView kNotRegularFile = u"Not a regular file.";
constexpr QStringView kTooLarge = u"The file is larger than %1 bytes.";
// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinkHops = 40;

}  // namespace

std::optional<QByteArray> SmallFile::Read(const QString& path, qint64 max_bytes, QString* error) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile() && !info.isDir()) {
    *error = kNotRegularFile.toString();
    return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return std::nullopt;
  }
  const QString too_large = kTooLarge.toString().arg(max_bytes);
  if (file.size() > max_bytes) {
    *error = too_large;
    return std::nullopt;
  }
  // One byte past the cap at most, so that a file growing meanwhile is refused too.
  QByteArray bytes = file.read(max_bytes + 1);
  if (file.error() != QFileDevice::NoError) {
    *error = file.errorString();
    return std::nullopt;
  }
  if (bytes.size() > max_bytes) {
    *error = too_large;
    return std::nullopt;
  }
  return bytes;
}

QString SmallFile::FollowLinks(const QString& path) {
  QString current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const QFileInfo info(current);
    if (!info.isSymbolicLink()) break;
    current = info.symLinkTarget();
  }
  return current;
}

}  // namespace tamsek
