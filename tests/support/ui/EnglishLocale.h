#pragma once

#include <gtest/gtest.h>
#include <QLocale>

#include "util/ByteFormatter.h"

namespace tamsek::testing {

// Pins the texts that follow the current culture (group and decimal separators) to English.
class EnglishLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ByteFormatter::SetDecimalSeparator(U'.');
  }
};

}  // namespace tamsek::testing
