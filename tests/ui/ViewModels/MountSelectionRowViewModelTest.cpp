#include <gtest/gtest.h>

#include "ViewModels/DiskOptionViewModel.h"
#include "ViewModels/MountSelectionRowViewModel.h"
#include "support/CaseName.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/PropertyRecorder.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

constexpr int64_t kGiB = 1024LL * 1024 * 1024;

MountInfo Mount(std::optional<int64_t> free_bytes, int64_t size = 100 * kGiB,
                MediaKind media = MediaKind::Unknown, bool network = false,
                std::optional<std::string> label = std::nullopt) {
  return MountInfo{.Path = "/mnt/data",
                   .FilesystemType = "ext4",
                   .SizeBytes = size,
                   .IsNetworkMount = network,
                   .Label = std::move(label),
                   .FreeBytes = free_bytes,
                   .Media = media};
}

struct DiskCase {
  const char* name;
  MountInfo mount;
  const char* meta;
  bool has_capacity;
  double used_percent;
};

class DiskOption : public testing::EnglishLocaleTest,
                   public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskOption, SummarisesTheVolume) {
  const DiskCase& c = GetParam();
  const DiskOptionViewModel option(c.mount);
  EXPECT_EQ(option.MetaLabel(), QString::fromUtf8(c.meta));
  EXPECT_EQ(option.HasCapacity(), c.has_capacity);
  EXPECT_DOUBLE_EQ(option.UsedPercent(), c.used_percent);
  EXPECT_EQ(option.Mount(), c.mount);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, DiskOption,
    ::testing::Values(
        DiskCase{"NvmeWithFreeSpace", Mount(75 * kGiB, 100 * kGiB, MediaKind::Nvme),
                 "[ext4, NVMe, 25.0 GB used / 100.0 GB]", true, 25.0},
        DiskCase{"UnknownKindLeavesTheTagOut", Mount(50 * kGiB), "[ext4, 50.0 GB used / 100.0 GB]",
                 true, 50.0},
        DiskCase{"FreeAboveSizeUsesNothing", Mount(200 * kGiB, 100 * kGiB, MediaKind::Hdd),
                 "[ext4, HDD, 0.0 B used / 100.0 GB]", true, 0.0},
        DiskCase{"UnknownFreeShowsTheSizeAlone", Mount(std::nullopt, 100 * kGiB, MediaKind::Ssd),
                 "[ext4, SSD, 100.0 GB]", false, 0.0},
        DiskCase{"ZeroSizeHasNoCapacity", Mount(0, 0), "[ext4, 0.0 B used / 0.0 B]", false, 0.0},
        DiskCase{"NetworkShareIsMarked", Mount(std::nullopt, 10 * kGiB, MediaKind::Unknown, true),
                 "[ext4, 10.0 GB] (network)", false, 0.0}),
    testing::CaseName());

TEST(DiskOptionText, EmptyFilesystemTypeStillCounts) {
  MountInfo mount = Mount(std::nullopt, 1024);
  mount.FilesystemType.clear();
  EXPECT_EQ(DiskOptionViewModel(mount).MetaLabel(), QStringLiteral("[, 1.0 KB]"));
}

TEST(DiskOptionText, MediaTags) {
  EXPECT_EQ(DiskOptionViewModel::MediaTag(MediaKind::Hdd), QStringLiteral("HDD"));
  EXPECT_EQ(DiskOptionViewModel::MediaTag(MediaKind::Ssd), QStringLiteral("SSD"));
  EXPECT_EQ(DiskOptionViewModel::MediaTag(MediaKind::Nvme), QStringLiteral("NVMe"));
  EXPECT_EQ(DiskOptionViewModel::MediaTag(MediaKind::Unknown), QString());
  EXPECT_EQ(DiskOptionViewModel::MediaTag(static_cast<MediaKind>(9)), QString());
}

TEST(MountLabelsTest, EmptyLabelIsLikeNone) {
  for (const auto& label : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const MountInfo mount = Mount(std::nullopt, 1, MediaKind::Unknown, false, label);
    EXPECT_FALSE(DiskOptionViewModel(mount).HasLabel());
    EXPECT_FALSE(MountSelectionRowViewModel(mount).HasLabel());
  }
  const MountInfo named = Mount(std::nullopt, 1, MediaKind::Unknown, false, "Backup \xff");
  EXPECT_TRUE(DiskOptionViewModel(named).HasLabel());
  EXPECT_EQ(MountSelectionRowViewModel(named).Label(), QStringLiteral("Backup \uFFFD"));
}

class MountSelectionRow : public testing::EnglishLocaleTest {};

TEST_F(MountSelectionRow, MetaLabelIsTypeAndSize) {
  const MountSelectionRowViewModel row(Mount(10 * kGiB, 100 * kGiB, MediaKind::Nvme, true));
  EXPECT_EQ(row.MetaLabel(), QStringLiteral("[ext4, 100.0 GB]"));
  EXPECT_EQ(row.DisplayPath(), QStringLiteral("/mnt/data"));
  EXPECT_FALSE(row.IsChecked());
}

TEST_F(MountSelectionRow, IsCheckedNotifiesOnChangeOnly) {
  MountSelectionRowViewModel row(Mount(std::nullopt));
  testing::PropertyRecorder recorder(row);
  row.SetIsChecked(false);
  row.SetIsChecked(true);
  row.SetIsChecked(true);
  row.SetIsChecked(false);
  EXPECT_EQ(recorder.Names(), QStringList({MountSelectionRowViewModel::Property::kIsChecked,
                                           MountSelectionRowViewModel::Property::kIsChecked}));
  EXPECT_EQ(MountSelectionRowViewModel::Property::kIsChecked, QStringLiteral("IsChecked"));
}

}  // namespace
}  // namespace tamsek
