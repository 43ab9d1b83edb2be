#include "Services/PropertiesViewModel.h"

#include <QRegularExpression>

#include <QLocale>
#include <QStringList>
#include <array>
#include <utility>

#include "Services/PropertiesViewModelEntry.h"
#include "Text/DisplayText.h"
#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

// Shown for a time or attributes the file system did not give.
constexpr char16_t kMissingValue[] = u"\u2014";

struct NamedAttribute {
  FileAttribute attribute;
  const char16_t* name;
};

// In ascending order of value, the order in which the names are written.
constexpr std::array<NamedAttribute, 14> kNamedAttributes = {{
    {FileAttribute::ReadOnly, u"ReadOnly"},
    {FileAttribute::Hidden, u"Hidden"},
    {FileAttribute::System, u"System"},
    {FileAttribute::Archive, u"Archive"},
    {FileAttribute::Device, u"Device"},
    {FileAttribute::Temporary, u"Temporary"},
    {FileAttribute::SparseFile, u"SparseFile"},
    {FileAttribute::ReparsePoint, u"ReparsePoint"},
    {FileAttribute::Compressed, u"Compressed"},
    {FileAttribute::Offline, u"Offline"},
    {FileAttribute::NotContentIndexed, u"NotContentIndexed"},
    {FileAttribute::Encrypted, u"Encrypted"},
    {FileAttribute::IntegrityStream, u"IntegrityStream"},
    {FileAttribute::NoScrubData, u"NoScrubData"},
}};

// Every named bit; Directory and Normal are named too but never written.
constexpr uint32_t NamedBits() {
  uint32_t bits = 0;
  for (const NamedAttribute& named : kNamedAttributes) bits |= Bit(named.attribute);
  return bits;
}

QString WholeNumber(int64_t value) { return QLocale().toString(static_cast<qlonglong>(value)); }

}  // namespace

PropertiesViewModel::PropertiesViewModel(std::string name, std::string full_path,
                                         int64_t size_bytes, bool is_directory,
                                         std::optional<int64_t> item_count,
                                         std::optional<QDateTime> last_modified,
                                         std::optional<uint32_t> attributes)
    : name_(std::move(name)),
      full_path_(std::move(full_path)),
      size_bytes_(size_bytes),
      is_directory_(is_directory),
      item_count_(item_count),
      last_modified_(std::move(last_modified)),
      attributes_(attributes) {}

PropertiesViewModel PropertiesViewModel::FromItem(const ISelectableItem& item) {
  std::string full_path = item.FullPath();
  const bool is_directory = item.IsDirectory();
  std::optional<QDateTime> last_modified;
  std::optional<uint32_t> attributes;
  if (auto facts = ReadPropertiesEntry(full_path, is_directory)) {
    last_modified = std::move(facts->LastModified);
    attributes = facts->Attributes;
  }
  return PropertiesViewModel(std::string(item.Name()), std::move(full_path), item.SizeBytes(),
                             is_directory, item.ItemCount(), std::move(last_modified), attributes);
}

QString PropertiesViewModel::DisplayName() const { return DisplayText(name_); }

QString PropertiesViewModel::DisplayFullPath() const { return DisplayText(full_path_); }

QString PropertiesViewModel::KindLabel() const {
  return is_directory_ ? QStringLiteral("Folder") : QStringLiteral("File");
}

QString PropertiesViewModel::SizeFormatted() const {
  return QString::fromStdString(ByteFormatter::Format(size_bytes_)) + QStringLiteral(" (") +
         WholeNumber(size_bytes_) + QStringLiteral(" bytes)");
}

QString PropertiesViewModel::ItemCountFormatted() const {
  if (!item_count_) return {};
  return WholeNumber(*item_count_) + QStringLiteral(" items");
}

QString PropertiesViewModel::LastModifiedFormatted() const {
  if (!last_modified_) return QString::fromUtf16(kMissingValue);
  // The culture's short date and short time; some cultures' short time carries seconds, which
  // this text leaves out.
  const QLocale locale;
  QString time_format = locale.timeFormat(QLocale::ShortFormat);
  static const QRegularExpression seconds(QStringLiteral("[:.]ss?|ss?[:.]?"));
  time_format.remove(seconds);
  const QDateTime local = last_modified_->toLocalTime();
  return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(local.time(), time_format.trimmed());
}

QString PropertiesViewModel::AttributesFormatted() const {
  if (!attributes_) return QString::fromUtf16(kMissingValue);
  const uint32_t remaining =
      *attributes_ & ~(Bit(FileAttribute::Directory) | Bit(FileAttribute::Normal));
  if (remaining == 0) return QString::fromUtf16(kMissingValue);
  if ((remaining & ~NamedBits()) != 0) return QString::number(remaining);
  QStringList names;
  for (const NamedAttribute& named : kNamedAttributes) {
    if ((remaining & Bit(named.attribute)) != 0) names.append(QString::fromUtf16(named.name));
  }
  return names.join(u", ");
}

}  // namespace tamsek
