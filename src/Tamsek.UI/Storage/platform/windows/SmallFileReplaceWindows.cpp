#include <windows.h>

#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <string>
#include <system_error>

#include "Storage/SmallFile.h"

namespace tamsek {
namespace {

// Enough tries to get past any number of leftovers of earlier, interrupted writes.
constexpr int kMaxNameAttempts = 100;

bool WriteAll(HANDLE handle, QByteArrayView bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size(), 1 << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes = bytes.sliced(written);
  }
  return true;
}

// A new file beside `target` that no one else has opened (CREATE_NEW fails on any existing
// entry, a link included): its handle and name, or INVALID_HANDLE_VALUE.
HANDLE CreateExclusive(const std::wstring& target, std::wstring* name) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; handle == INVALID_HANDLE_VALUE && attempt < kMaxNameAttempts; ++attempt) {
    *name = target + L'.' +
            QString::number(QRandomGenerator::global()->generate64(), 36).toStdWString() + L".tmp";
    handle = CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return handle;
}

}  // namespace

bool SmallFile::Replace(const QString& path, QByteArrayView bytes, QString* error) {
  const std::wstring target = QDir::toNativeSeparators(path).toStdWString();
  std::wstring temporary;
  const HANDLE handle = CreateExclusive(target, &temporary);
  DWORD failure = GetLastError();
  if (handle != INVALID_HANDLE_VALUE) {
    bool written = WriteAll(handle, bytes) && FlushFileBuffers(handle);
    failure = GetLastError();
    CloseHandle(handle);
    // MoveFileExW replaces the entry at `target` itself, a link included, in one step.
    if (written && MoveFileExW(temporary.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (written) failure = GetLastError();
    DeleteFileW(temporary.c_str());
  }
  *error = QString::fromStdString(std::system_category().message(static_cast<int>(failure)));
  return false;
}

}  // namespace tamsek
