#include "Theming/ThemeManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "Storage/SmallFile.h"
#include "Text/OrdinalIgnoreCase.h"
#include "Theming/EntityBudget.h"
#include "Theming/ThemeDictionaryParser.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeXml.h"
#include "platform/FileNames.h"

// The theme files are resources of a static library, which nothing else references; they are
// registered by hand. Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterThemeResources() { Q_INIT_RESOURCE(Themes); }

namespace tamsek {
namespace {

constexpr QStringView kThemeNotFound = u"Theme '%1' was not found.";
constexpr QStringView kCouldNotLoad = u"Couldn't load theme '%1': %2";
constexpr QStringView kResourceMissing = u"Embedded theme resource '%1' is missing.";
constexpr QStringView kCouldNotRead = u"Couldn't read '%1': %2";
constexpr QStringView kNotValidTheme = u"Not a valid Tamsek theme: %1";
constexpr QStringView kCouldNotCopy = u"Couldn't copy the theme into '%1': %2";
constexpr QStringView kNoName =
    u"'%1' has no name before its extension, and a theme is named after its file.";

constexpr QStringView kThemeExtension = u".axaml";
constexpr QStringView kResourceRoot = u":/";

// The static runs the registration once; code that looks under ":/" calls this first, or the theme
// files would not be found.
void EnsureThemeResources() {
  [[maybe_unused]] static const bool registered = (RegisterThemeResources(), true);
}

// The trimmed text of the root's first String child keyed DisplayName, when the whole text is
// well-formed XML and that text is not empty. The theme grammar is not checked here, so a file
// the parser would refuse is still listed under its own name.
std::optional<QString> ReadExplicitDisplayName(const QString& text) {
  if (EntityBudget::IsExceeded(text)) return std::nullopt;
  QXmlStreamReader reader(text);
  if (!reader.readNextStartElement()) return std::nullopt;
  std::optional<QString> display_name;
  while (reader.readNextStartElement()) {
    if (!display_name && reader.name() == u"String" &&
        ThemeXml::Key(reader.attributes()) == ThemeKeys::kDisplayName) {
      display_name = ThemeXml::ReadTextContent(reader).trimmed();
    } else {
      reader.skipCurrentElement();
    }
  }
  if (!ThemeXml::ReadToEnd(reader) || !display_name || display_name->isEmpty()) {
    return std::nullopt;
  }
  return display_name;
}

QFileInfoList UserThemeFiles(const QString& directory) {
  const QDir dir(directory);
  if (!dir.exists()) return {};
  // QDir::Files lists regular files (and links to them) only, hidden ones included.
  // File names are matched as the platform compares them.
  const QDir::Filters name_case =
      FileNamesAreCaseSensitive() ? QDir::CaseSensitive : QDir::NoFilter;
  QFileInfoList files = dir.entryInfoList({QStringLiteral("*.axaml")},
                                          QDir::Files | QDir::Hidden | name_case, QDir::NoSort);
  // No theme is this big: such a file is left out rather than read at every listing.
  files.removeIf(
      [](const QFileInfo& file) { return file.size() > ThemeManager::kMaxThemeFileBytes; });
  std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    const int order = CompareOrdinalIgnoreCase(a.absoluteFilePath(), b.absoluteFilePath());
    return order != 0 ? order < 0 : a.absoluteFilePath() < b.absoluteFilePath();
  });
  return files;
}

}  // namespace

// Loads nothing: the name is Dark from the start, but a dictionary is installed only by the first
// successful TryApplyTheme.
ThemeManager::ThemeManager(ThemeResources& resources, QString user_themes_directory)
    : resources_(resources),
      user_themes_directory_(std::move(user_themes_directory)),
      current_theme_name_(QStringLiteral("Dark")) {}

const QStringList& ThemeManager::DensityKeys() {
  static const QStringList keys = {
      ThemeKeys::kDensityPadding,
      ThemeKeys::kDensityPaddingButton,
      ThemeKeys::kDensityPaddingButtonSmall,
      ThemeKeys::kDensityPaddingDialogButton,
      ThemeKeys::kDensityRowMinHeight,
  };
  return keys;
}

QStringList ThemeManager::BundledThemeResourceNames() {
  EnsureThemeResources();
  QStringList names;
  for (const QString& name : QDir(kResourceRoot.toString()).entryList(QDir::Files)) {
    // The ".Styles." test guarantees a dot before the theme's name, which EnumerateThemes relies
    // on when it cuts the name out.
    if (name.size() > 5 && name.endsWith(kThemeExtension, Qt::CaseInsensitive) &&
        name.contains(u".Styles.")) {
      names.append(name);
    }
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int order = CompareOrdinalIgnoreCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

// Turns running out of memory into an ordinary error, so callers have one kind of failure to
// handle.
std::optional<QString> ThemeManager::ReadThemeText(const ThemeInfo& theme, QString* error) {
  try {
    return ReadThemeTextOrThrow(theme, error);
  } catch (const std::bad_alloc&) {
    *error = ThemeXml::kOutOfMemory.toString();
    return std::nullopt;
  }
}

std::optional<QString> ThemeManager::ReadThemeTextOrThrow(const ThemeInfo& theme, QString* error) {
  if (theme.IsBundled) {
    EnsureThemeResources();
    const QString resource_name = theme.BundledResourceName.value_or(QString());
    QFile resource(kResourceRoot.toString() + resource_name);
    if (resource_name.isEmpty() || !resource.open(QIODevice::ReadOnly)) {
      *error = kResourceMissing.toString().arg(resource_name);
      return std::nullopt;
    }
    return ThemeXml::DecodeText(resource.readAll());
  }
  const std::optional<QByteArray> bytes =
      SmallFile::Read(theme.FilePath.value_or(QString()), kMaxThemeFileBytes, error);
  if (!bytes) return std::nullopt;
  return ThemeXml::DecodeText(*bytes);
}

// A theme that cannot be read is returned unchanged, so it stays in the list and its error appears
// when it is applied.
ThemeInfo ThemeManager::WithDisplayName(ThemeInfo theme) {
  QString ignored;
  if (const std::optional<QString> text = ReadThemeText(theme, &ignored)) {
    try {
      if (std::optional<QString> display_name = ReadExplicitDisplayName(*text)) {
        theme.ExplicitDisplayName = std::move(display_name);
      }
    } catch (const std::bad_alloc&) {
      // Listed under its name alone, like any file whose display name cannot be read.
    }
  }
  return theme;
}

// Built-in themes come first, then the user's. Names are compared without case, and a user theme
// takes the place of a built-in one with the same name.
QList<ThemeInfo> ThemeManager::EnumerateThemes() const {
  QList<ThemeInfo> themes;
  QHash<QString, qsizetype> index_by_name;  // OrdinalIgnoreCaseKey of a name -> its position
  const auto add = [&](ThemeInfo theme, bool replace) {
    const QString key = OrdinalIgnoreCaseKey(theme.Name);
    const auto found = index_by_name.constFind(key);
    if (found == index_by_name.constEnd()) {
      // The size before the append is the position the theme is about to get.
      index_by_name.insert(key, themes.size());
      themes.append(WithDisplayName(std::move(theme)));
    } else if (replace) {
      // Replaced where it stands, so a user's "dark" keeps the built-in Dark's place in the list
      // and the stored positions remain right.
      themes[found.value()] = WithDisplayName(std::move(theme));
    }
  };
  for (const QString& resource_name : BundledThemeResourceNames()) {
    const QString stem = resource_name.chopped(kThemeExtension.size());
    ThemeInfo theme;
    // The part after the last dot: "App.Styles.SolarizedDark.axaml" gives "SolarizedDark".
    theme.Name = stem.mid(stem.lastIndexOf(u'.') + 1);
    theme.IsBundled = true;
    theme.BundledResourceName = resource_name;
    add(std::move(theme), /*replace=*/false);
  }
  for (const QFileInfo& file : UserThemeFiles(user_themes_directory_)) {
    ThemeInfo theme;
    // Cuts only the last extension: "my.theme.axaml" is named "my.theme".
    theme.Name = file.completeBaseName();
    theme.FilePath = file.absoluteFilePath();
    add(std::move(theme), /*replace=*/true);
  }
  return themes;
}

bool ThemeManager::TryApplyTheme(const QString& name, QString* error) {
  *error = QString();
  // Read anew on each call, so a file added or imported since the last one is found.
  const QList<ThemeInfo> themes = EnumerateThemes();
  const auto theme = std::find_if(themes.cbegin(), themes.cend(), [&name](const ThemeInfo& t) {
    return CompareOrdinalIgnoreCase(t.Name, name) == 0;
  });
  if (theme == themes.cend()) {
    *error = kThemeNotFound.toString().arg(name);
    return false;
  }
  // Filled by whichever of the two steps fails; parsing is not tried when there is no text.
  QString failure;
  const std::optional<QString> text = ReadThemeText(*theme, &failure);
  std::optional<ThemeDictionary> dictionary =
      text ? ThemeDictionaryParser::Parse(*text, &failure) : std::nullopt;
  if (!dictionary) {
    *error = kCouldNotLoad.toString().arg(theme->Name, failure);
    return false;
  }
  // Done while the dictionary can still be changed, as Swap takes it as const. Scaling starts from
  // freshly parsed values, so factors never build up: going from Spacious to Compact, a row height
  // of 32 becomes 19.2, not 44.8 times 0.6.
  ApplyDensityScale(*dictionary);
  // Lives until the function returns, so the batch spans both the new dictionary and the variant,
  // and the name is already the new one when it ends.
  const ThemeResources::ChangeBatch batch(resources_);
  Swap(std::make_shared<const ThemeDictionary>(std::move(*dictionary)));
  // The listed spelling is kept, not the caller's: asking for "dark" records "Dark".
  current_theme_name_ = theme->Name;
  ApplyVariant(*current_theme_dictionary_);
  return true;
}

void ThemeManager::ApplyDensityScale(ThemeDictionary& dictionary) const {
  const double scale = Scale(density_);
  if (scale != 1.0) {
    for (const QString& key : DensityKeys()) {
      const auto found = dictionary.find(key);
      if (found == dictionary.end()) continue;
      if (auto* thickness = std::get_if<QMarginsF>(&found.value())) {
        *thickness *= scale;
      } else if (auto* number = std::get_if<double>(&found.value())) {
        *number *= scale;
      }
    }
  }
  const auto row_height = dictionary.constFind(ThemeKeys::kDensityRowMinHeight);
  if (row_height != dictionary.constEnd() && std::holds_alternative<double>(row_height.value())) {
    dictionary.insert(ThemeKeys::kTreeViewItemMinHeight, row_height.value());
  }
}

// Exchanges the old theme for the new at the same index, so the order among the other merged
// dictionaries stays as it was. The old dictionary is found by pointer, not by content; if there
// is none yet, or it is no longer in the list, the new one is appended.
void ThemeManager::Swap(ThemeDictionaryPtr dictionary) {
  const qsizetype index = current_theme_dictionary_
                              ? resources_.MergedDictionaries().indexOf(current_theme_dictionary_)
                              : -1;
  if (index >= 0) {
    resources_.ReplaceMergedDictionary(index, dictionary);
  } else {
    resources_.AppendMergedDictionary(dictionary);
  }
  // Assigned last, because the old pointer is needed for the search above.
  current_theme_dictionary_ = std::move(dictionary);
}

void ThemeManager::ApplyVariant(const ThemeDictionary& dictionary) {
  const auto found = dictionary.constFind(ThemeKeys::kThemeVariant);
  const QString* variant =
      found == dictionary.constEnd() ? nullptr : std::get_if<QString>(&found.value());
  const bool light = variant != nullptr && variant->compare(u"Light", Qt::CaseInsensitive) == 0;
  resources_.SetRequestedVariant(light ? ThemeVariant::Light : ThemeVariant::Dark);
}

bool ThemeManager::TryImportTheme(const QString& source_path, QString* name, QString* error) {
  *name = QString();
  *error = QString();
  const QString theme_name = QFileInfo(source_path).completeBaseName();
  if (theme_name.isEmpty()) {
    *error = kNoName.toString().arg(source_path);
    return false;
  }
  QString failure;
  // The bytes validated are the bytes written: the source is read once.
  const std::optional<QByteArray> bytes =
      SmallFile::Read(source_path, kMaxThemeFileBytes, &failure);
  if (!bytes) {
    *error = kCouldNotRead.toString().arg(source_path, failure);
    return false;
  }
  std::optional<QString> text;
  try {
    text = ThemeXml::DecodeText(*bytes);
  } catch (const std::bad_alloc&) {
    *error = kCouldNotRead.toString().arg(source_path, ThemeXml::kOutOfMemory);
    return false;
  }
  if (!ThemeDictionaryParser::Parse(*text, &failure)) {
    *error = kNotValidTheme.toString().arg(failure);
    return false;
  }
  QDir().mkpath(user_themes_directory_);
  // Replaced in one step, so a failed copy leaves the folder as it was (also when the source is
  // the target itself), and a link of that name is replaced, never written through.
  const QString target =
      QDir(user_themes_directory_).filePath(theme_name + kThemeExtension.toString());
  if (!SmallFile::Replace(target, *bytes, &failure)) {
    *error = kCouldNotCopy.toString().arg(user_themes_directory_, failure);
    return false;
  }
  *name = theme_name;
  return true;
}

}  // namespace tamsek
