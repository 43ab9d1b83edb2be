#include "platform/RealFileSystem.h"

#include <windows.h>

#include <exception>

#include "platform/FileStatResolver.h"
#include "platform/WindowsListingRules.h"
#include "platform/windows/Win32File.h"
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

class Win32EntryProbes final : public WindowsEntryProbes {
 public:
  // One handle gives both the volume (as VolumeIdResolver reads it) and the target's identity.
  WindowsLinkTarget ProbeLink(const std::string& path) const override {
    const std::optional<ByHandleFileInformation> information = QueryByHandleInformation(path);
    if (!information) return {};
    return {information->VolumeId(), information->Identity()};
  }
  FileStat ProbeFile(const std::string& path, uint32_t attributes) const override {
    return FileStatResolver::ResolveFile(path, attributes);
  }
};

bool IsExistingDirectory(const std::string& extended_path) {
  const DWORD attributes = GetFileAttributesW(Utf8ToUtf16<wchar_t>(extended_path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

RealFileSystem::RealFileSystem() = default;

DirectoryListing RealFileSystem::List(const std::string& path) const {
  const std::string extended = ExtendedLengthPath(path);
  const std::wstring pattern = Utf8ToUtf16<wchar_t>(EnumerationPattern(extended));
  WIN32_FIND_DATAW data;
  // The basic form leaves out the short 8.3 name, and the large fetch reads entries in bigger
  // batches: both spare work per entry on big directories.
  const UniqueFindHandle find = AdoptHandle<UniqueFindHandle>(
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                       FIND_FIRST_EX_LARGE_FETCH));
  if (!find) {
    const DWORD error = GetLastError();
    // A drive root holds no "." or "..": an empty one matches nothing at all.
    if (error == ERROR_FILE_NOT_FOUND && IsExistingDirectory(extended)) {
      return DirectoryListing(std::vector<ListedFile>(), std::vector<ListedDirectory>(),
                              /*names_unique=*/true);
    }
    throw WindowsListingError(path, error);
  }
  const Win32EntryProbes probes;
  WindowsListingBuilder builder(path, probes);
  do {
    builder.Add(
        Utf16ToUtf8(std::wstring_view(data.cFileName)), data.dwFileAttributes,
        CombineHalves(data.nFileSizeHigh, data.nFileSizeLow),
        CombineHalves(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime));
  } while (FindNextFileW(find.get(), &data));
  // Read right after the failed call: anything but the end of the entries is a read error, and
  // nothing of the partly read directory is returned.
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) throw WindowsListingError(path, error);
  return std::move(builder).Build();
}

// Listed by path as it is: a junction swapped in for a listed directory is not told apart here.
DirectoryListing RealFileSystem::ListSubdirectory(const std::string& path,
                                                  const ExpectedDirectory&) const {
  return List(path);
}

DirectoryListing RealFileSystem::ListSubdirectoryNode(const DirectoryNode& node,
                                                      const ExpectedDirectory&) const {
  return List(node.FullPath());
}

std::optional<DirectoryNode::Identity> RealFileSystem::IdentifyDirectory(
    const std::string& path) const {
  try {
    const std::optional<ByHandleFileInformation> information = QueryByHandleInformation(path);
    if (!information || (information->FileAttributes & kWindowsAttributeDirectory) == 0) {
      return std::nullopt;
    }
    return information->Identity();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tamsek
