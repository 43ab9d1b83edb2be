#include "DialogTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>

#include "Theming/ThemeKeys.h"

namespace tamsek::testing {
namespace {

QColor Color(const ThemeResources& resources, const QString& key) {
  return resources.Get<QColor>(key).value_or(Qt::magenta);
}

}  // namespace

void DialogTest::SetUp() {
  EnglishLocaleTest::SetUp();
  user_themes_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(user_themes_->isValid());
  manager_ = std::make_unique<ThemeManager>(resources_, user_themes_->path());
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  ApplyLook();
  owner_ = std::make_unique<QWidget>();
  owner_->setWindowTitle(QStringLiteral("Owner"));
  owner_->setGeometry(40, 40, 720, 520);  // inside the 800 by 600 offscreen screen
  owner_->show();
}

void DialogTest::TearDown() {
  owner_.reset();
  manager_.reset();
  user_themes_.reset();
}

void DialogTest::ApplyTheme(const QString& name) {
  QString error;
  ASSERT_TRUE(manager_->TryApplyTheme(name, &error)) << error.toStdString();
  ApplyLook();
}

void DialogTest::ApplyDensity(DensityPreset density) {
  manager_->SetDensity(density);
  QString error;
  ASSERT_TRUE(manager_->TryApplyTheme(manager_->CurrentThemeName().isEmpty()
                                          ? QStringLiteral("Dark")
                                          : manager_->CurrentThemeName(),
                                      &error))
      << error.toStdString();
}

// A plain palette and font from the theme keys, standing in for the program's own look.
void DialogTest::ApplyLook() {
  QPalette palette;
  const QColor background = Color(resources_, ThemeKeys::kColorBackgroundPrimary);
  const QColor panel = Color(resources_, ThemeKeys::kColorBackgroundPanel);
  const QColor text = Color(resources_, ThemeKeys::kColorTextPrimary);
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Base, panel);
  palette.setColor(QPalette::AlternateBase, background);
  palette.setColor(QPalette::Button, Color(resources_, ThemeKeys::kColorBackgroundToolbar));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, text);
  }
  palette.setColor(QPalette::Highlight, Color(resources_, ThemeKeys::kColorAccent));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::PlaceholderText, Color(resources_, ThemeKeys::kColorTextMuted));
  QApplication::setPalette(palette);
  QFont font(QStringLiteral("Inter"));
  font.setPixelSize(14);
  QApplication::setFont(font);
}

void DialogTest::SavePicture(QWidget& dialog, const QString& name) {
  const QString folder = QString::fromUtf8(TAMSEK_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  QApplication::processEvents();
  ASSERT_TRUE(dialog.grab().save(folder + u'/' + name + QStringLiteral(".png")));
}

void DialogTest::PressKey(QDialog& dialog, Qt::Key key) {
  QWidget* target = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
  QTest::keyClick(target, key);
}

}  // namespace tamsek::testing
