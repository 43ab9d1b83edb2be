#include "Services/PropertiesViewModelEntry.h"

namespace tamsek {

std::optional<PropertiesEntryFacts> ReadPropertiesEntry(const std::string& path,
                                                        bool as_directory) {
  const std::optional<EntryAttributes> entry = ReadEntryAttributes(path, as_directory);
  if (!entry) return std::nullopt;
  const QDateTime local =
      QDateTime::fromMSecsSinceEpoch(entry->LastWriteMsecsUtc, Qt::UTC).toLocalTime();
  return PropertiesEntryFacts{local.toOffsetFromUtc(local.offsetFromUtc()), entry->Attributes};
}

}  // namespace tamsek
