#include "AppBuilder.h"

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QtGlobal>

#include "util/ByteFormatter.h"

namespace tamsek {
namespace {

TEST(AppBuilder, EmbeddedInterFacesLoadUnderTheFamilyFontUiNames) {
  ASSERT_TRUE(RegisterBundledFonts());
  QFont font(QStringLiteral("Inter"));
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
  font.setWeight(QFont::DemiBold);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
}

TEST(AppBuilder, ByteSizesUseTheLocaleDecimalSeparator) {
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ApplyLocaleDecimalSeparator();
  EXPECT_EQ(ByteFormatter::Format(1536), "1,5 KB");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ApplyLocaleDecimalSeparator();
  EXPECT_EQ(ByteFormatter::Format(1536), "1.5 KB");
  QLocale::setDefault(previous);
  ApplyLocaleDecimalSeparator();
}

TEST(AppBuilder, QtMessagesBelowWarningAreDropped) {
  InstallQtMessageFilter();
  ::testing::internal::CaptureStderr();
  qDebug("debug line");
  qInfo("info line");
  qWarning("warning line");
  qCritical("critical line");
  const std::string written = ::testing::internal::GetCapturedStderr();
  qInstallMessageHandler(nullptr);
  EXPECT_EQ(written.find("debug line"), std::string::npos);
  EXPECT_EQ(written.find("info line"), std::string::npos);
  EXPECT_NE(written.find("warning line\n"), std::string::npos);
  EXPECT_NE(written.find("critical line\n"), std::string::npos);
}

}  // namespace
}  // namespace tamsek
