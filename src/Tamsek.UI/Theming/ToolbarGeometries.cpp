#include "Theming/ToolbarGeometries.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <memory>

namespace tamsek {
namespace {

struct Geometry {
  const char* key;
  const char* path;
};

// IconDisk needs even-odd: its circle, centred at 17.9,12 with radius 1.4, lies inside the
// rectangle and so becomes a hole. IconZoom needs non-zero: its inner circle runs against the
// outer one and cancels to a hole, while the handle overlaps the ring in the ring's own direction
// and stays filled there.
constexpr Geometry kGeometries[] = {
    {"IconOpen", "M3,7 H9 L11,9 H21 V18 H3 Z"},
    {"IconDisk", "F0 M3,8 H21 V16 H3 Z M16.5,12 a1.4,1.4 0 1 0 2.8,0 a1.4,1.4 0 1 0 -2.8,0 Z"},
    {"IconRescan",
     "M15.17,5.2 A7.5,7.5 0 1 1 8.83,5.2 L8.2,3.84 L13.09,4.87 L10.73,9.28 L10.1,7.92 A4.5,4.5 0 "
     "1 0 13.9,7.92 Z"},
    {"IconStop", "M7,7 H17 V17 H7 Z"},
    {"IconUp", "M12,4 L18,11 H14 V19 H10 V11 H6 Z"},
    {"IconZoom",
     "F1 M4.5,10.5 a6,6 0 1 0 12,0 a6,6 0 1 0 -12,0 Z M7.5,10.5 a3,3 0 1 1 6,0 a3,3 0 1 1 -6,0 Z "
     "M13.12,14.88 L18.12,19.88 L19.88,18.12 L14.88,13.12 Z"},
    {"IconTree",
     "M4,5 H7 V8 H4 Z M9,5.5 H20 V7.5 H9 Z M8,10 H11 V13 H8 Z M13,10.5 H20 V12.5 H13 Z M8,15 H11 "
     "V18 H8 Z M13,15.5 H20 V17.5 H13 Z"},
    {"IconTreemap", "M4,4 H11 V14 H4 Z M13,4 H20 V9 H13 Z M13,11 H20 V20 H13 Z M4,16 H11 V20 H4 Z"},
    {"IconList",
     "M4,6 H6 V8 H4 Z M8,6 H20 V8 H8 Z M4,11 H6 V13 H4 Z M8,11 H20 V13 H8 Z M4,16 H6 V18 H4 Z "
     "M8,16 "
     "H20 V18 H8 Z"},
};

constexpr int kIconSizes[] = {16, 20, 24, 32, 48};

// The element id of the one path in each document.
const QString& PathId() {
  static const QString id = QStringLiteral("shape");
  return id;
}

// An SVG document holding the path, its fill rule taken from the prefix.
QByteArray SvgDocument(QString path) {
  QString rule = QStringLiteral("evenodd");
  path = path.trimmed();
  // The prefix is no SVG path command, so it must be cut off before the data reaches the d
  // attribute: "F0 M3,8 H21" leaves evenodd and "M3,8 H21".
  if (path.startsWith(u'F') && path.size() > 1 && (path[1] == u'0' || path[1] == u'1')) {
    if (path[1] == u'1') rule = QStringLiteral("nonzero");
    path = path.mid(2).trimmed();
  }
  return QStringLiteral(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
             "viewBox=\"0 0 24 24\"><path id=\"%1\" fill=\"#000000\" fill-rule=\"%2\" "
             "d=\"%3\"/></svg>")
      .arg(PathId(), rule, path.toHtmlEscaped())
      .toUtf8();
}

}  // namespace

const QStringList& ToolbarGeometries::Keys() {
  static const QStringList keys = [] {
    QStringList list;
    for (const Geometry& geometry : kGeometries) list.append(QString::fromLatin1(geometry.key));
    return list;
  }();
  return keys;
}

QString ToolbarGeometries::PathData(const QString& key) {
  for (const Geometry& geometry : kGeometries) {
    if (key == QLatin1String(geometry.key)) return QString::fromLatin1(geometry.path);
  }
  return {};
}

QSvgRenderer* ToolbarGeometries::Renderer(const QString& key) {
  static QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
  if (const auto found = parsed.constFind(key); found != parsed.constEnd()) return found->get();
  const QString path = PathData(key);
  if (path.isEmpty()) return nullptr;
  auto renderer = std::make_shared<QSvgRenderer>(SvgDocument(path));
  // The stored shared pointer keeps the renderer alive after the local one is gone. Unknown keys
  // returned earlier and leave no entry.
  parsed.insert(key, renderer);
  return renderer.get();
}

QRectF ToolbarGeometries::Bounds(const QString& key) {
  QSvgRenderer* renderer = Renderer(key);
  return renderer == nullptr || !renderer->isValid() ? QRectF()
                                                     : renderer->boundsOnElement(PathId());
}

QImage ToolbarGeometries::Render(const QString& key, const QSize& size, const QColor& color) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and the SourceIn step below depends on their alpha.
  image.fill(Qt::transparent);
  QSvgRenderer* renderer = Renderer(key);
  if (renderer == nullptr || !renderer->isValid()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Each axis is scaled separately: at 48 × 48, IconStop's square from 7 to 17 covers pixels 14 to
  // 34.
  renderer->render(&painter, QRectF(QPointF(0, 0), size));
  // The shape is drawn in black; keep its coverage and give it the colour.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), color);
  return image;
}

QIcon ToolbarGeometries::Icon(const QString& key, const QColor& color,
                              const QColor& checked_color) {
  QIcon icon;
  for (const int size : kIconSizes) {
    icon.addPixmap(QPixmap::fromImage(Render(key, QSize(size, size), color)));
    if (checked_color.isValid()) {
      icon.addPixmap(QPixmap::fromImage(Render(key, QSize(size, size), checked_color)),
                     QIcon::Normal, QIcon::On);
    }
  }
  return icon;
}

}  // namespace tamsek
