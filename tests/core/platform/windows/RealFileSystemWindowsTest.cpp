/*
 * Lists real directories through RealFileSystem and compares the entries with what each test has
 * just put into its own temporary tree. Small helpers look entries up by name or turn a listing
 * failure into its error kind; others build the special cases, namely junctions, sparse files and
 * compressed directories, by sending control codes to the file system. Where the system cannot
 * make or report such a case, the test skips itself instead of failing, so a pass without skips
 * says more than a pass with them.
 */
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "WindowsTempTree.h"
#include "platform/FileStatResolver.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"
#include "platform/WindowsListingRules.h"
#include "platform/windows/Win32File.h"
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

using testing::ExpectWin32;
using testing::WindowsTempTree;

// File times count 100-nanosecond units from 1601, and this is 400 years of them: 146097 days *
// 86400 seconds * 10,000,000.
constexpr uint64_t kFileTime2001 = 126'227'808'000'000'000;  // 2001-01-01T00:00:00Z

std::vector<std::string> FileNames(const DirectoryListing& listing) {
  std::vector<std::string> names;
  for (const ListedFile& file : listing.Files()) names.push_back(file.Name);
  // Sorted because the order of enumeration is up to the file system; expected lists must be
  // written in sorted order too.
  std::sort(names.begin(), names.end());
  return names;
}

const ListedFile* FindFile(const DirectoryListing& listing, const std::string& name) {
  for (const ListedFile& file : listing.Files()) {
    // Exact, case included, although Windows itself would usually find the file under either case.
    // Null when nothing matches.
    if (file.Name == name) return &file;
  }
  return nullptr;
}

const ListedDirectory* FindDirectory(const DirectoryListing& listing, const std::string& name) {
  for (const ListedDirectory& directory : listing.Directories()) {
    if (directory.Name == name) return &directory;
  }
  return nullptr;
}

// Empty means that the listing succeeded. Exceptions other than FileSystemError pass through and
// fail the test.
std::optional<FileSystemError::Kind> ListingErrorKind(const std::string& path) {
  try {
    RealFileSystem().List(path);
  } catch (const FileSystemError& error) {
    return error.ErrorKind();
  }
  return std::nullopt;
}

TEST(RealFileSystemWindowsTest, EmptyDirectoryGivesTwoEmptyLists) {
  WindowsTempTree tree;
  const DirectoryListing listing = RealFileSystem().List(tree.Root());
  EXPECT_TRUE(listing.Files().empty());
  EXPECT_TRUE(listing.Directories().empty());
  EXPECT_TRUE(listing.NamesUnique());
}

TEST(RealFileSystemWindowsTest, ListsFilesWithSizesAndTimesAndPlainSubdirectories) {
  WindowsTempTree tree;
  tree.MakeFile("a.txt", 10, FILE_ATTRIBUTE_NORMAL, kFileTime2001);
  tree.MakeFile("empty", 0);
  tree.MakeFile("hidden", 3, FILE_ATTRIBUTE_HIDDEN);
  tree.MakeFile("system", 4, FILE_ATTRIBUTE_SYSTEM);
  tree.MakeDirectory("sub");
  // Lies one level down and must not appear, as a listing covers direct children only.
  tree.MakeFile("sub\\inner", 1);

  const DirectoryListing listing = RealFileSystem().List(tree.Root());
  EXPECT_EQ(FileNames(listing), (std::vector<std::string>{"a.txt", "empty", "hidden", "system"}));
  const ListedFile* a = FindFile(listing, "a.txt");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->SizeBytes, 10);
  EXPECT_EQ(a->FileId, std::nullopt);
  EXPECT_EQ(a->LastModified, Timestamp::FromFileTime(kFileTime2001));
  EXPECT_EQ(FindFile(listing, "system")->SizeBytes, 4);

  ASSERT_EQ(listing.Directories().size(), 1u);
  // A plain subdirectory comes without volume and identity; the junction test below shows an entry
  // that has both.
  EXPECT_EQ(listing.Directories()[0], (ListedDirectory{"sub", false, std::nullopt, std::nullopt}));
}

// Goes there and back: the name as listed must open the directory again. The last character lies
// outside the basic plane and takes two UTF-16 units. The literal is split before the "e" because
// a hex escape would swallow it as another digit.
TEST(RealFileSystemWindowsTest, ListsNonAsciiNamesUnderTheirTrueNames) {
  WindowsTempTree tree;
  // "Grüße 日本 😀" in UTF-8.
  const std::string name =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";
  tree.MakeDirectory(name);
  tree.MakeFile(name + "\\" + name + ".txt", 5);

  RealFileSystem file_system;
  const DirectoryListing root = file_system.List(tree.Root());
  ASSERT_EQ(root.Directories().size(), 1u);
  ASSERT_EQ(root.Directories()[0].Name, name);
  const DirectoryListing inner = file_system.List(tree.PathOf(root.Directories()[0].Name));
  EXPECT_EQ(FileNames(inner), std::vector<std::string>{name + ".txt"});
}

TEST(RealFileSystemWindowsTest, MissingPathAndFilePathAreIoErrors) {
  WindowsTempTree tree;
  const std::string file = tree.MakeFile("file.txt", 1);
  // A missing entry, a missing parent and a file in place of a directory all give the same kind,
  // kept apart from AccessDenied.
  EXPECT_EQ(ListingErrorKind(tree.PathOf("missing")), FileSystemError::Kind::Io);
  EXPECT_EQ(ListingErrorKind(tree.PathOf("missing\\deeper")), FileSystemError::Kind::Io);
  EXPECT_EQ(ListingErrorKind(file), FileSystemError::Kind::Io);
}

TEST(RealFileSystemWindowsTest, ReadsDirectoriesDeeperThanTheShortPathLimit) {
  WindowsTempTree tree;
  std::string relative = "d";
  tree.MakeDirectory(relative);
  // Goes well past the classic limit of 260 characters while each single name stays short. The
  // current length becomes part of the next name: `relative` grows from 1 to 32 characters, then
  // to 64.
  while (tree.PathOf(relative).size() < 400) {
    relative += "\\a-rather-long-directory-name-" + std::to_string(relative.size());
    tree.MakeDirectory(relative);
  }
  tree.MakeFile(relative + "\\deep.bin", 7);
  // A name that only the extended form opens: the plain form drops its trailing dot.
  tree.MakeDirectory(relative + "\\dot.");
  tree.MakeFile(relative + "\\dot.\\x", 2);

  RealFileSystem file_system;
  const DirectoryListing deep = file_system.List(tree.PathOf(relative));
  EXPECT_EQ(FileNames(deep), std::vector<std::string>{"deep.bin"});
  EXPECT_EQ(FindFile(deep, "deep.bin")->SizeBytes, 7);
  ASSERT_NE(FindDirectory(deep, "dot."), nullptr);
  EXPECT_EQ(FileNames(file_system.List(tree.PathOf(relative + "\\dot."))),
            std::vector<std::string>{"x"});
}

TEST(RealFileSystemWindowsTest, ListsADriveRoot) {
  WindowsTempTree tree;
  // The temporary folder lies on a drive, e.g. "C:\\users\\me\\Temp\\...".
  const std::string root = tree.Root().substr(0, 3);
  const std::string top = tree.Root().substr(3, tree.Root().find('\\', 3) - 3);
  const DirectoryListing listing = RealFileSystem().List(root);
  EXPECT_NE(FindDirectory(listing, top), nullptr) << top;
}

TEST(RealFileSystemWindowsTest, NormalisesSeparatorsAndDotsBeforeListing) {
  WindowsTempTree tree;
  tree.MakeDirectory("a");
  tree.MakeFile("a\\f", 1);
  // Steps into "a", stays, goes up and enters "a" again, with a separator at the end; the next
  // line turns the slashes round. Windows takes extended paths literally, dots and forward slashes
  // included, so all this must be resolved beforehand.
  std::string path = tree.PathOf("a\\.\\..\\a\\");
  std::replace(path.begin(), path.end(), '\\', '/');
  EXPECT_EQ(FileNames(RealFileSystem().List(path)), std::vector<std::string>{"f"});
}

// Access control lists the enumeration must obey; Wine keeps them but does not enforce them.
TEST(RealFileSystemWindowsTest, DirectoryThatMayNotBeListedIsAccessDenied) {
  WindowsTempTree tree;
  // Deny listing to everyone, allow all the rest (so the tree can still be removed).
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  BYTE descriptor[SECURITY_DESCRIPTOR_MIN_LENGTH];
  // An ACL must start on a DWORD boundary, which a plain byte array does not promise.
  alignas(DWORD) BYTE acl_buffer[256];
  ACL* acl = reinterpret_cast<ACL*>(acl_buffer);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(
      AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  ExpectWin32(InitializeAcl(acl, sizeof(acl_buffer), ACL_REVISION), "InitializeAcl");
  // The denying entry goes in first: entries are checked in order, so an allowing one before it
  // would grant the listing.
  ExpectWin32(AddAccessDeniedAce(acl, ACL_REVISION, FILE_LIST_DIRECTORY, everyone),
              "AddAccessDeniedAce");
  ExpectWin32(AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, everyone),
              "AddAccessAllowedAce");
  ExpectWin32(InitializeSecurityDescriptor(descriptor, SECURITY_DESCRIPTOR_REVISION),
              "InitializeSecurityDescriptor");
  // The descriptor keeps a pointer to the ACL, not a copy, so both buffers must last until the
  // directory has been created.
  ExpectWin32(SetSecurityDescriptorDacl(descriptor, TRUE, acl, FALSE), "SetSecurityDescriptorDacl");
  security.lpSecurityDescriptor = descriptor;
  const std::string locked = tree.PathOf("locked");
  ExpectWin32(CreateDirectoryW(ToWin32Path(locked).c_str(), &security), "CreateDirectoryW");
  FreeSid(everyone);

  const std::optional<FileSystemError::Kind> kind = ListingErrorKind(locked);
  // No error kind means the listing went through in spite of the denying entry.
  if (!kind) GTEST_SKIP() << "access control lists are not enforced here (Wine ignores them)";
  EXPECT_EQ(kind, FileSystemError::Kind::AccessDenied);
}

// A junction made through the reparse-point control code, as the system's own tools make it.
bool MakeJunction(const std::string& link, const std::string& target) {
  // A junction starts as an empty directory, which then receives the reparse data. A name already
  // taken fails here.
  if (!CreateDirectoryW(ToWin32Path(link).c_str(), nullptr)) return false;
  // Opening a directory needs the backup flag. The reparse flag opens the entry itself and not
  // what it may point to.
  const UniqueHandle handle = AdoptHandle<UniqueHandle>(
      CreateFileW(ToWin32Path(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) return false;
  // The substitute name is in the NT object form, so `target` must be an absolute path.
  const std::wstring substitute = L"\\??\\" + Utf8ToUtf16<wchar_t>(target);
  // Counted in bytes and without the terminator, as the reparse data expects.
  const auto substitute_bytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
  // Mount-point reparse data: tag, lengths, then substitute and print names, each terminated.
  struct Header {
    DWORD tag;
    USHORT data_length;
    USHORT reserved;
    USHORT substitute_offset;
    USHORT substitute_length;
    USHORT print_offset;
    USHORT print_length;
  };
  // The vector starts zeroed, which supplies both terminators. For the target C:\t the substitute
  // name has 8 characters or 16 bytes, so the buffer is 16 + 16 + 4 = 36 bytes. The data length
  // leaves out the first 8 bytes (tag, length, reserved) and is 28; the empty print name starts at
  // 18, after the first terminator.
  std::vector<BYTE> buffer(sizeof(Header) + substitute_bytes + 2 * sizeof(wchar_t));
  const Header header{IO_REPARSE_TAG_MOUNT_POINT,
                      static_cast<USHORT>(buffer.size() - 8),
                      0,
                      0,
                      substitute_bytes,
                      static_cast<USHORT>(substitute_bytes + sizeof(wchar_t)),
                      0};
  std::memcpy(buffer.data(), &header, sizeof(header));
  std::memcpy(buffer.data() + sizeof(header), substitute.data(), substitute_bytes);
  DWORD returned = 0;
  return DeviceIoControl(handle.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                         static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != 0;
}

TEST(RealFileSystemWindowsTest, JunctionIsALinkWithTheTargetsVolumeAndIdentity) {
  WindowsTempTree tree;
  const std::string target = tree.MakeDirectory("target");
  if (!MakeJunction(tree.PathOf("junction"), target)) {
    GTEST_SKIP() << "cannot make a junction here (Wine lacks mount-point reparse points), error "
                 << GetLastError();
  }
  RealFileSystem file_system;
  const DirectoryListing listing = file_system.List(tree.Root());
  const ListedDirectory* junction = FindDirectory(listing, "junction");
  ASSERT_NE(junction, nullptr);
  if (!junction->IsSymlink) {
    GTEST_SKIP() << "the enumeration does not report the junction as a reparse point (Wine)";
  }
  // The target lies in the same tree, so its volume is the root's.
  EXPECT_EQ(junction->VolumeId, VolumeIdResolver::Resolve(tree.Root()));
  // Without this, two empty answers would pass as equal above.
  EXPECT_TRUE(junction->VolumeId.has_value());
  // The identity is that of the directory the link leads to, found by asking for the target
  // directly.
  EXPECT_EQ(junction->Identity, file_system.IdentifyDirectory(target));
  const ListedDirectory* plain = FindDirectory(listing, "target");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(*plain, (ListedDirectory{"target", false, std::nullopt, std::nullopt}));
}

// Marks a new file sparse and extends it without writing, so it occupies (almost) nothing.
bool MakeSparseFile(const std::string& path, int64_t length) {
  const UniqueHandle file = AdoptHandle<UniqueHandle>(
      CreateFileW(ToWin32Path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD returned = 0;
  // Must come before the file is extended, so that the new length is a hole and takes no clusters.
  if (!DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr)) {
    return false;
  }
  LARGE_INTEGER end;
  end.QuadPart = length;
  // SetEndOfFile cuts or extends at the current file pointer, hence the move first. The handle
  // closes on return, before the test looks at the file.
  return SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

TEST(RealFileSystemWindowsTest, SparseFileCountsItsOnDiskSize) {
  WindowsTempTree tree;
  constexpr int64_t kLength = 64 << 20;
  const std::string path = tree.PathOf("holes.bin");
  if (!MakeSparseFile(path, kLength)) {
    GTEST_SKIP() << "cannot make sparse files here, error " << GetLastError();
  }
  // The sparse attribute is passed by hand, so this part also runs where the system does not
  // report it. There the size may equal the full length, so the strict comparison waits until the
  // attribute has been seen.
  const FileStat stat = FileStatResolver::ResolveFile(path, kWindowsAttributeSparseFile);
  ASSERT_TRUE(stat.SizeBytes.has_value());
  EXPECT_LE(*stat.SizeBytes, kLength);

  const DWORD attributes = GetFileAttributesW(ToWin32Path(path).c_str());
  if ((attributes & FILE_ATTRIBUTE_SPARSE_FILE) == 0) {
    GTEST_SKIP() << "sparse files are not reported here (Wine gives neither the sparse-file "
                    "attribute nor the on-disk size)";
  }
  EXPECT_LT(*stat.SizeBytes, kLength);
  const ListedFile* file = FindFile(RealFileSystem().List(tree.Root()), "holes.bin");
  ASSERT_NE(file, nullptr);
  // The listing must give the same on-disk figure as the resolver asked directly, not the 64 MiB
  // length.
  EXPECT_EQ(file->SizeBytes, stat.SizeBytes);
}

// Files made in a compressed directory are compressed as they are written.
bool CompressDirectory(const std::string& path) {
  // The backup flag is what lets a directory be opened at all; setting compression needs both read
  // and write access.
  const UniqueHandle directory = AdoptHandle<UniqueHandle>(
      CreateFileW(ToWin32Path(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!directory) return false;
  USHORT format = COMPRESSION_FORMAT_DEFAULT;
  DWORD returned = 0;
  return DeviceIoControl(directory.get(), FSCTL_SET_COMPRESSION, &format, sizeof(format), nullptr,
                         0, &returned, nullptr) != 0;
}

TEST(RealFileSystemWindowsTest, CompressedFileCountsItsOnDiskSize) {
  WindowsTempTree tree;
  constexpr size_t kLength = 1 << 20;
  if (!CompressDirectory(tree.MakeDirectory("packed"))) {
    GTEST_SKIP() << "cannot compress files here (Wine has no file compression), error "
                 << GetLastError();
  }
  // Made after the directory was set to compress, as files take the setting over when they are
  // created.
  const std::string path = tree.MakeFile("packed\\data.bin", kLength);
  if ((GetFileAttributesW(ToWin32Path(path).c_str()) & FILE_ATTRIBUTE_COMPRESSED) == 0) {
    GTEST_SKIP() << "the file system does not report the compressed attribute";
  }
  const ListedFile* file = FindFile(RealFileSystem().List(tree.PathOf("packed")), "data.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_LT(file->SizeBytes, static_cast<int64_t>(kLength));
}

}  // namespace
}  // namespace tamsek
