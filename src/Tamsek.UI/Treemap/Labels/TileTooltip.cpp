#include "Treemap/Labels/TileTooltip.h"

#include <QLocale>
#include <vector>

#include "Text/DisplayText.h"
#include "model/DirectoryNode.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

const QString kSmallerItems = QStringLiteral(" smaller items \u00B7 ");
const QString kFreeSpacePrefix = QStringLiteral("Free space \u2014 ");
const QString kOf = QStringLiteral(" of ");
const QString kDot = QStringLiteral(" \u00B7 ");
const QString kItems = QStringLiteral(" items");
const QString kOneItem = QStringLiteral("1 item");

QString SizeText(int64_t bytes) { return QString::fromStdString(ByteFormatter::Format(bytes)); }

}  // namespace

QString TooltipFor(const TreemapTile& tile, std::optional<int64_t> drive_total_bytes) {
  switch (tile.Kind) {
    case TileKind::Aggregation:
      return QLocale().toString(tile.AggregatedItemCount) + kSmallerItems +
             SizeText(tile.SizeBytes);
    case TileKind::FreeSpace: {
      QString text = kFreeSpacePrefix + SizeText(tile.SizeBytes);
      if (drive_total_bytes) text += kOf + SizeText(*drive_total_bytes);
      return text;
    }
    case TileKind::Directory:
    case TileKind::File:
      break;
  }
  return BuildPathFromRoot(tile) + u'\n' + SizeText(tile.SizeBytes) + kDot + ItemCountSuffix(tile);
}

QString BuildPathFromRoot(const TreemapTile& tile) {
  if (tile.Kind != TileKind::Directory || tile.Node == nullptr) return tile.Name;
  std::vector<const DirectoryNode*> chain;
  for (const DirectoryNode* node = tile.Node; node->Parent() != nullptr; node = node->Parent()) {
    chain.push_back(node);
  }
  QString path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += u'/';
    path += DisplayText((*it)->Name());
  }
  return path;
}

QString ItemCountSuffix(const TreemapTile& tile) {
  if (tile.Kind != TileKind::Directory || tile.Node == nullptr) return kOneItem;
  return QLocale().toString(static_cast<qlonglong>(tile.Node->TotalItems())) + kItems;
}

}  // namespace tamsek
