#include "platform/WindowsMountEnumerator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace tamsek {
namespace {

using ::testing::ElementsAre;

// A machine's volumes as the Windows queries would answer, with a log of what was asked.
class FakeVolumeApi final : public WindowsVolumeApi {
 public:
  struct Drive {
    std::string root;
    WindowsDriveType type = WindowsDriveType::Fixed;
    // False models a drive without a medium, such as an empty optical drive.
    bool ready = true;
  };
  struct Volume {
    std::string name;
    // The folders and drive roots where the volume is mounted; an empty list means it is mounted
    // nowhere.
    std::vector<std::string> paths;
    std::optional<VolumeInformation> information;
    std::optional<DiskSpace> space;
  };

  std::vector<Drive> drives;
  std::vector<Volume> volumes;
  // Answers for drive roots live in these maps, apart from those held by the volumes, because the
  // same two queries accept either a root or a volume name.
  std::map<std::string, VolumeInformation> drive_information;
  std::map<std::string, DiskSpace> drive_space;
  std::map<std::string, MediaKind> media;
  bool drive_list_fails = false;
  // Listing drives, checking a root, reading a drive type and walking the volumes leave no entry
  // here, so exact comparisons with this log cover just the four kinds of question named in it.
  std::vector<std::string>
      asked;  // "paths <volume> <length>", "info <x>", "space <x>", "probe <x>"

  std::vector<std::string> ListLogicalDriveRoots() override {
    if (drive_list_fails) throw std::runtime_error("no drive list");
    std::vector<std::string> roots;
    for (const Drive& drive : drives) roots.push_back(drive.root);
    return roots;
  }
  bool RootExists(const std::string& root) override { return FindDrive(root).ready; }
  WindowsDriveType DriveTypeOf(const std::string& root) override { return FindDrive(root).type; }
  void ForEachVolume(const std::function<void(const std::string&)>& visit) override {
    for (const Volume& volume : volumes) visit(volume.name);
  }
  PathNamesAnswer QueryVolumePathNames(const std::string& name, uint32_t length) override {
    asked.push_back("paths " + name + " " + std::to_string(length));
    std::string buffer;
    for (const std::string& path : FindVolume(name).paths) buffer += path + '\0';
    buffer += '\0';
    if (buffer.size() > length) {
      return PathNamesAnswer{false, kErrorMoreData, static_cast<uint32_t>(buffer.size()), {}};
    }
    // The buffer comes back at its full length, padded with NULs, so the reader has to stop at the
    // first empty path instead of at the end.
    buffer.resize(length, '\0');
    return PathNamesAnswer{true, 0, 0, buffer};
  }
  std::optional<VolumeInformation> ReadVolumeInformation(const std::string& name) override {
    asked.push_back("info " + name);
    // A known drive without an entry counts as unreadable. It must not fall through to the volume
    // lookup, which throws for names it does not know.
    if (auto it = drive_information.find(name); it != drive_information.end()) return it->second;
    return IsDrive(name) ? std::nullopt : FindVolume(name).information;
  }
  std::optional<DiskSpace> ReadDiskSpace(const std::string& name) override {
    asked.push_back("space " + name);
    if (auto it = drive_space.find(name); it != drive_space.end()) return it->second;
    return IsDrive(name) ? std::nullopt : FindVolume(name).space;
  }
  MediaKind ProbeMediaKind(const std::string& root) override {
    asked.push_back("probe " + root);
    // A root without an entry is Unknown, but the question has been logged by then and a test can
    // still object to it.
    return media.count(root) ? media[root] : MediaKind::Unknown;
  }

  // Gives the drive all that EnumerateAll needs: ready state, label, filesystem and size. Tests
  // that want a gap remove or blank one of these afterwards.
  void AddReadyDrive(const std::string& root, WindowsDriveType type, const std::string& label) {
    drives.push_back(Drive{root, type, true});
    drive_information[root] = VolumeInformation{label, "NTFS"};
    drive_space[root] = DiskSpace{1000, 400};
  }

 private:
  bool IsDrive(const std::string& name) const {
    for (const Drive& drive : drives) {
      if (drive.root == name) return true;
    }
    return false;
  }
  const Drive& FindDrive(const std::string& root) const {
    for (const Drive& drive : drives) {
      if (drive.root == root) return drive;
    }
    // An unknown name is a mistake in the test or a wrong query. It throws logic_error, which the
    // tests expecting runtime_error do not accept as the failure they look for.
    throw std::logic_error("unknown drive " + root);
  }
  const Volume& FindVolume(const std::string& name) const {
    for (const Volume& volume : volumes) {
      if (volume.name == name) return volume;
    }
    throw std::logic_error("unknown volume " + name);
  }
};

class WindowsMountEnumeratorTest : public ::testing::Test {
 protected:
  // Left-out arguments mean a readable volume with ordinary values. Passing std::nullopt
  // explicitly means that the query fails.
  void AddVolume(const std::string& name, std::vector<std::string> paths,
                 std::optional<WindowsVolumeApi::VolumeInformation> information =
                     WindowsVolumeApi::VolumeInformation{"Data", "NTFS"},
                 std::optional<WindowsVolumeApi::DiskSpace> space = WindowsVolumeApi::DiskSpace{
                     500, 200}) {
    api_->volumes.push_back({name, std::move(paths), std::move(information), space});
  }
  std::vector<std::string> PathsUnder(const std::string& root) const {
    std::vector<std::string> paths;
    for (const MountInfo& mount : enumerator_.EnumerateUnder(root)) paths.push_back(mount.Path);
    return paths;
  }

  // Declared before the enumerator, which is built from it. Both share the one fake, so volumes
  // added later in a test are still seen.
  std::shared_ptr<FakeVolumeApi> api_ = std::make_shared<FakeVolumeApi>();
  WindowsMountEnumerator enumerator_{api_};
};

// Trailing separators of either kind are removed, then a bare drive gets one backslash back,
// because "C:" alone would mean the current directory on that drive. Empty input stays empty.
TEST(WindowsMountEnumeratorRulesTest, NormalizeWindowsGivesDriveRootsTheirSeparator) {
  EXPECT_EQ(WindowsMountEnumerator::NormalizeWindows(""), "");
  EXPECT_EQ(WindowsMountEnumerator::NormalizeWindows("C:"), "C:\\");
  EXPECT_EQ(WindowsMountEnumerator::NormalizeWindows("C:/"), "C:\\");
  EXPECT_EQ(WindowsMountEnumerator::NormalizeWindows("C:\\\\"), "C:\\");
  EXPECT_EQ(WindowsMountEnumerator::NormalizeWindows("C:\\Mnt\\Data\\"), "C:\\Mnt\\Data");
  EXPECT_EQ(WindowsMountEnumerator::NormalizeWindows("C:\\Mnt/"), "C:\\Mnt");
}

TEST(WindowsMountEnumeratorRulesTest, StrictDescendantIgnoresCaseAndNeedsASeparator) {
  EXPECT_TRUE(WindowsMountEnumerator::IsStrictDescendant("C:\\Data\\Disk2", "c:\\data"));
  EXPECT_TRUE(WindowsMountEnumerator::IsStrictDescendant("C:\\Data", "C:\\"));
  EXPECT_FALSE(WindowsMountEnumerator::IsStrictDescendant("C:\\Data", "C:\\Data"));
  EXPECT_FALSE(WindowsMountEnumerator::IsStrictDescendant("c:\\DATA", "C:\\Data"));
  EXPECT_FALSE(WindowsMountEnumerator::IsStrictDescendant("C:\\DataX", "C:\\Data"));
  EXPECT_FALSE(WindowsMountEnumerator::IsStrictDescendant("D:\\Data", "C:\\"));
  EXPECT_FALSE(WindowsMountEnumerator::IsStrictDescendant("c:\\", "C:\\"));
  // Letters beyond ASCII fold as well ("\xc3\x84" is \u00c4, "\xc3\xa4" \u00e4).
  EXPECT_TRUE(
      WindowsMountEnumerator::IsStrictDescendant("C:\\\xc3\x84rger\\Disk", "c:\\\xc3\xa4rger"));
  EXPECT_FALSE(WindowsMountEnumerator::IsStrictDescendant("C:\\\xc3\x84rger", "c:\\\xc3\xa4rger"));
}

// A label is trimmed first, so one made of blanks counts as missing. Fixed, removable and optical
// drives then get a standard name, while the other types stay without a label.
TEST(WindowsMountEnumeratorRulesTest, LabelFallsBackToTheDriveTypeName) {
  using Type = WindowsDriveType;
  EXPECT_EQ(WindowsMountEnumerator::LabelFor("  System  ", Type::Fixed), "System");
  EXPECT_EQ(WindowsMountEnumerator::LabelFor("   ", Type::Fixed), "Local Disk");
  EXPECT_EQ(WindowsMountEnumerator::LabelFor(std::nullopt, Type::Removable), "Removable Disk");
  EXPECT_EQ(WindowsMountEnumerator::LabelFor("", Type::CdRom), "CD Drive");
  EXPECT_EQ(WindowsMountEnumerator::LabelFor("", Type::Network), std::nullopt);
  EXPECT_EQ(WindowsMountEnumerator::LabelFor(std::nullopt, Type::Ram), std::nullopt);
  EXPECT_EQ(WindowsMountEnumerator::LabelFor("", Type::Unknown), std::nullopt);
  EXPECT_EQ(WindowsMountEnumerator::LabelFor("", Type::NoRootDirectory), std::nullopt);
}

TEST(WindowsMountEnumeratorRulesTest, PathListEndsAtTheEmptyPathOrTheBufferEnd) {
  using namespace std::string_literals;
  EXPECT_THAT(WindowsMountEnumerator::SplitPathList("C:\\\0D:\\x\\\0\0junk\0"s),
              ElementsAre("C:\\", "D:\\x\\"));
  EXPECT_THAT(WindowsMountEnumerator::SplitPathList("C:\\\0E:\\"s), ElementsAre("C:\\", "E:\\"));
  EXPECT_TRUE(WindowsMountEnumerator::SplitPathList("\0C:\\\0"s).empty());
  EXPECT_TRUE(WindowsMountEnumerator::SplitPathList("").empty());
}

// Without normalisation "C:" and "C:/" would not match as the prefix of a mount path that uses
// backslashes.
TEST_F(WindowsMountEnumeratorTest, DriveRootFolderFormsGiveTheSameAnswer) {
  AddVolume("\\\\?\\Volume{1}\\", {"C:\\Mnt\\Data\\"});
  for (const char* root : {"C:", "C:/", "C:\\"}) {
    EXPECT_THAT(PathsUnder(root), ElementsAre("C:\\Mnt\\Data")) << root;
  }
}

// The folder itself and its neighbour with the longer name are left out. The order of the second
// result is telling: C:\DataX stands before C:\Data\Disk2 because X sorts before the backslash, as
// it does when case is ignored by comparing upper-case letters. Lower-casing would swap the two.
TEST_F(WindowsMountEnumeratorTest, ListsOnlyVolumesStrictlyBelowTheFolder) {
  AddVolume("\\\\?\\Volume{1}\\", {"C:\\Data\\"});
  AddVolume("\\\\?\\Volume{2}\\", {"C:\\DataX\\"});
  AddVolume("\\\\?\\Volume{3}\\", {"C:\\Data\\Disk2\\"});
  AddVolume("\\\\?\\Volume{4}\\", {"D:\\"});
  EXPECT_THAT(PathsUnder("c:\\data"), ElementsAre("C:\\Data\\Disk2"));
  // Another drive letter is never below C:\.
  EXPECT_THAT(PathsUnder("C:\\"), ElementsAre("C:\\Data", "C:\\DataX", "C:\\Data\\Disk2"));
}

TEST_F(WindowsMountEnumeratorTest, SortsIgnoringCaseAndListsAVolumeOncePerPath) {
  AddVolume("\\\\?\\Volume{1}\\", {"C:\\B\\"});
  AddVolume("\\\\?\\Volume{2}\\", {"E:\\", "C:\\a\\x\\"});
  AddVolume("\\\\?\\Volume{3}\\", {"c:\\A\\X\\"});
  EXPECT_THAT(PathsUnder("C:\\"), ElementsAre("C:\\a\\x", "C:\\B"));
}

TEST_F(WindowsMountEnumeratorTest, FoldsLettersBeyondAsciiForBelowDuplicatesAndOrder) {
  // "\xc3\x84" is \u00c4, "\xc3\xa4" \u00e4, "\xc3\xa9" \u00e9 and "\xc3\x8a" \u00ca: only
  // when folded does \u00e9 (as \u00c9) sort before \u00ca.
  AddVolume("\\\\?\\Volume{1}\\", {"C:\\Mnt\\\xc3\x8a\\", "C:\\Mnt\\\xc3\xa9\\"});
  AddVolume("\\\\?\\Volume{2}\\", {"C:\\Mnt\\\xc3\xa4\\"});
  AddVolume("\\\\?\\Volume{3}\\", {"C:\\MNT\\\xc3\x84\\"});
  AddVolume("\\\\?\\Volume{4}\\", {"C:\\\xc3\x84rger\\Disk\\"});
  EXPECT_THAT(PathsUnder("c:\\\xc3\xa4rger"), ElementsAre("C:\\\xc3\x84rger\\Disk"));
  EXPECT_THAT(PathsUnder("C:\\Mnt"),
              ElementsAre("C:\\Mnt\\\xc3\xa4", "C:\\Mnt\\\xc3\xa9", "C:\\Mnt\\\xc3\x8a"));
}

TEST_F(WindowsMountEnumeratorTest, VolumeAtTwoFoldersGivesTwoLikeRecords) {
  AddVolume("\\\\?\\Volume{1}\\", {"C:\\One\\", "C:\\Two\\"}, {{"", "ReFS"}}, {{500, 200}});
  std::vector<MountInfo> mounts = enumerator_.EnumerateUnder("C:\\");
  ASSERT_EQ(mounts.size(), 2u);
  // An empty label becomes "Local Disk" as on a fixed drive. The media kind stays Unknown, as
  // folder mounts are not probed.
  EXPECT_EQ(mounts[0],
            (MountInfo{"C:\\One", "ReFS", 500, false, "Local Disk", 200, MediaKind::Unknown}));
  EXPECT_EQ(mounts[1].Path, "C:\\Two");
  EXPECT_EQ(mounts[1].FilesystemType, mounts[0].FilesystemType);
  EXPECT_EQ(mounts[1].Label, mounts[0].Label);
}

// A volume whose details cannot be read is still a mount and must stay in the list, with type
// "unknown", size 0 and no free space figure.
TEST_F(WindowsMountEnumeratorTest, UnreadableInformationAndSizeFallBack) {
  AddVolume("\\\\?\\Volume{1}\\", {"C:\\Mnt\\"}, std::nullopt, std::nullopt);
  EXPECT_THAT(enumerator_.EnumerateUnder("C:\\"),
              ElementsAre(MountInfo{"C:\\Mnt", "unknown", 0, false, "Local Disk", std::nullopt,
                                    MediaKind::Unknown}));
}

// Ten paths of 18 characters and thirty of 19, each with a NUL, take 790; the final NUL makes 791.
// That is more than the first buffer of 512, so the second request must ask for 792.
TEST_F(WindowsMountEnumeratorTest, LongPathListIsReadAgainWithTheReportedLengthPlusOne) {
  std::vector<std::string> paths;
  for (int i = 0; i < 40; ++i) paths.push_back("C:\\Mounts\\Folder" + std::to_string(i) + "\\");
  AddVolume("\\\\?\\Volume{1}\\", paths);
  EXPECT_EQ(PathsUnder("C:\\Mounts").size(), 40u);
  size_t needed = 1;
  for (const std::string& path : paths) needed += path.size() + 1;
  EXPECT_EQ(api_->asked[0], "paths \\\\?\\Volume{1}\\ 512");
  EXPECT_EQ(api_->asked[1], "paths \\\\?\\Volume{1}\\ " + std::to_string(needed + 1));
}

// The path list has to be read for each volume, as nothing else tells where it is mounted.
// Information and size may be asked only once a path qualifies, which spares queries on volumes
// that would be discarded.
TEST_F(WindowsMountEnumeratorTest, QueriesOnlyVolumesWithAPathBelowTheFolder) {
  AddVolume("\\\\?\\Volume{1}\\", {"D:\\"});
  AddVolume("\\\\?\\Volume{2}\\", {});
  AddVolume("\\\\?\\Volume{3}\\", {"C:\\In\\"});
  enumerator_.EnumerateUnder("C:\\");
  EXPECT_THAT(api_->asked,
              ElementsAre("paths \\\\?\\Volume{1}\\ 512", "paths \\\\?\\Volume{2}\\ 512",
                          "paths \\\\?\\Volume{3}\\ 512", "info \\\\?\\Volume{3}\\",
                          "space \\\\?\\Volume{3}\\"));
}

// Folder mounts do not matter here, and the empty log shows that the answer comes without asking
// for volume paths or details.
TEST_F(WindowsMountEnumeratorTest, AutoExclusionsAreAlwaysEmpty) {
  AddVolume("\\\\?\\Volume{1}\\", {"C:\\In\\"});
  EXPECT_TRUE(enumerator_.EnumerateAutoExcludedUnder("C:\\").empty());
  EXPECT_TRUE(api_->asked.empty());
}

TEST_F(WindowsMountEnumeratorTest, AllVolumesAreTheReadyDrivesWithLabelsAndKinds) {
  using Type = WindowsDriveType;
  api_->AddReadyDrive("D:\\", Type::Fixed, "  ");
  api_->AddReadyDrive("c:\\", Type::Fixed, "System");
  api_->AddReadyDrive("Z:\\", Type::Network, "");
  api_->AddReadyDrive("E:\\", Type::Removable, "");
  api_->drives.push_back({"F:\\", Type::CdRom, false});
  api_->media["c:\\"] = MediaKind::Nvme;
  api_->media["D:\\"] = MediaKind::Hdd;
  // The query succeeds but names no filesystem, which must read "unknown" just like a failed
  // query.
  api_->drive_information["D:\\"].FilesystemName = "";
  // A volume mounted only in a folder is not a drive.
  AddVolume("\\\\?\\Volume{9}\\", {"C:\\Mnt\\"});

  EXPECT_THAT(
      enumerator_.EnumerateAll(),
      ElementsAre(MountInfo{"c:\\", "NTFS", 1000, false, "System", 400, MediaKind::Nvme},
                  MountInfo{"D:\\", "unknown", 1000, false, "Local Disk", 400, MediaKind::Hdd},
                  MountInfo{"E:\\", "NTFS", 1000, false, "Removable Disk", 400, MediaKind::Unknown},
                  MountInfo{"Z:\\", "NTFS", 1000, true, std::nullopt, 400, MediaKind::Unknown}));
  // Network drives are not probed; the empty optical drive is not even asked about.
  for (const std::string& question : api_->asked) {
    EXPECT_NE(question, "probe Z:\\");
    EXPECT_EQ(question.find("F:"), std::string::npos) << question;
  }
}

TEST_F(WindowsMountEnumeratorTest, AllVolumesSkipADriveGivingNoFormatOrNoSize) {
  api_->AddReadyDrive("C:\\", WindowsDriveType::Fixed, "");
  api_->AddReadyDrive("D:\\", WindowsDriveType::Removable, "");
  api_->AddReadyDrive("E:\\", WindowsDriveType::Removable, "");
  api_->drive_space.erase("D:\\");
  api_->drive_information.erase("E:\\");
  std::vector<std::string> paths;
  for (const MountInfo& mount : enumerator_.EnumerateAll()) paths.push_back(mount.Path);
  EXPECT_THAT(paths, ElementsAre("C:\\"));
}

TEST_F(WindowsMountEnumeratorTest, AllVolumesFailWithoutADriveList) {
  api_->AddReadyDrive("C:\\", WindowsDriveType::Fixed, "");
  api_->drive_list_fails = true;
  EXPECT_THROW(enumerator_.EnumerateAll(), std::runtime_error);
}

}  // namespace
}  // namespace tamsek
