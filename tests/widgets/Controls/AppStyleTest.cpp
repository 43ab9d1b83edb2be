#include "Controls/AppStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTableView>
#include <QThreadPool>
#include <atomic>
#include <memory>

#include "Theming/ApplicationResources.h"
#include "Theming/ThemeFonts.h"

namespace tamsek {
namespace {

// Installs the application style over the application's resources and puts Qt's own back after.
class AppStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { style_ = AppStyle::Install(ApplicationResources()); }

  void TearDown() override {
    ThemeResources& resources = ApplicationResources();
    while (resources.MergedDictionaries().size() > 1) {
      resources.RemoveMergedDictionary(resources.MergedDictionaries().size() - 1);
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  }

  static void Apply(ThemeDictionary entries) {
    ApplicationResources().AppendMergedDictionary(
        std::make_shared<const ThemeDictionary>(std::move(entries)));
  }

  static QImage Grab(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }

  AppStyle* style_ = nullptr;
};

TEST_F(AppStyleTest, InstallsFusionWithTheThemesPaletteAndWindowFont) {
  EXPECT_EQ(QApplication::style(), style_);
  EXPECT_EQ(style_->baseStyle()->name().toLower(), QStringLiteral("fusion"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x1a, 0x1a, 0x1a));
  EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(0x63, 0x10, 0x6f));
  EXPECT_EQ(QApplication::font().families().value(0), QStringLiteral("Inter"));
  EXPECT_DOUBLE_EQ(ThemeFontPixelSize(QApplication::font()), 14);
}

TEST_F(AppStyleTest, AnAppliedThemeRestylesOpenWidgetsInPlace) {
  QPushButton button(QStringLiteral("Rescan"));
  button.resize(120, 40);
  QStandardItemModel model(3, 2);
  QTableView table;
  table.setModel(&model);
  button.show();
  table.show();
  const QPushButton* const same_button = &button;

  Apply({{QStringLiteral("FontSizeMedium"), 18.0},
         {QStringLiteral("CornerRadius"), CornerRadius{0, 0, 0, 0}},
         {QStringLiteral("BorderWidth"), QMarginsF(3, 3, 3, 3)},
         {QStringLiteral("DensityRowMinHeight"), 44.8},
         {QStringLiteral("ColorBackgroundToolbar"), QColor(Qt::darkBlue)},
         {QStringLiteral("ColorBorderSubtle"), QColor(Qt::red)}});
  // Qt hands the new application font to the widgets from the event loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(&button, same_button);
  EXPECT_DOUBLE_EQ(ThemeFontPixelSize(button.font()), 18);
  EXPECT_EQ(table.verticalHeader()->defaultSectionSize(), 45);
  EXPECT_EQ(table.rowHeight(0), 45);
  QImage image = Grab(button);
  // Square corners: the border colour reaches into the corner, three pixels wide, around the
  // toolbar colour (lighter when the pointer is over it).
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(2, 20)), QColor(Qt::red));
  const QRgb fill = image.pixel(60, 20);
  EXPECT_TRUE(qRed(fill) == 0 && qGreen(fill) == 0 && qBlue(fill) >= 128) << std::hex << fill;

  // A denser preset and round corners follow at once; rows never get lower than the font needs.
  Apply({{QStringLiteral("CornerRadius"), CornerRadius{12, 12, 12, 12}},
         {QStringLiteral("DensityRowMinHeight"), 1.0}});
  EXPECT_GT(table.rowHeight(0), 10);
  EXPECT_LT(table.rowHeight(0), 45);
  image = Grab(button);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

TEST_F(AppStyleTest, AProgressBarPaintsOnThePaintingThreadAlone) {
  QProgressBar bar;
  bar.setRange(0, 1000);
  bar.setValue(500);
  bar.setTextVisible(false);
  bar.resize(2000, 4);
  QPalette palette = bar.palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::Highlight, Qt::red);
  bar.setPalette(palette);

  // Every thread of the global pool is held: a paint that hands work to the pool waits until the
  // holder gives up (after ten seconds, so that such a paint still ends).
  QThreadPool& pool = *QThreadPool::globalInstance();
  const int threads = pool.maxThreadCount();
  pool.setMaxThreadCount(1);
  QSemaphore release;
  QSemaphore holding;
  std::atomic<bool> gave_up{false};
  pool.start([&release, &holding, &gave_up] {
    holding.release();
    gave_up = !release.tryAcquire(1, 10'000);
  });
  holding.acquire();
  const QImage image = Grab(bar);
  const bool painted_while_held = !gave_up;
  release.release();
  pool.waitForDone();
  pool.setMaxThreadCount(threads);

  EXPECT_TRUE(painted_while_held);
  EXPECT_EQ(QColor(image.pixel(10, 2)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(1500, 0)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(1500, 3)), QColor(Qt::black));
}

}  // namespace
}  // namespace tamsek
