#include "ViewModels/ScanIssueListModel.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

#include "ViewModels/ScanIssuesViewModel.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

// The model keeps to Qt's item-model rules while its rows are shown, replaced and taken away.
TEST(ScanIssueListModelTest, KeepsToTheItemModelRulesAcrossRowChanges) {
  ScanIssueListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(model.rowCount(), 0);

  const ScanIssuesViewModel first(
      {{"/b", ScanIssueKind::IoError}, {"/a", ScanIssueKind::PermissionDenied}});
  model.SetRows(&first.Rows());
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("/a"));
  EXPECT_EQ(model.index(0).data(ScanIssueListModel::KindRole).toString(),
            QStringLiteral("Permission denied"));
  EXPECT_EQ(model.index(1).data(ScanIssueListModel::KindRole).toString(),
            QStringLiteral("I/O error"));
  EXPECT_FALSE(model.index(0).data(Qt::ToolTipRole).isValid());
  EXPECT_EQ(model.rowCount(model.index(0)), 0);

  const ScanIssuesViewModel second({{"/c", ScanIssueKind::IoError}});
  model.SetRows(&second.Rows());
  EXPECT_EQ(model.rowCount(), 1);
  model.SetRows(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace tamsek
