#include "Theming/ThemePalette.h"

#include <QColor>
#include <QString>

#include "Theming/ThemeKeys.h"

namespace tamsek {
namespace {

// Values are 0xAARRGGBB. The tables below fill the fields by position, so a reordered field needs
// both tables reordered too.
struct PaletteColors {
  QRgb window, panel, toolbar, text, muted, border, accent, accent_light, accent_dark;
};

// The built-in Dark and Light themes' values of the keys read below.
constexpr PaletteColors kDarkFallback{0xFF1A1A1A, 0xFF252525, 0xFF1E1E1E, 0xFFDDDDDD, 0xFF888888,
                                      0xFF333333, 0xFF63106F, 0xFFA170A9, 0xFF4F0D59};
constexpr PaletteColors kLightFallback{0xFFF0F0F0, 0xFFFAFAFA, 0xFFE6E6E6, 0xFF262626, 0xFF757575,
                                       0xFFD0D0D0, 0xFF63106F, 0xFFA170A9, 0xFF4F0D59};

QColor ColorOr(const ThemeResources& resources, const QString& key, QRgb fallback) {
  return resources.Get<QColor>(key).value_or(QColor::fromRgba(fallback));
}

}  // namespace

QPalette ThemePalette(const ThemeResources& resources) {
  const bool light = resources.RequestedVariant() == ThemeVariant::Light;
  const PaletteColors& fallback = light ? kLightFallback : kDarkFallback;
  const QColor window = ColorOr(resources, ThemeKeys::kColorBackgroundPrimary, fallback.window);
  const QColor panel = ColorOr(resources, ThemeKeys::kColorBackgroundPanel, fallback.panel);
  const QColor button = ColorOr(resources, ThemeKeys::kColorBackgroundToolbar, fallback.toolbar);
  const QColor text = ColorOr(resources, ThemeKeys::kColorTextPrimary, fallback.text);
  const QColor muted = ColorOr(resources, ThemeKeys::kColorTextMuted, fallback.muted);
  const QColor border = ColorOr(resources, ThemeKeys::kColorBorderSubtle, fallback.border);
  const QColor accent = ColorOr(resources, ThemeKeys::kSystemAccentColor, fallback.accent);
  // Links must stand out from the background: a lighter accent on dark, a darker one on light.
  const QColor link =
      light ? ColorOr(resources, ThemeKeys::kSystemAccentColorDark1, fallback.accent_dark)
            : ColorOr(resources, ThemeKeys::kSystemAccentColorLight2, fallback.accent_light);

  // Starting from the button and window colours gives Fusion's bevel shades (light, mid, dark,
  // shadow) that suit them.
  QPalette palette(button, window);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, panel);
  palette.setColor(QPalette::AlternateBase, light ? panel.darker(104) : panel.lighter(112));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, light ? QColor(Qt::black) : QColor(Qt::white));
  palette.setColor(QPalette::Mid, border);
  palette.setColor(QPalette::Highlight, accent);
  palette.setColor(QPalette::HighlightedText, QColor(Qt::white));
  palette.setColor(QPalette::Link, link);
  palette.setColor(QPalette::LinkVisited, link);
  palette.setColor(QPalette::ToolTipBase, panel);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, muted);
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, muted);
  }
  palette.setColor(QPalette::Disabled, QPalette::Highlight, border);
  return palette;
}

}  // namespace tamsek
