#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tamsek::testing {

// How a file made by WriteSizedFile is filled up to its size.
enum class Fill {
  Spaces,  // written out, so what comes before still parses
  Hole,    // a sparse hole: big files without writing them, read back as zero bytes
};

// Writes `head` to `path` and fills the file up to `size` bytes.
inline void WriteSizedFile(const QString& path, const QByteArray& head, qint64 size, Fill fill) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(head), head.size());
  if (fill == Fill::Spaces) {
    const QByteArray spaces(size - head.size(), ' ');
    ASSERT_EQ(file.write(spaces), spaces.size());
  } else {
    ASSERT_TRUE(file.resize(size));
  }
}

}  // namespace tamsek::testing
