// Times restyling open widgets after a theme change, two ways, and prints one line per way:
//   way=NAME widgets=N restyle_median_ms=T paint_median_ms=P
// "per-widget": the application style (AppStyle) reads the resources again, sets the palette and
// the font and tells each widget its style changed; "style-sheet": an application style sheet
// generated from the same resources replaces the previous one. Each run alternates between two
// themes, so every run is a real change, and then paints the whole window (the cost a style sheet
// keeps adding to every later paint).
//   tamsek_style_bench [--runs N]
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Controls/AppStyle.h"
#include "Theming/ApplicationResources.h"
#include "Theming/BaseStyles.h"
#include "Theming/ThemeFonts.h"

namespace {

using tamsek::ThemeDictionary;

// The two looks the runs switch between: the start-up theme and a larger, denser one.
ThemeDictionary OtherLook() {
  return {{QStringLiteral("FontSizeMedium"), 16.0},
          {QStringLiteral("CornerRadius"), tamsek::CornerRadius{8, 8, 8, 8}},
          {QStringLiteral("BorderWidth"), QMarginsF(2, 2, 2, 2)},
          {QStringLiteral("DensityRowMinHeight"), 19.2},
          {QStringLiteral("ColorBackgroundToolbar"), QColor(0x22, 0x33, 0x44)}};
}

// What a generated sheet must say to give the same looks.
QString StyleSheet(const tamsek::ThemeResources& resources) {
  const tamsek::BaseStyles styles = tamsek::BaseStyles::Read(resources);
  const QColor button = resources.Get<QColor>(QStringLiteral("ColorBackgroundToolbar"))
                            .value_or(QColor(0x1e, 0x1e, 0x1e));
  const QColor border =
      resources.Get<QColor>(QStringLiteral("ColorBorderSubtle")).value_or(QColor(0x33, 0x33, 0x33));
  return QStringLiteral(
             "QWidget { font-family: \"%1\"; font-size: %2px; }"
             "QPushButton { border: %3px solid %4; border-radius: %5px; background: %6;"
             " padding: 4px 10px; }"
             "QTableView::item { min-height: %7px; }")
      .arg(styles.WindowFont.family())
      .arg(tamsek::ThemeFontPixelSize(styles.WindowFont))
      .arg(styles.ButtonBorderWidth)
      .arg(border.name(), QString::number(styles.ButtonCornerRadius), button.name())
      .arg(styles.RowMinHeight);
}

// A window like the main one, a little busier: buttons, labels, check boxes, a tree and a list.
std::unique_ptr<QWidget> MakeWindow(QStandardItemModel& model) {
  auto window = std::make_unique<QWidget>();
  auto* grid = new QGridLayout(window.get());
  for (int i = 0; i < 60; ++i) {
    grid->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i)), i / 10, i % 10);
    grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(i)), 6 + i / 10, i % 10);
    grid->addWidget(new QCheckBox(QStringLiteral("Check %1").arg(i)), 12 + i / 10, i % 10);
  }
  auto* tree = new QTreeView;
  tree->setModel(&model);
  auto* table = new QTableView;
  table->setModel(&model);
  grid->addWidget(tree, 18, 0, 1, 5);
  grid->addWidget(table, 18, 5, 1, 5);
  window->resize(1600, 1000);
  window->show();
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QApplication app(argc, argv);
  int runs = 21;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") runs = std::max(3, std::atoi(argv[i + 1]));
  }
  tamsek::ThemeResources& resources = tamsek::ApplicationResources();
  tamsek::AppStyle* style = tamsek::AppStyle::Install(resources);
  QStandardItemModel model(2000, 4);
  for (int row = 0; row < 2000; ++row) {
    for (int column = 0; column < 4; ++column) {
      model.setItem(row, column,
                    new QStandardItem(QStringLiteral("Item %1.%2").arg(row).arg(column)));
    }
  }
  const std::unique_ptr<QWidget> window = MakeWindow(model);
  QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
  const auto widgets = QApplication::allWidgets().size();

  // Switches the look; `restyle` carries it to the widgets.
  auto measure = [&](const char* way, auto restyle) {
    std::vector<double> restyles;
    std::vector<double> paints;
    for (int run = 0; run < runs + 2; ++run) {
      {
        const tamsek::ThemeResources::ChangeBatch batch(resources);
        if (resources.MergedDictionaries().size() > 1) {
          resources.RemoveMergedDictionary(1);
        } else {
          resources.AppendMergedDictionary(std::make_shared<const ThemeDictionary>(OtherLook()));
        }
        QElapsedTimer timer;
        timer.start();
        restyle();
        // Font and style changes reach the widgets from the event loop.
        QCoreApplication::processEvents();
        if (run >= 2) restyles.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      }
      QElapsedTimer timer;
      timer.start();
      window->render(&image);
      if (run >= 2) paints.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("way=%s widgets=%lld restyle_median_ms=%.2f paint_median_ms=%.2f\n", way,
                static_cast<long long>(widgets), tamsek::bench::Median(restyles),
                tamsek::bench::Median(paints));
    std::fflush(stdout);
  };
  // The batch holds the style's own reaction back; each way restyles explicitly.
  QObject::disconnect(&resources, &tamsek::ThemeResources::Changed, style, nullptr);
  measure("per-widget", [&] { style->Apply(); });
  measure("style-sheet", [&] { app.setStyleSheet(StyleSheet(resources)); });
  return 0;
}
