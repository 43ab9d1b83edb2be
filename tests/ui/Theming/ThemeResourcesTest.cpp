#include "Theming/ThemeResources.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeTestSupport.h"

namespace tamsek {
namespace {

ThemeDictionaryPtr Dictionary(ThemeDictionary entries) {
  return std::make_shared<const ThemeDictionary>(std::move(entries));
}

TEST(ThemeResources, StartsWithTheDarkDictionaryAndTheDarkVariant) {
  const ThemeResources resources;
  ASSERT_EQ(resources.MergedDictionaries().size(), 1);
  EXPECT_EQ(resources.MergedDictionaries().first()->size(), 53);
  EXPECT_EQ(resources.RequestedVariant(), ThemeVariant::Dark);
  EXPECT_EQ(resources.Get<QColor>(ThemeKeys::kColorAccent), QColor(0x63, 0x10, 0x6f));
  EXPECT_EQ(resources.Get<SolidColorBrush>(ThemeKeys::kBrushAccent),
            SolidColorBrush{QColor(0x63, 0x10, 0x6f)});
  EXPECT_EQ(resources.Get<double>(ThemeKeys::kFontSizeMedium), 14.0);
  EXPECT_EQ(resources.Get<QMarginsF>(ThemeKeys::kDensityPaddingButton), QMarginsF(10, 4, 10, 4));
  EXPECT_EQ(resources.Get<CornerRadius>(ThemeKeys::kCornerRadius), (CornerRadius{4, 4, 4, 4}));
  EXPECT_EQ(resources.Get<FontFamily>(ThemeKeys::kFontUI)->FamilyNames(),
            QStringList{QStringLiteral("Inter")});
  EXPECT_EQ(resources.Get<QString>(ThemeKeys::kThemeVariant), QStringLiteral("Dark"));
}

TEST(ThemeResources, LooksUpFromTheLastDictionaryDown) {
  ThemeResources resources;
  resources.AppendMergedDictionary(Dictionary({
      {QStringLiteral("FontSizeMedium"), 20.0},
      {QStringLiteral("FontSizeSmall"), QStringLiteral("not a number")},
      {QStringLiteral("Extra"), QColor(Qt::red)},
  }));
  EXPECT_EQ(resources.Get<double>(ThemeKeys::kFontSizeMedium), 20.0);
  // The top dictionary's value hides the one below even when it is of another kind.
  EXPECT_EQ(resources.Get<double>(ThemeKeys::kFontSizeSmall), std::nullopt);
  EXPECT_EQ(resources.Get<double>(ThemeKeys::kFontSizeLarge), 16.0);
  EXPECT_EQ(resources.Get<QColor>(QStringLiteral("Extra")), QColor(Qt::red));
  EXPECT_EQ(resources.Find(QStringLiteral("Missing")), nullptr);
  EXPECT_EQ(resources.Get<QColor>(QStringLiteral("fontsizemedium")), std::nullopt);

  resources.RemoveMergedDictionary(1);
  EXPECT_EQ(resources.Get<double>(ThemeKeys::kFontSizeMedium), 14.0);
}

TEST(ThemeResources, RaisesChangedOncePerChangeOrBatch) {
  ThemeResources resources;
  QSignalSpy changed(&resources, &ThemeResources::Changed);
  resources.AppendMergedDictionary(Dictionary({}));
  EXPECT_EQ(changed.count(), 1);
  resources.SetRequestedVariant(ThemeVariant::Dark);  // no change
  EXPECT_EQ(changed.count(), 1);
  {
    const ThemeResources::ChangeBatch outer(resources);
    {
      const ThemeResources::ChangeBatch inner(resources);
      resources.ReplaceMergedDictionary(1, Dictionary({}));
      resources.SetRequestedVariant(ThemeVariant::Light);
    }
    EXPECT_EQ(changed.count(), 1);
  }
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(resources.RequestedVariant(), ThemeVariant::Light);
  { const ThemeResources::ChangeBatch unchanged(resources); }
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace tamsek
