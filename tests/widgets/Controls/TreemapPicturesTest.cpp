// Renders a realistic tree the way a user sees it and keeps the pictures in the build tree
// (the screenshot folder, as treemap-<name>.png), to be looked at after a change of the painting.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>
#include <set>
#include <string>

#include "Controls/TreemapFixture.h"
#include "Theming/ApplicationResources.h"
#include "Theming/ThemeManager.h"
#include "Treemap/Labels/TileLabels.h"

namespace tamsek {
namespace {

using testing::TestTree;
using testing::TreemapFixture;

class TreemapPicturesTest : public TreemapFixture {
 protected:
  void SetUp() override {
    TreemapFixture::SetUp();
    control_->resize(900, 560);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> files(1, 9);
    std::lognormal_distribution<double> size(13, 2.2);
    const char* folders[] = {"home/alice/Videos/holiday",
                             "home/alice/Videos/talks",
                             "home/alice/Music/albums",
                             "home/alice/Photos/2023",
                             "home/alice/Photos/2024",
                             "home/alice/.cache/browser",
                             "home/bob/projects/tamsek",
                             "home/bob/projects/site",
                             "home/bob/Downloads",
                             "usr/lib/x86_64-linux-gnu",
                             "usr/share/fonts",
                             "usr/share/doc",
                             "usr/bin",
                             "var/cache/apt/archives",
                             "var/log/journal",
                             "opt/games/steamapps/common",
                             "srv/backups/weekly",
                             "srv/backups/monthly"};
    for (const char* folder : folders) {
      const int count = files(random);
      for (int i = 0; i < count; ++i) {
        const auto bytes = static_cast<int64_t>(size(random));
        tree_.Add(std::string(folder) + "/file-" + std::to_string(i) +
                  ".dat=" + std::to_string(bytes));
      }
    }
    tree_.Add("home/alice/a-very-long-file-name-that-cannot-fit-in-its-tile.mkv=800000000");
    for (int i = 0; i < 400; ++i) tree_.Add("var/log/small-" + std::to_string(i) + "=900");
    WaitUntilIdle();
  }

  void Save(const QString& name) {
    const QString folder = QString::fromUtf8(TAMSEK_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage image = Render();
    ASSERT_TRUE(image.save(folder + QStringLiteral("/treemap-") + name + QStringLiteral(".png")));
    // Something was drawn: many colours, labels among them.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20u) << name.toStdString();
  }

  TestTree tree_{"/"};
};

TEST_F(TreemapPicturesTest, RendersWhatAUserSees) {
  ShowRoot(tree_.Root());
  Save(QStringLiteral("plain"));

  Move(control_->Viewport().WorldToScreen(TileNamed(QStringLiteral("alice")).Bounds).topLeft() +
       QPointF(20, 10));
  view_model_.SetHighlightedNode(&tree_.At("usr"));
  Save(QStringLiteral("hover-and-highlight"));

  view_model_.SetFreeSpaceBytes(tree_.Root().TotalBytes() / 2);
  WaitForCalls(2);
  WaitUntilIdle();
  Save(QStringLiteral("free-space"));

  for (int i = 0; i < 4; ++i) Wheel(QPointF(410, 250), 120);
  Save(QStringLiteral("zoomed-before-refinement"));
  WaitUntilIdle();
  now_ms_ += 1000;
  Save(QStringLiteral("zoomed"));

  QTemporaryDir themes;
  ThemeManager manager(ApplicationResources(), themes.path());
  QString error;
  ASSERT_TRUE(manager.TryApplyTheme(QStringLiteral("Light"), &error)) << error.toStdString();
  WaitUntilIdle();
  Save(QStringLiteral("light-zoomed"));
  control_->ResetZoom();
  WaitUntilIdle();
  now_ms_ += 1000;
  Save(QStringLiteral("light"));
  ASSERT_TRUE(manager.TryApplyTheme(QStringLiteral("Dark"), &error));
}

// Zoomed in on a folder of photos, the small tiles show each date whole, wrapped below the size
// where a tile is too narrow for it on one line, or not at all.
TEST_F(TreemapPicturesTest, ZoomedSmallFilesShowWholeDates) {
  TestTree photos("/");
  std::mt19937 random(11);
  std::uniform_int_distribution<int64_t> bytes(2'000'000, 6'000'000);
  for (int i = 0; i < 600; ++i) {
    photos.Add(
        "DCIM/Camera/IMG_" + std::to_string(1000 + i) + ".jpg=" + std::to_string(bytes(random)),
        Timestamp::FromUnix(1'671'000'000 + 3600LL * i, 0));
  }
  ShowRoot(photos.Root());
  for (int i = 0; i < 3; ++i) Wheel(QPointF(300, 200), 120);
  WaitUntilIdle();
  now_ms_ += 1000;
  Save(QStringLiteral("small-files-dates"));

  const TileLabels labels(LabelFont::Resolve(ApplicationResources()));
  int dated = 0;
  for (const TreemapTile& tile : *control_->Tiles()) {
    if (tile.Kind != TileKind::File) continue;
    const QString date = TileLabels::FormatLastModified(tile.LastModified);
    const std::vector<LabelLine> lines =
        labels.Layout(tile, control_->Viewport().WorldToScreen(tile.Bounds));
    QStringList texts;
    for (size_t i = 1; i < lines.size(); ++i) texts.append(lines[i].Text);
    const QString below_name = texts.join(u' ');
    if (below_name.contains(date)) ++dated;
    EXPECT_FALSE(below_name.contains(QChar(0x2026))) << below_name.toStdString();
  }
  EXPECT_GT(dated, 20);
}

}  // namespace
}  // namespace tamsek
