// The window's look under each theme: the toolbar's toggles, the list's rows and the progress
// bar, read from what the window paints.
#include <QAbstractButton>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QProgressBar>
#include <QTableView>
#include <algorithm>
#include <cmath>

#include "MainWindow/MainWindowFixture.h"
#include "Theming/ThemeManager.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::MainWindowTest;

double Luminance(QRgb rgb) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class LookTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteSettings(
        R"({"TreePaneVisible": true, "ListPaneVisible": true, "FreeSpaceVisible": true})");
    QStringList files;
    for (int i = 0; i < 8; ++i) files.append(QStringLiteral("file-%1.bin=%2").arg(i).arg(100 * i));
    Start({MakeFolder(QStringLiteral("scan"), files)});
  }

  void Apply(const QString& theme) {
    QString error;
    ASSERT_TRUE(app_->ThemeManager()->TryApplyTheme(theme, &error)) << error.toStdString();
    Settle();
  }

  QAbstractButton& ButtonWithTip(const QString& tip) const {
    for (QAbstractButton* button : Window().findChildren<QAbstractButton*>()) {
      if (button->toolTip() == tip) return *button;
    }
    ADD_FAILURE() << tip.toStdString();
    return *Window().findChildren<QAbstractButton*>().first();
  }
};

struct ThemeInk {
  const char* theme;
  QRgb accent;
  QRgb ink;
};

// A checked toggle is filled with the accent and draws its content in the theme's text or
// background colour where that reads at 4.5:1, else in black.
TEST_F(LookTest, CheckedTogglesReadOnTheirFillInEveryBuiltInTheme) {
  const ThemeInk themes[] = {{"Dark", 0xFF63106F, 0xFFDDDDDD},
                             {"Light", 0xFF63106F, 0xFFF0F0F0},
                             {"SolarizedDark", 0xFF268BD2, 0xFF000000},
                             {"SolarizedLight", 0xFF268BD2, 0xFF000000}};
  const QString toggles[] = {QStringLiteral("Toggle tree pane"),
                             QStringLiteral("Toggle treemap pane"),
                             QStringLiteral("Toggle list pane"),
                             QStringLiteral("Show free disk space in the treemap (drive scans)")};
  for (const ThemeInk& theme : themes) {
    SCOPED_TRACE(theme.theme);
    Apply(QString::fromLatin1(theme.theme));
    for (const QString& tip : toggles) {
      SCOPED_TRACE(tip.toStdString());
      QAbstractButton& toggle = ButtonWithTip(tip);
      ASSERT_TRUE(toggle.isChecked());
      const QImage image = toggle.grab().toImage();
      const QRgb fill = image.pixel(3, image.height() / 2);
      // The content's ink: the pixel that stands out most from the fill.
      QRgb ink = fill;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (Contrast(image.pixel(x, y), fill) > Contrast(ink, fill)) ink = image.pixel(x, y);
        }
      }
      EXPECT_EQ(QColor(fill).name(), QColor(theme.accent).name());
      EXPECT_EQ(QColor(ink).name(), QColor(theme.ink).name());
      EXPECT_GE(Contrast(ink, fill), 4.5);
    }
    QWidget& toolbar = *ButtonWithTip(toggles[0]).parentWidget();
    EXPECT_TRUE(toolbar.grab().save(QString::fromUtf8(TAMSEK_SCREENSHOT_DIR) +
                                    QStringLiteral("/toolbar-") + QString::fromLatin1(theme.theme) +
                                    QStringLiteral(".png")));
  }
}

// Rows are at least the density's height and never lower than their text.
TEST_F(LookTest, ListRowsGrowWithTheirText) {
  QTableView& list = *MainWindow::FindElements(Window()).list;
  const auto row_heights = [&list] {
    std::vector<int> heights;
    for (int row = 0; row < list.model()->rowCount(); ++row) heights.push_back(list.rowHeight(row));
    return heights;
  };
  ASSERT_EQ(list.model()->rowCount(), 8);
  EXPECT_EQ(row_heights(), std::vector<int>(8, 32));

  QFile dark(QStringLiteral(":/Tamsek.UI.Styles.Dark.axaml"));
  ASSERT_TRUE(dark.open(QIODevice::ReadOnly));
  QByteArray big = dark.readAll();
  const QByteArray medium = R"(<x:Double x:Key="FontSizeMedium">14</x:Double>)";
  ASSERT_TRUE(big.contains(medium));
  big.replace(medium, R"(<x:Double x:Key="FontSizeMedium">28</x:Double>)");
  const QString source = home_.filePath(QStringLiteral("Big.axaml"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(big);
  file.close();
  QString name;
  QString error;
  ASSERT_TRUE(app_->ThemeManager()->TryImportTheme(source, &name, &error)) << error.toStdString();
  Apply(name);

  const int text = list.fontMetrics().height();
  ASSERT_GE(text, 33) << "the imported font size did not reach the list";
  const int height = list.rowHeight(0);
  EXPECT_GE(height, text);
  EXPECT_EQ(row_heights(), std::vector<int>(8, height));
  for (int row = 1; row < 8; ++row) {
    EXPECT_EQ(list.rowViewportPosition(row), list.rowViewportPosition(row - 1) + height);
  }
  Screenshot(QStringLiteral("list-28px"));
}

// The bar's done part is the theme's accent as it is, and follows a theme change.
TEST_F(LookTest, ProgressBarIsDrawnInTheAccent) {
  auto* bar = Window().findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  bar->setVisible(true);
  bar->setValue(bar->maximum() / 2);
  Settle();
  const auto drawn = [bar] {
    const QImage image = bar->grab().toImage();
    return QColor(image.pixel(image.width() / 4, image.height() / 2)).name();
  };
  EXPECT_EQ(drawn(), QStringLiteral("#63106f"));
  Apply(QStringLiteral("SolarizedDark"));
  EXPECT_EQ(drawn(), QStringLiteral("#268bd2"));
}

}  // namespace
}  // namespace tamsek
