#include "platform/windows/WindowsPlatformShell.h"

#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <windows.h>

#include <memory>
#include <thread>

#include "platform/PathSafety.h"
#include "platform/PlatformShellException.h"
#include "platform/ShellFailure.h"
#include "platform/WindowsShellRules.h"
#include "platform/windows/Win32ErrorText.h"
#include "util/Utf16Text.h"

namespace tamsek {

namespace {

// The shell's file-operation object and the two interfaces used with it.
constexpr GUID kClsidFileOperation = {
    0x3ad05575, 0x8857, 0x4850, {0x92, 0x77, 0x11, 0xb8, 0x5b, 0xdb, 0x8e, 0x09}};
constexpr GUID kIidShellItem = {
    0x43826d1e, 0xe718, 0x42ee, {0xbc, 0x55, 0xa1, 0xe2, 0x61, 0xc3, 0x7b, 0xfe}};
constexpr GUID kIidFileOperation = {
    0x947aab5f, 0x0a5c, 0x4c13, {0xb4, 0xd6, 0x4b, 0xf7, 0x83, 0x6f, 0xc9, 0xf8}};

std::wstring Wide(const std::string& text) { return Utf8ToUtf16<wchar_t>(text); }

// Drops the one reference a ComPtr owns; unique_ptr skips the deleter for a null pointer, so no
// check is needed.
struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class Interface>
using ComPtr = std::unique_ptr<Interface, ComReleaser>;

// COM for the current thread for as long as it lives, where the thread has none yet.
class ComApartment {
 public:
  // S_FALSE (COM already set up here in the same mode) counts as success and must be balanced too.
  // If the thread already has another mode the call fails, and the existing apartment is used and
  // left alone.
  ComApartment()
      : initialized_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  // A copy would call CoUninitialize a second time for a single initialization.
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }

 private:
  bool initialized_;
};

void ThrowIfFailed(HRESULT result) {
  // Tests only the failure bit, so S_FALSE passes.
  if (FAILED(result)) throw Win32Error(static_cast<uint32_t>(result));
}

void FileOperationDelete(const std::string& path, bool recycle) {
  // Declared first so that it is destroyed last: both COM pointers below must be released before
  // CoUninitialize runs.
  ComApartment apartment;
  IFileOperation* raw_operation = nullptr;
  HRESULT created = CoCreateInstance(kClsidFileOperation, nullptr, CLSCTX_INPROC_SERVER,
                                     kIidFileOperation, reinterpret_cast<void**>(&raw_operation));
  if (created != S_OK || raw_operation == nullptr) {
    throw Win32Error(static_cast<uint32_t>(created),
                     WindowsShellRules::kFileOperationMissingMessage);
  }
  // Takes ownership at once, so each later throw still releases the object.
  ComPtr<IFileOperation> operation(raw_operation);
  ThrowIfFailed(operation->SetOperationFlags(WindowsShellRules::DeleteFlags(recycle)));

  IShellItem* raw_item = nullptr;
  ThrowIfFailed(SHCreateItemFromParsingName(Wide(path).c_str(), nullptr, kIidShellItem,
                                            reinterpret_cast<void**>(&raw_item)));
  ComPtr<IShellItem> item(raw_item);
  // Only queues the deletion; nothing is removed until PerformOperations runs with the flags set
  // above.
  ThrowIfFailed(operation->DeleteItem(item.get(), nullptr));
  ThrowIfFailed(operation->PerformOperations());
}

std::wstring ExplorerPath() {
  wchar_t directory[MAX_PATH] = {};
  UINT length = GetWindowsDirectoryW(directory, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a copied length, so the buffer holds no
  // usable path then.
  if (length == 0 || length >= MAX_PATH) throw Win32Error(GetLastError());
  return std::wstring(directory, length) + L"\\explorer.exe";
}

// Starts Explorer by its full path, so no explorer.exe in the current directory is taken.
void StartExplorerSelecting(const std::string& path) {
  std::wstring program = ExplorerPath();
  // The program is repeated in quotes as the first argument. CreateProcessW may write to this
  // buffer, so it has to be a mutable string.
  std::wstring command_line =
      L"\"" + program + L"\" " + Wide(WindowsShellRules::ExplorerSelectArgument(path));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    throw Win32Error(GetLastError());
  }
  // Closing both handles only gives up this process's references; Explorer keeps running.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// Runs `work` on this thread and completes with its outcome.
template <class Work, class MessageFor>
void CompleteHere(const IPlatformShell::Completion& done, Work work, MessageFor message_for) {
  // TryShellStep gets `done` as well, so null is reported here only after it returns true.
  if (TryShellStep(done, work, message_for)) done(nullptr);
}

// Hands the path to the shell's execute function; 0 on success, else the thread's last error,
// read at once: freeing the wide path on the way out may overwrite it.
DWORD ExecuteWithShell(const std::string& path, ULONG mask, const wchar_t* verb, int show) {
  std::wstring file = Wide(path);
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = mask;
  execute.lpVerb = verb;
  execute.lpFile = file.c_str();
  execute.nShow = show;
  if (ShellExecuteExW(&execute) != FALSE) return 0;
  const DWORD error = GetLastError();
  // Zero means success to the callers, so a failure that left no error code is turned into a
  // general one.
  return error == 0 ? ERROR_GEN_FAILURE : error;
}

// The guard, then the file-operation delete, completed here.
void GuardedDelete(const std::string& path, bool recycle, const IPlatformShell::Completion& done) {
  CompleteHere(
      done,
      [&] {
        // Must stay ahead of the delete: a throw here leaves before any COM object is created.
        PathSafety::EnsureSafeToDelete(path);
        FileOperationDelete(path, recycle);
      },
      [&](const std::string& cause) {
        return recycle ? WindowsShellRules::MoveToRecycleBinFailed(path, cause)
                       : WindowsShellRules::PermanentDeleteFailed(path, cause);
      });
}

std::optional<std::wstring> OwnExecutablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    // A truncated path fills the buffer and returns its full size, so only a smaller length is
    // complete. Otherwise the buffer doubles: 260, 520, 1040 units and so on.
    if (length < buffer.size()) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 2);
  }
}

// True only when the shell returned a process handle; a failed path lookup or start gives false,
// while text conversion may still throw.
bool StartElevated(const std::optional<std::string>& argument) {
  ComApartment apartment;
  std::optional<std::wstring> program = OwnExecutablePath();
  if (!program) return false;
  // Kept in a local because `execute` stores only a pointer, which must stay valid through the
  // call.
  std::wstring parameters =
      argument ? Wide(WindowsShellRules::QuoteArgument(*argument)) : std::wstring();
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  // Asks for the new process's handle, which this function then owns and has to close.
  execute.fMask = SEE_MASK_NOCLOSEPROCESS;
  execute.lpVerb = L"runas";
  execute.lpFile = program->c_str();
  execute.lpParameters = argument ? parameters.c_str() : nullptr;
  execute.nShow = SW_SHOWNORMAL;
  // A declined elevation prompt is a Win32 error like any failed start.
  if (!ShellExecuteExW(&execute)) return false;
  // The call can succeed without starting a process, for which there is no handle.
  if (execute.hProcess == nullptr) return false;
  CloseHandle(execute.hProcess);
  return true;
}

}  // namespace

void WindowsPlatformShell::OpenFolderAsync(const std::string& path, std::stop_token,
                                           Completion done) {
  CompleteHere(
      done, [&] { StartExplorerSelecting(path); },
      [&path](const std::string& cause) {
        return WindowsShellRules::OpenFolderFailed(path, cause);
      });
}

void WindowsPlatformShell::OpenFileAsync(const std::string& path, std::stop_token,
                                         Completion done) {
  // The lambdas may capture by reference because CompleteHere runs them before returning.
  // SEE_MASK_NOASYNC likewise keeps the shell from finishing the launch after the call returns.
  CompleteHere(
      done,
      [&] {
        // The default verb: the file's associated program.
        if (const DWORD error = ExecuteWithShell(path, SEE_MASK_NOASYNC, nullptr, SW_SHOWNORMAL)) {
          throw Win32Error(error);
        }
      },
      [&path](const std::string& cause) { return WindowsShellRules::OpenFileFailed(path, cause); });
}

void WindowsPlatformShell::DeleteToTrashAsync(const DeleteTarget& target, std::stop_token,
                                              Completion done) {
  GuardedDelete(target.Path, true, done);
}

void WindowsPlatformShell::DeletePermanentAsync(const DeleteTarget& target, std::stop_token,
                                                Completion done) {
  GuardedDelete(target.Path, false, done);
}

void WindowsPlatformShell::ShowPropertiesAsync(const std::string& path, std::stop_token,
                                               Completion done) {
  CompleteHere(
      done,
      [&] {
        // "properties" is a verb of the item's shortcut menu, which the shell finds only with
        // SEE_MASK_INVOKEIDLIST.
        if (const DWORD error =
                ExecuteWithShell(path, SEE_MASK_INVOKEIDLIST, L"properties", SW_SHOW)) {
          throw PlatformShellException(WindowsShellRules::PropertiesWin32Failed(path, error),
                                       nullptr);
        }
      },
      [&path](const std::string& cause) {
        return WindowsShellRules::PropertiesFailed(path, cause);
      });
}

void WindowsPlatformShell::RelaunchElevated(const std::optional<std::string>& argument,
                                            RelaunchCompletion done) {
  // Captures copies, since the detached thread can outlive this call and the caller's argument.
  auto relaunch = [argument, done] {
    bool started = false;
    try {
      started = StartElevated(argument);
    } catch (const std::exception&) {
      done(std::current_exception(), false);
      return;
    }
    // Outside the try block, so an exception from `done` itself is not mistaken for a failed start
    // and answered twice.
    done(nullptr, started);
  };
  try {
    std::thread(relaunch).detach();
  } catch (const std::system_error&) {
    // No thread could be created, so this one case completes on the caller's thread.
    done(std::current_exception(), false);
  }
}

}  // namespace tamsek
