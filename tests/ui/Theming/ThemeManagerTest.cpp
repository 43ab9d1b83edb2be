#include "Theming/ThemeManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <ostream>

#include <unistd.h>

#include "Theming/ThemeDictionaryParser.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeTestSupport.h"
#include "support/ui/SizedFile.h"

namespace tamsek {
namespace {

using testing::Fill;
using testing::ReadFile;
using testing::ThemeDocument;
using testing::WriteFile;

class ThemeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_.isValid()); }

  QString ThemesDir() const { return temp_.filePath(QStringLiteral("themes")); }
  QString ThemePath(const QString& file_name) const { return ThemesDir() + u'/' + file_name; }
  QString SourcePath(const QString& file_name) const {
    QDir().mkpath(temp_.filePath(QStringLiteral("source")));
    return temp_.filePath(QStringLiteral("source/") + file_name);
  }

  void WriteUserTheme(const QString& file_name, QStringView body) {
    QDir().mkpath(ThemesDir());
    WriteFile(ThemePath(file_name), ThemeDocument(body).toUtf8());
  }

  bool Apply(const QString& name) {
    QString error;
    const bool applied = manager_.TryApplyTheme(name, &error);
    EXPECT_EQ(applied, error.isNull()) << error.toStdString();
    return applied;
  }

  QStringList ThemeNames() const {
    QStringList names;
    for (const ThemeInfo& theme : manager_.EnumerateThemes()) names.append(theme.Name);
    return names;
  }

  QTemporaryDir temp_;
  ThemeResources resources_;
  ThemeManager manager_{resources_, temp_.filePath(QStringLiteral("themes"))};
};

TEST_F(ThemeManagerTest, ListsTheBuiltInThemesWithoutAUserFolder) {
  const QStringList resource_names = {
      QStringLiteral("Tamsek.UI.Styles.Dark.axaml"),
      QStringLiteral("Tamsek.UI.Styles.Light.axaml"),
      QStringLiteral("Tamsek.UI.Styles.SolarizedDark.axaml"),
      QStringLiteral("Tamsek.UI.Styles.SolarizedLight.axaml"),
  };
  EXPECT_EQ(ThemeManager::BundledThemeResourceNames(), resource_names);
  const QList<ThemeInfo> themes = manager_.EnumerateThemes();
  const QStringList names = {QStringLiteral("Dark"), QStringLiteral("Light"),
                             QStringLiteral("SolarizedDark"), QStringLiteral("SolarizedLight")};
  const QStringList shown = {QStringLiteral("Dark"), QStringLiteral("Light"),
                             QStringLiteral("Solarized Dark"), QStringLiteral("Solarized Light")};
  ASSERT_EQ(themes.size(), 4);
  for (qsizetype i = 0; i < themes.size(); ++i) {
    ThemeInfo expected;
    expected.Name = names[i];
    expected.IsBundled = true;
    expected.BundledResourceName = resource_names[i];
    EXPECT_EQ(themes[i], expected);
    EXPECT_EQ(themes[i].DisplayName(), shown[i]);
  }
  EXPECT_FALSE(QDir(ThemesDir()).exists());
}

TEST_F(ThemeManagerTest, UserFilesReplaceBuiltInsInPlaceAndFollowThem) {
  WriteUserTheme(QStringLiteral("zeta.axaml"), u"");
  WriteUserTheme(QStringLiteral("light.axaml"),
                 u"<x:String x:Key=\"DisplayName\"> Bright </x:String>");
  WriteUserTheme(QStringLiteral("Alpha.axaml"),
                 u"<Style x:Key=\"S\"/><x:String x:Key=\"DisplayName\">Broken</x:String>");
  WriteUserTheme(QStringLiteral(".hidden.axaml"), u"");
  WriteUserTheme(QStringLiteral("UPPER.AXAML"), u"");
  WriteUserTheme(QStringLiteral("notes.txt"), u"");
  ASSERT_TRUE(QDir(ThemesDir()).mkpath(QStringLiteral("folder.axaml")));
  ASSERT_TRUE(QDir(ThemesDir()).mkpath(QStringLiteral("sub")));
  WriteUserTheme(QStringLiteral("sub/inner.axaml"), u"");
  ASSERT_EQ(mkfifo(ThemePath(QStringLiteral("pipe.axaml")).toLocal8Bit().constData(), 0600), 0);

  const QList<ThemeInfo> themes = manager_.EnumerateThemes();
  QStringList names;
  for (const ThemeInfo& theme : themes) names.append(theme.Name);
  EXPECT_EQ(names, QStringList({QStringLiteral("Dark"), QStringLiteral("light"),
                                QStringLiteral("SolarizedDark"), QStringLiteral("SolarizedLight"),
                                QStringLiteral(".hidden"), QStringLiteral("Alpha"),
                                QStringLiteral("zeta")}));
  ThemeInfo light;
  light.Name = QStringLiteral("light");
  light.FilePath = ThemePath(QStringLiteral("light.axaml"));
  light.ExplicitDisplayName = QStringLiteral("Bright");
  EXPECT_EQ(themes[1], light);
  // The listing reads names without the theme grammar, so a broken file is offered too.
  EXPECT_EQ(themes[5].DisplayName(), QStringLiteral("Broken"));
  EXPECT_EQ(themes[6].DisplayName(), QStringLiteral("zeta"));
}

TEST_F(ThemeManagerTest, SortsUserFilesUpperCasedSoAnUnderscoreFollowsTheLetters) {
  for (const QString& name : {QStringLiteral("B"), QStringLiteral("a_x"), QStringLiteral("abc")}) {
    WriteUserTheme(name + QStringLiteral(".axaml"), u"");
  }
  EXPECT_EQ(ThemeNames().mid(4),
            QStringList({QStringLiteral("abc"), QStringLiteral("a_x"), QStringLiteral("B")}));
}

TEST_F(ThemeManagerTest, TakesTheDisplayNameOnlyFromTheFirstEntryOfAWellFormedFile) {
  WriteUserTheme(QStringLiteral("myTheme.axaml"),
                 u"<x:String x:Key=\"DisplayName\">  </x:String>"
                 u"<x:String x:Key=\"DisplayName\">Second</x:String>");
  QDir().mkpath(ThemesDir());
  WriteFile(ThemePath(QStringLiteral("cutOff.axaml")),
            ThemeDocument(u"<x:String x:Key=\"DisplayName\">Named</x:String>").toUtf8().chopped(5));
  WriteUserTheme(QStringLiteral("plainKey.axaml"),
                 u"<x:String Key=\"DisplayName\">Not keyed in the XAML namespace</x:String>");
  const QList<ThemeInfo> themes = manager_.EnumerateThemes();
  ASSERT_EQ(themes.size(), 7);
  for (qsizetype i = 4; i < 7; ++i) EXPECT_EQ(themes[i].ExplicitDisplayName, std::nullopt);
  EXPECT_EQ(themes[4].DisplayName(), QStringLiteral("cut Off"));
  EXPECT_EQ(themes[5].DisplayName(), QStringLiteral("my Theme"));
}

TEST_F(ThemeManagerTest, ListsAndRefusesAFileWhoseEntitiesExpandTooFarWithoutExpandingThem) {
  QDir().mkpath(ThemesDir());
  const QString uses = QStringLiteral("&e;").repeated(2501);  // 10,004,000 characters
  WriteFile(
      ThemePath(QStringLiteral("blowup.axaml")),
      (QStringLiteral("<!DOCTYPE ResourceDictionary [<!ENTITY e \"%1\">]>")
           .arg(QString(4000, u'a')) +
       ThemeDocument(QStringLiteral("<x:String x:Key=\"DisplayName\">%1</x:String>").arg(uses)))
          .toUtf8());
  const QList<ThemeInfo> themes = manager_.EnumerateThemes();
  ASSERT_EQ(themes.size(), 5);
  EXPECT_EQ(themes[4].Name, QStringLiteral("blowup"));
  EXPECT_EQ(themes[4].ExplicitDisplayName, std::nullopt);

  QString error;
  EXPECT_FALSE(manager_.TryApplyTheme(QStringLiteral("blowup"), &error));
  EXPECT_EQ(error, QStringLiteral("Couldn't load theme 'blowup': The theme file's entity "
                                  "references expand to more than 10,000,000 characters."));
  EXPECT_EQ(manager_.CurrentThemeName(), QStringLiteral("Dark"));
}

// A named theme padded to the size, or with a sparse hole up to it (broken XML, still listed if
// it were read).
struct SizeCase {
  const char* name;
  qint64 size;
  Fill fill;
  bool accepted;
};
const SizeCase kSizeCases[] = {
    {"AtCap", ThemeManager::kMaxThemeFileBytes, Fill::Spaces, true},
    {"OverCap", ThemeManager::kMaxThemeFileBytes + 1, Fill::Spaces, false},
    {"SparseOverCap", ThemeManager::kMaxThemeFileBytes + 1, Fill::Hole, false},
    {"big", qint64{1} << 30, Fill::Hole, false},
};

void WriteSizedTheme(const QString& path, const SizeCase& c) {
  testing::WriteSizedFile(
      path, ThemeDocument(u"<x:String x:Key=\"DisplayName\">Named</x:String>").toUtf8(), c.size,
      c.fill);
}

TEST_F(ThemeManagerTest, LeavesFilesOverTheSizeCapUnreadAndOutOfTheList) {
  QDir().mkpath(ThemesDir());
  QStringList listed;
  for (const SizeCase& c : kSizeCases) {
    WriteSizedTheme(ThemePath(QString::fromUtf8(c.name) + QStringLiteral(".axaml")), c);
    if (c.accepted) listed.append(QString::fromUtf8(c.name));
  }
  const QList<ThemeInfo> themes = manager_.EnumerateThemes();
  ASSERT_EQ(themes.size(), 4 + listed.size());
  EXPECT_EQ(themes[4].Name, listed[0]);
  EXPECT_EQ(themes[4].DisplayName(), QStringLiteral("Named"));
  QString error;
  EXPECT_FALSE(manager_.TryApplyTheme(QStringLiteral("OverCap"), &error));
  EXPECT_EQ(error, QStringLiteral("Theme 'OverCap' was not found."));
}

TEST_F(ThemeManagerTest, RefusesToImportAFileOverTheSizeCapBeforeReadingIt) {
  for (const SizeCase& c : kSizeCases) {
    const QString source = SourcePath(QString::fromUtf8(c.name) + QStringLiteral(".axaml"));
    WriteSizedTheme(source, c);
    QString name;
    QString error;
    EXPECT_EQ(manager_.TryImportTheme(source, &name, &error), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_EQ(
          error,
          QStringLiteral("Couldn't read '%1': The file is larger than 1048576 bytes.").arg(source));
    }
  }
  EXPECT_EQ(QDir(ThemesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("AtCap.axaml")});
}

TEST_F(ThemeManagerTest, RefusesToImportAFileWithoutANameBeforeItsExtension) {
  const QString source = SourcePath(QStringLiteral(".axaml"));
  WriteFile(source, ThemeDocument(u"").toUtf8());
  QString name;
  QString error;
  EXPECT_FALSE(manager_.TryImportTheme(source, &name, &error));
  EXPECT_EQ(error, QStringLiteral("'%1' has no name before its extension, and a theme is named "
                                  "after its file.")
                       .arg(source));
  EXPECT_TRUE(name.isNull());
  EXPECT_FALSE(QDir(ThemesDir()).exists());
}

// A link in the themes folder is replaced by the imported file; what it pointed to stays as it
// was, and a file it named that was not there is not made.
TEST_F(ThemeManagerTest, ImportReplacesALinkInTheThemesFolderNotItsTarget) {
  const QString outside = temp_.filePath(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside));
  ASSERT_TRUE(QDir().mkpath(ThemesDir()));
  WriteFile(outside + QStringLiteral("/kept.axaml"), "precious");
  const QByteArray bytes = ThemeDocument(u"<Color x:Key=\"A\">#fff</Color>").toUtf8();
  for (const QString& target : {QStringLiteral("kept.axaml"), QStringLiteral("absent.axaml")}) {
    const QString link = ThemePath(QStringLiteral("Linked.axaml"));
    QFile::remove(link);
    ASSERT_EQ(symlink(QFile::encodeName(outside + u'/' + target).constData(),
                      QFile::encodeName(link).constData()),
              0);
    const QString source = SourcePath(QStringLiteral("Linked.axaml"));
    WriteFile(source, bytes);
    QString name;
    QString error;
    ASSERT_TRUE(manager_.TryImportTheme(source, &name, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(link).isSymbolicLink()) << target.toStdString();
    EXPECT_EQ(ReadFile(link), bytes);
  }
  EXPECT_EQ(ReadFile(outside + QStringLiteral("/kept.axaml")), "precious");
  EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("kept.axaml")});
}

TEST_F(ThemeManagerTest, AppliesByNameIgnoringCaseAndKeepsTheThemesOwnName) {
  WriteUserTheme(QStringLiteral("light.axaml"),
                 u"<Color x:Key=\"ColorAccent\">#010203</Color>"
                 u"<SolidColorBrush x:Key=\"BrushAccent\" Color=\"{StaticResource ColorAccent}\"/>"
                 u"<x:String x:Key=\"ThemeVariant\">Light</x:String>");
  QSignalSpy changed(&resources_, &ThemeResources::Changed);
  // What a view restyling on Changed sees: the whole apply, name and variant included.
  QList<QPair<ThemeVariant, QString>> seen;
  QObject::connect(&resources_, &ThemeResources::Changed, [&] {
    seen.append({resources_.RequestedVariant(), manager_.CurrentThemeName()});
  });

  ASSERT_TRUE(Apply(QStringLiteral("LIGHT")));
  EXPECT_EQ(manager_.CurrentThemeName(), QStringLiteral("light"));
  EXPECT_EQ(resources_.Get<SolidColorBrush>(ThemeKeys::kBrushAccent),
            SolidColorBrush{QColor(1, 2, 3)});
  EXPECT_EQ(resources_.RequestedVariant(), ThemeVariant::Light);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(seen,
            (QList<QPair<ThemeVariant, QString>>{{ThemeVariant::Light, QStringLiteral("light")}}));
  EXPECT_EQ(resources_.MergedDictionaries().size(), 2);
}

TEST_F(ThemeManagerTest, FailedAppliesChangeNothing) {
  WriteUserTheme(QStringLiteral("broken.axaml"), u"<Style x:Key=\"S\"/>");
  ASSERT_TRUE(Apply(QStringLiteral("SolarizedLight")));
  const ThemeDictionaryPtr applied = resources_.MergedDictionaries().last();
  QSignalSpy changed(&resources_, &ThemeResources::Changed);

  QString error;
  EXPECT_FALSE(manager_.TryApplyTheme(QStringLiteral("Nope"), &error));
  EXPECT_EQ(error, QStringLiteral("Theme 'Nope' was not found."));
  EXPECT_FALSE(manager_.TryApplyTheme(QStringLiteral("BROKEN"), &error));
  EXPECT_EQ(error, QStringLiteral("Couldn't load theme 'broken': Unsupported element <Style>. "
                                  "Themes may contain: Color, SolidColorBrush, FontFamily, "
                                  "Thickness, CornerRadius, x:Double, x:String."));

  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(manager_.CurrentThemeName(), QStringLiteral("SolarizedLight"));
  EXPECT_EQ(resources_.RequestedVariant(), ThemeVariant::Light);
  EXPECT_EQ(resources_.MergedDictionaries().size(), 2);
  EXPECT_EQ(resources_.MergedDictionaries().last(), applied);
}

TEST_F(ThemeManagerTest, KeysAThemeLacksKeepTheStartupValueNotThePreviousThemes) {
  WriteUserTheme(QStringLiteral("Partial.axaml"),
                 u"<x:Double x:Key=\"FontSizeMedium\">20</x:Double>");
  ASSERT_TRUE(Apply(QStringLiteral("SolarizedLight")));
  EXPECT_EQ(resources_.Get<SolidColorBrush>(ThemeKeys::kBrushAccent),
            SolidColorBrush{QColor(0x26, 0x8b, 0xd2)});
  ASSERT_TRUE(Apply(QStringLiteral("Partial")));
  EXPECT_EQ(resources_.MergedDictionaries().size(), 2);
  EXPECT_EQ(resources_.Get<double>(ThemeKeys::kFontSizeMedium), 20.0);
  EXPECT_EQ(resources_.Get<SolidColorBrush>(ThemeKeys::kBrushAccent),
            SolidColorBrush{QColor(0x63, 0x10, 0x6f)});
  EXPECT_EQ(resources_.RequestedVariant(), ThemeVariant::Dark);
}

TEST_F(ThemeManagerTest, AppendsAgainWhenTheAppliedDictionaryWasRemoved) {
  ASSERT_TRUE(Apply(QStringLiteral("Light")));
  resources_.AppendMergedDictionary(std::make_shared<const ThemeDictionary>());
  resources_.RemoveMergedDictionary(1);
  ASSERT_TRUE(Apply(QStringLiteral("SolarizedDark")));
  ASSERT_EQ(resources_.MergedDictionaries().size(), 3);
  EXPECT_EQ(resources_.MergedDictionaries().last()->value(ThemeKeys::kColorAccent),
            ThemeValue(QColor(0x26, 0x8b, 0xd2)));
  ASSERT_TRUE(Apply(QStringLiteral("Dark")));
  EXPECT_EQ(resources_.MergedDictionaries().size(), 3);
}

struct DensityCase {
  DensityPreset preset;
  QMarginsF padding_button;
  double row_height;
};
void PrintTo(const DensityCase& c, std::ostream* os) {
  *os << "preset " << static_cast<int>(c.preset);
}

class ThemeManagerDensity : public ThemeManagerTest,
                            public ::testing::WithParamInterface<DensityCase> {};

TEST_P(ThemeManagerDensity, ScalesTheDensityKeysOnReapply) {
  ASSERT_TRUE(Apply(QStringLiteral("Light")));
  manager_.SetDensity(GetParam().preset);
  ASSERT_TRUE(Apply(manager_.CurrentThemeName()));
  const double scale = Scale(GetParam().preset);
  EXPECT_EQ(resources_.Get<QMarginsF>(ThemeKeys::kDensityPadding), QMarginsF(8, 8, 8, 8) * scale);
  EXPECT_EQ(resources_.Get<QMarginsF>(ThemeKeys::kDensityPaddingButton), GetParam().padding_button);
  EXPECT_EQ(resources_.Get<QMarginsF>(ThemeKeys::kDensityPaddingButtonSmall),
            QMarginsF(8, 4, 8, 4) * scale);
  EXPECT_EQ(resources_.Get<QMarginsF>(ThemeKeys::kDensityPaddingDialogButton),
            QMarginsF(14, 6, 14, 6) * scale);
  EXPECT_DOUBLE_EQ(*resources_.Get<double>(ThemeKeys::kDensityRowMinHeight), GetParam().row_height);
  EXPECT_DOUBLE_EQ(*resources_.Get<double>(ThemeKeys::kTreeViewItemMinHeight),
                   GetParam().row_height);
  EXPECT_EQ(resources_.Get<QMarginsF>(ThemeKeys::kBorderWidth), QMarginsF(1, 1, 1, 1));
  EXPECT_EQ(resources_.Get<double>(ThemeKeys::kFontSizeMedium), 14.0);
  EXPECT_EQ(manager_.CurrentThemeName(), QStringLiteral("Light"));
}

INSTANTIATE_TEST_SUITE_P(
    Presets, ThemeManagerDensity,
    ::testing::Values(DensityCase{DensityPreset::Compact, QMarginsF(6, 2.4, 6, 2.4), 19.2},
                      DensityCase{DensityPreset::Comfortable, QMarginsF(10, 4, 10, 4), 32},
                      DensityCase{DensityPreset::Spacious, QMarginsF(14, 5.6, 14, 5.6), 44.8}));

TEST_F(ThemeManagerTest, ScalesOnlyNumbersAndThicknessesUnderDensityKeys) {
  WriteUserTheme(QStringLiteral("Odd.axaml"),
                 u"<x:Double x:Key=\"DensityPadding\">10</x:Double>"
                 u"<x:String x:Key=\"DensityRowMinHeight\">tall</x:String>"
                 u"<CornerRadius x:Key=\"DensityPaddingButton\">5</CornerRadius>");
  manager_.SetDensity(DensityPreset::Compact);
  ASSERT_TRUE(Apply(QStringLiteral("odd")));
  EXPECT_DOUBLE_EQ(*resources_.Get<double>(ThemeKeys::kDensityPadding), 6);
  EXPECT_EQ(resources_.Get<QString>(ThemeKeys::kDensityRowMinHeight), QStringLiteral("tall"));
  EXPECT_EQ(resources_.Get<CornerRadius>(ThemeKeys::kDensityPaddingButton),
            (CornerRadius{5, 5, 5, 5}));
  EXPECT_EQ(resources_.Find(ThemeKeys::kTreeViewItemMinHeight), nullptr);
  // Keys the theme lacks come from the start-up dictionary, unscaled.
  EXPECT_EQ(resources_.Get<QMarginsF>(ThemeKeys::kDensityPaddingDialogButton),
            QMarginsF(14, 6, 14, 6));
}

struct VariantCase {
  const char16_t* body;
  ThemeVariant variant;
};
void PrintTo(const VariantCase& c, std::ostream* os) {
  *os << '"' << QString::fromUtf16(c.body).toStdString() << '"';
}

class ThemeManagerVariant : public ThemeManagerTest,
                            public ::testing::WithParamInterface<VariantCase> {};

TEST_P(ThemeManagerVariant, FollowsTheThemeVariantKey) {
  WriteUserTheme(QStringLiteral("Custom.axaml"), GetParam().body);
  // Start from the opposite variant, so that the apply must set it.
  if (GetParam().variant == ThemeVariant::Dark) {
    ASSERT_TRUE(Apply(QStringLiteral("Light")));
  }
  ASSERT_TRUE(Apply(QStringLiteral("Custom")));
  EXPECT_EQ(resources_.RequestedVariant(), GetParam().variant);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ThemeManagerVariant,
    ::testing::Values(
        VariantCase{u"<x:String x:Key=\"ThemeVariant\">light</x:String>", ThemeVariant::Light},
        VariantCase{u"<x:String x:Key=\"ThemeVariant\">LIGHT</x:String>", ThemeVariant::Light},
        VariantCase{u"<x:String x:Key=\"ThemeVariant\">Dark</x:String>", ThemeVariant::Dark},
        VariantCase{u"<x:String x:Key=\"ThemeVariant\"> Light</x:String>", ThemeVariant::Dark},
        VariantCase{u"<x:String x:Key=\"ThemeVariant\">Sepia</x:String>", ThemeVariant::Dark},
        VariantCase{u"<x:Double x:Key=\"ThemeVariant\">1</x:Double>", ThemeVariant::Dark},
        VariantCase{u"", ThemeVariant::Dark}));

TEST_F(ThemeManagerTest, ImportsAValidFileByteForByteWithoutApplyingIt) {
  const QByteArray bytes =
      "\xEF\xBB\xBF" + ThemeDocument(u"<Color x:Key=\"A\">#fff</Color>")
                           .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                           .toUtf8();
  const QString source = SourcePath(QStringLiteral("Dark.axaml"));
  WriteFile(source, bytes);
  QSignalSpy changed(&resources_, &ThemeResources::Changed);

  QString name;
  QString error;
  ASSERT_TRUE(manager_.TryImportTheme(source, &name, &error)) << error.toStdString();
  EXPECT_EQ(name, QStringLiteral("Dark"));
  EXPECT_TRUE(error.isNull());
  EXPECT_EQ(ReadFile(ThemePath(QStringLiteral("Dark.axaml"))), bytes);
  EXPECT_EQ(QDir(ThemesDir()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("Dark.axaml")});
  const QList<ThemeInfo> themes = manager_.EnumerateThemes();
  EXPECT_FALSE(themes.first().IsBundled);
  EXPECT_EQ(themes.first().FilePath, ThemePath(QStringLiteral("Dark.axaml")));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(resources_.MergedDictionaries().size(), 1);
}

TEST_F(ThemeManagerTest, ImportNamesTheCopyAfterTheSourceAndReplacesAnOlderCopy) {
  WriteUserTheme(QStringLiteral("my.theme.axaml"), u"<x:Double x:Key=\"Old\">1</x:Double>");
  const QString source = SourcePath(QStringLiteral("my.theme.xml"));
  const QByteArray bytes = ThemeDocument(u"<x:Double x:Key=\"New\">2</x:Double>").toUtf8();
  WriteFile(source, bytes);
  QString name;
  QString error;
  ASSERT_TRUE(manager_.TryImportTheme(source, &name, &error)) << error.toStdString();
  EXPECT_EQ(name, QStringLiteral("my.theme"));
  EXPECT_EQ(ReadFile(ThemePath(QStringLiteral("my.theme.axaml"))), bytes);

  // Importing the installed file itself leaves it whole.
  ASSERT_TRUE(manager_.TryImportTheme(ThemePath(QStringLiteral("my.theme.axaml")), &name, &error));
  EXPECT_EQ(ReadFile(ThemePath(QStringLiteral("my.theme.axaml"))), bytes);
}

class ThemeManagerBadImport : public ThemeManagerTest,
                              public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(ThemeManagerBadImport, FailsWithTheParsersMessageAndLeavesTheFolderAsItWas) {
  const QByteArray installed = ThemeDocument(u"").toUtf8();
  QDir().mkpath(ThemesDir());
  WriteFile(ThemePath(QStringLiteral("Bad.axaml")), installed);
  const QString text = QString::fromUtf16(GetParam());
  const QString source = SourcePath(QStringLiteral("Bad.axaml"));
  WriteFile(source, text.toUtf8());

  QString name = QStringLiteral("stale");
  QString error;
  EXPECT_FALSE(manager_.TryImportTheme(source, &name, &error));
  QString parse_error;
  ASSERT_FALSE(ThemeDictionaryParser::Parse(text, &parse_error));
  EXPECT_EQ(error, QStringLiteral("Not a valid Tamsek theme: ") + parse_error);
  EXPECT_TRUE(name.isNull());
  EXPECT_EQ(QDir(ThemesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Bad.axaml")});
  EXPECT_EQ(ReadFile(ThemePath(QStringLiteral("Bad.axaml"))), installed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ThemeManagerBadImport,
    ::testing::Values(
        u"This is not XML.", u"", u"<Styles />",
        u"<ResourceDictionary><Color>#fff</Color></ResourceDictionary>",
        u"<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        u"<Color x:Key=\"A\">#fff</Color><Color x:Key=\"A\">#000</Color></ResourceDictionary>",
        u"<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        u"<Style x:Key=\"S\" /></ResourceDictionary>",
        u"<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        u"<x:Double x:Key=\"D\"/></ResourceDictionary>",
        u"<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        u"<SolidColorBrush x:Key=\"B\"/></ResourceDictionary>",
        u"<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        u"<SolidColorBrush x:Key=\"B\" Color=\"{StaticResource C}\"/></ResourceDictionary>",
        u"<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        u"<x:Double x:Key=\"D\">1px</x:Double></ResourceDictionary>",
        u"<!DOCTYPE ResourceDictionary [<!ENTITY a \"&a;\">]>"
        u"<ResourceDictionary>&a;</ResourceDictionary>",
        u"<ResourceDictionary xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">"
        u"<Color x:Key=\"A\">#fff</Color>"));

TEST_F(ThemeManagerTest, ReportsAnUnreadableSource) {
  const QString missing = SourcePath(QStringLiteral("missing.axaml"));
  const QString fifo = SourcePath(QStringLiteral("fifo.axaml"));
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QString name;
  QString error;
  EXPECT_FALSE(manager_.TryImportTheme(missing, &name, &error));
  EXPECT_EQ(error, QStringLiteral("Couldn't read '%1': No such file or directory").arg(missing));
  EXPECT_FALSE(manager_.TryImportTheme(fifo, &name, &error));
  EXPECT_EQ(error, QStringLiteral("Couldn't read '%1': Not a regular file.").arg(fifo));
  EXPECT_FALSE(QDir(ThemesDir()).exists());
}

TEST_F(ThemeManagerTest, ReportsAFailedCopyAndLeavesNoPartialFile) {
  const QString source = SourcePath(QStringLiteral("Blocked.axaml"));
  WriteFile(source, ThemeDocument(u"").toUtf8());
  // A folder where the copy should go: the rename over it fails.
  ASSERT_TRUE(QDir().mkpath(ThemePath(QStringLiteral("Blocked.axaml"))));
  QString name;
  QString error;
  EXPECT_FALSE(manager_.TryImportTheme(source, &name, &error));
  const QString prefix = QStringLiteral("Couldn't copy the theme into '%1': ").arg(ThemesDir());
  EXPECT_TRUE(error.startsWith(prefix) && error.size() > prefix.size()) << error.toStdString();
  EXPECT_EQ(QDir(ThemesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Blocked.axaml")});

  // The themes folder cannot be created where a file stands.
  ThemeManager blocked(resources_, source);
  EXPECT_FALSE(blocked.TryImportTheme(source, &name, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Couldn't copy the theme into '%1': ").arg(source)));
  EXPECT_EQ(ReadFile(source), ThemeDocument(u"").toUtf8());
}

TEST_F(ThemeManagerTest, ImportsAHugeFile) {
  QString body;
  for (int i = 0; i < 20000; ++i) {
    body += QStringLiteral("<Color x:Key=\"C%1\">#%2</Color>\n")
                .arg(i)
                .arg(i % 0xffffff, 6, 16, QLatin1Char('0'));
  }
  const QByteArray bytes = ThemeDocument(body).toUtf8();
  const QString source = SourcePath(QStringLiteral("Huge.axaml"));
  WriteFile(source, bytes);
  QString name;
  QString error;
  ASSERT_TRUE(manager_.TryImportTheme(source, &name, &error)) << error.toStdString();
  EXPECT_EQ(ReadFile(ThemePath(QStringLiteral("Huge.axaml"))), bytes);
  ASSERT_TRUE(Apply(QStringLiteral("huge")));
  EXPECT_EQ(resources_.Get<QColor>(QStringLiteral("C19999")), QColor(0x00, 0x4e, 0x1f));
}

TEST(ThemeManagerText, ReportsAMissingEmbeddedTheme) {
  ThemeInfo theme;
  theme.Name = QStringLiteral("Gone");
  theme.IsBundled = true;
  theme.BundledResourceName = QStringLiteral("Tamsek.UI.Styles.Gone.axaml");
  QString error;
  EXPECT_FALSE(ThemeManager::ReadThemeText(theme, &error));
  EXPECT_EQ(error,
            QStringLiteral("Embedded theme resource 'Tamsek.UI.Styles.Gone.axaml' is missing."));
}

}  // namespace
}  // namespace tamsek
