#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace tamsek {

// The small files the program keeps for the user (the settings file, theme files): read only
// when they are regular files within a size cap, and replaced as a whole, so that no reader
// ever sees half a file and no write goes through a link planted beside it.
class SmallFile final {
 public:
  SmallFile() = delete;

  // The file's bytes, or nullopt with *error set. Fifos, sockets and devices are refused
  // without being opened (opening one could block for good); so is a file of more than
  // `max_bytes`, before anything is read.
  static std::optional<QByteArray> Read(const QString& path, qint64 max_bytes, QString* error);

  // Puts `bytes` at `path` in one step: they go to a new file of their own in the same folder
  // (created exclusively, never opened through a link), forced to disk, then renamed over
  // `path`. So concurrent writers never mix their bytes: the last rename wins. A link at `path`
  // is itself replaced; its target is left as it was. On Linux a replaced regular file's
  // permissions carry over. On failure *error holds the reason and `path` is as it was.
  static bool Replace(const QString& path, QByteArrayView bytes, QString* error);

  // The path that `path` names once the links in its last component are followed (`path`
  // itself when it is no link), whether or not that file exists yet.
  static QString FollowLinks(const QString& path);
};

}  // namespace tamsek
