// Mount listing, drive figures and shell operations against the real Windows calls. Run under
// Wine here, which answers the volume queries but has no storage-property queries and no
// working shell file-operation object; the tests say where they expect Wine's answer. Reveal,
// open, properties and the elevated relaunch open windows or prompts, so only their texts and
// arguments are tested, apart from the calls.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>

#include "WindowsTempTree.h"
#include "platform/DriveSpace.h"
#include "platform/MountEnumeratorFactory.h"
#include "platform/PlatformShellException.h"
#include "platform/PlatformShellFactory.h"
#include "platform/WindowsMediaKindResolver.h"
#include "platform/WindowsMountEnumerator.h"
#include "platform/windows/Win32VolumeApi.h"
#include "platform/windows/WindowsPlatformShell.h"
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

using ::testing::StartsWith;

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// "" on success, else the failure's message.
// `operation` acts on a path, or deletes a target given by its path.
template <typename Target>
std::string Outcome(void (IPlatformShell::*operation)(const Target&, std::stop_token,
                                                      IPlatformShell::Completion),
                    IPlatformShell& shell, const std::string& path) {
  std::string message = "not completed";
  (shell.*operation)(path, {}, [&message](std::exception_ptr error) {
    message.clear();
    if (!error) return;
    try {
      std::rethrow_exception(error);
    } catch (const PlatformShellException& e) {
      message = e.what();
    } catch (...) {
      message = "not a PlatformShellException";
    }
  });
  return message;
}

TEST(WindowsMountsTest, AllVolumesIncludeTheSystemDrive) {
  std::unique_ptr<IMountEnumerator> enumerator = MountEnumeratorFactory::Create();
  ASSERT_NE(dynamic_cast<WindowsMountEnumerator*>(enumerator.get()), nullptr);
  std::vector<MountInfo> all = enumerator->EnumerateAll();
  auto system = std::find_if(all.begin(), all.end(),
                             [](const MountInfo& mount) { return mount.Path == "C:\\"; });
  ASSERT_NE(system, all.end());
  EXPECT_GT(system->SizeBytes, 0);
  EXPECT_TRUE(system->FreeBytes.has_value());
  EXPECT_FALSE(system->FilesystemType.empty());
  EXPECT_TRUE(system->Label.has_value());
  EXPECT_TRUE(enumerator->EnumerateAutoExcludedUnder("C:\\").empty());
}

TEST(WindowsMountsTest, VolumeSearchAndMountPathsAnswer) {
  Win32VolumeApi api;
  std::vector<std::string> volumes;
  api.ForEachVolume([&](const std::string& volume) { volumes.push_back(volume); });
  ASSERT_FALSE(volumes.empty());
  EXPECT_THAT(volumes.front(), StartsWith("\\\\?\\Volume{"));

  // A buffer of one character is too small for any list and reports the length it needs.
  WindowsVolumeApi::PathNamesAnswer small = api.QueryVolumePathNames(volumes.front(), 1);
  WindowsVolumeApi::PathNamesAnswer full = api.QueryVolumePathNames(volumes.front(), 512);
  ASSERT_TRUE(full.Ok);
  if (!WindowsMountEnumerator::SplitPathList(full.Buffer).empty()) {
    EXPECT_FALSE(small.Ok);
    EXPECT_EQ(small.Error, WindowsVolumeApi::kErrorMoreData);
    EXPECT_GT(small.ReportedLength, 1u);
  }
  // Drive letters are never strictly below a drive root.
  for (const MountInfo& mount : MountEnumeratorFactory::Create()->EnumerateUnder("C:\\")) {
    EXPECT_GT(mount.Path.size(), 3u) << mount.ToString();
  }
}

TEST(WindowsMountsTest, ProbeAnswersUnknownForWhatIsNoDrive) {
  for (const char* root : {"C:\\Data", "\\\\server\\share", ""}) {
    EXPECT_EQ(WindowsMediaKindResolver::Probe(root), MediaKind::Unknown) << root;
  }
  MediaKind system = WindowsMediaKindResolver::Probe("C:\\");
  EXPECT_EQ(WindowsMediaKindResolver::Probe("C:"), system);
  if (RunningUnderWine()) {
    // Wine has no disk extents or storage-property queries for its drives.
    EXPECT_EQ(system, MediaKind::Unknown);
  }
}

TEST(WindowsDriveSpaceTest, OnlyADriveRootHasFigures) {
  std::optional<DriveSpace> root = DriveSpace::TryReadForRoot("c:/");
  ASSERT_TRUE(root.has_value());
  EXPECT_GT(root->TotalBytes, 0);
  // The free space moves with whatever else writes to the disk meanwhile; the size does not.
  std::optional<DriveSpace> same_root = DriveSpace::TryReadForRoot("C:\\");
  ASSERT_TRUE(same_root.has_value());
  EXPECT_EQ(same_root->TotalBytes, root->TotalBytes);
  EXPECT_EQ(DriveSpace::TryReadForRoot("C:\\windows"), std::nullopt);
  EXPECT_EQ(DriveSpace::TryReadForRoot(""), std::nullopt);
}

TEST(WindowsShellTest, FactoryMakesTheWindowsShellWithBothCapabilities) {
  std::unique_ptr<IPlatformShell> shell = PlatformShellFactory::Create();
  ASSERT_NE(dynamic_cast<WindowsPlatformShell*>(shell.get()), nullptr);
  EXPECT_TRUE(shell->SupportsTrash());
  EXPECT_TRUE(shell->SupportsPropertiesDialog());
}

TEST(WindowsShellTest, DeletesOfDriveRootsAreRefusedOnTheCallingThread) {
  WindowsPlatformShell shell;
  for (const char* root : {"C:\\", "c:/", "\\\\server\\share\\"}) {
    EXPECT_EQ(
        Outcome(&IPlatformShell::DeleteToTrashAsync, shell, root),
        std::string("Refusing to delete: path '") + root + "' resolves to a filesystem root.");
    EXPECT_EQ(
        Outcome(&IPlatformShell::DeletePermanentAsync, shell, root),
        std::string("Refusing to delete: path '") + root + "' resolves to a filesystem root.");
  }
}

TEST(WindowsShellTest, DeleteGoesThroughTheShellFileOperation) {
  testing::WindowsTempTree tree;
  const std::string file = tree.MakeFile("victim.txt", 10);
  WindowsPlatformShell shell;
  std::string recycled = Outcome(&IPlatformShell::DeleteToTrashAsync, shell, file);
  std::string deleted = Outcome(&IPlatformShell::DeletePermanentAsync, shell, file);
  if (RunningUnderWine()) {
    // Wine's IFileOperation does not perform operations: the delete must fail, not pass as done.
    EXPECT_THAT(recycled, StartsWith("Failed to move '" + file + "' to recycle bin: "));
    EXPECT_THAT(deleted, StartsWith("Failed to permanently delete '" + file + "': "));
    EXPECT_NE(GetFileAttributesW(Utf8ToUtf16<wchar_t>(file).c_str()), INVALID_FILE_ATTRIBUTES);
  } else {
    EXPECT_EQ(recycled, "");
  }
}

}  // namespace
}  // namespace tamsek
