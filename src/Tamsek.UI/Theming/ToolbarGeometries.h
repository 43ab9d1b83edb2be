#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QSvgRenderer;

namespace tamsek {

// The toolbar's nine shapes, each on a 24 × 24 unit grid, kept as path data in the path mini-
// language (SVG path syntax; a leading "F0" selects the even-odd fill rule, "F1" non-zero, and
// even-odd holds without either) and parsed on first use. UI thread only.
class ToolbarGeometries {
 public:
  static constexpr double kGridSize = 24;

  // IconOpen, IconDisk, IconRescan, IconStop, IconUp, IconZoom, IconTree, IconTreemap, IconList.
  static const QStringList& Keys();
  // The path data of a key; empty for an unknown key.
  static QString PathData(const QString& key);

  // The parsed shape, made the first time it is asked for; null for an unknown key. Owned here.
  static QSvgRenderer* Renderer(const QString& key);
  // Where the shape lies on its grid; empty for an unknown key.
  static QRectF Bounds(const QString& key);

  // The shape filled with `color` on a transparent image of `size` (the grid scaled to it).
  static QImage Render(const QString& key, const QSize& size, const QColor& color);
  // The shape as an icon in `color`, drawn at the usual toolbar sizes; in `checked_color` for a
  // button that is on, when that colour is given.
  static QIcon Icon(const QString& key, const QColor& color, const QColor& checked_color = {});
};

}  // namespace tamsek
