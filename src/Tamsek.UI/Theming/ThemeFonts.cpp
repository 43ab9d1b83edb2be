/*
 * Converts between theme sizes in pixels and the points a QFont is given, using one ratio both
 * ways: 14 becomes 10.5 points and reads back as 14.
 */
#include "Theming/ThemeFonts.h"

#include <QGuiApplication>

namespace tamsek {
namespace {

// Points per device-independent pixel: a point is 1/72 inch, such a pixel 1/96 inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;

}  // namespace

QFont ThemeFont(const ThemeResources& resources, const QString& family_key, const QString& size_key,
                double fallback_size) {
  QFont font = QGuiApplication::font();
  if (const auto family = resources.Get<FontFamily>(family_key)) {
    const QStringList names = family->FamilyNames();
    if (!names.isEmpty()) font.setFamilies(names);
  }
  // The application's default font may be bold, italic or stretched; these resets keep that out of
  // themed text.
  font.setStyle(QFont::StyleNormal);
  font.setWeight(QFont::Normal);
  font.setStretch(QFont::Unstretched);
  const std::optional<double> size = resources.Get<double>(size_key);
  // Zero and negative sizes take the fallback.
  font.setPointSizeF((size && *size > 0 ? *size : fallback_size) * kPointsPerPixel);
  return font;
}

double ThemeFontPixelSize(const QFont& font) { return font.pointSizeF() / kPointsPerPixel; }

}  // namespace tamsek
