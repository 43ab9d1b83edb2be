/*
 * Maps density presets to scale factors and to and from their stored text. Writing and parsing are
 * inverses, so even a number outside the three survives a round trip.
 */
#include "Theming/DensityPreset.h"

namespace tamsek {

double Scale(DensityPreset preset) {
  switch (preset) {
    case DensityPreset::Compact:
      return 0.6;
    case DensityPreset::Spacious:
      return 1.4;
    case DensityPreset::Comfortable:
      break;
  }
  // Comfortable and numbers outside the three end here.
  return 1.0;
}

QString DensityPresetName(DensityPreset preset) {
  switch (preset) {
    case DensityPreset::Compact:
      return QStringLiteral("Compact");
    case DensityPreset::Comfortable:
      return QStringLiteral("Comfortable");
    case DensityPreset::Spacious:
      return QStringLiteral("Spacious");
  }
  return QString::number(static_cast<int32_t>(preset));
}

DensityPreset ParseDensityPreset(const std::optional<QString>& text) {
  if (!text) return DensityPreset::Comfortable;
  const QString trimmed = text->trimmed();
  for (const DensityPreset preset : kDensityPresets) {
    if (trimmed.compare(DensityPresetName(preset), Qt::CaseInsensitive) == 0) return preset;
  }
  // Only text that is no preset name gets this far: "7" becomes preset 7, while "1.5" or a number
  // too large for int clears ok.
  bool ok = false;
  const int number = trimmed.toInt(&ok, 10);
  return ok ? static_cast<DensityPreset>(number) : DensityPreset::Comfortable;
}

}  // namespace tamsek
