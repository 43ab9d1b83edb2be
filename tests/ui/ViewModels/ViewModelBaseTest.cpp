#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>
#include <thread>

#include "ViewModels/ViewModelBase.h"
#include "support/ui/PropertyRecorder.h"

namespace tamsek {
namespace {

using testing::PropertyRecorder;

class SampleViewModel final : public ViewModelBase {
 public:
  struct Property {
    static inline const QString kFlag = QStringLiteral("Flag");
    static inline const QString kCount = QStringLiteral("Count");
    static inline const QString kLimit = QStringLiteral("Limit");
    static inline const QString kText = QStringLiteral("Text");
    static inline const QString kObject = QStringLiteral("Object");
  };

  bool SetFlag(bool value) { return SetField(flag_, value, Property::kFlag); }
  bool SetCount(int64_t value) { return SetField(count_, value, Property::kCount); }
  bool SetLimit(std::optional<int64_t> value) { return SetField(limit_, value, Property::kLimit); }
  bool SetText(QString value) { return SetField(text_, std::move(value), Property::kText); }
  bool SetObject(std::shared_ptr<int> value) {
    return SetField(object_, std::move(value), Property::kObject);
  }
  const QString& Text() const { return text_; }
  const std::optional<int64_t>& Limit() const { return limit_; }

 private:
  bool flag_ = false;
  int64_t count_ = 0;
  std::optional<int64_t> limit_;
  QString text_ = QStringLiteral("Idle");
  std::shared_ptr<int> object_;
};

TEST(ViewModelBaseTest, SetFieldStoresAndNotifiesOnlyOnChange) {
  SampleViewModel vm;
  PropertyRecorder recorder(vm);

  EXPECT_FALSE(vm.SetFlag(false));
  EXPECT_TRUE(vm.SetFlag(true));
  EXPECT_FALSE(vm.SetFlag(true));
  EXPECT_TRUE(vm.SetCount(7));
  EXPECT_FALSE(vm.SetCount(7));

  EXPECT_EQ(recorder.Take(),
            QStringList({SampleViewModel::Property::kFlag, SampleViewModel::Property::kCount}));
}

TEST(ViewModelBaseTest, TextComparesByCharactersNotByObject) {
  SampleViewModel vm;
  PropertyRecorder recorder(vm);
  QString same(QStringLiteral("Id"));
  same += QStringLiteral("le");  // a separate string object with the characters "Idle"

  EXPECT_FALSE(vm.SetText(same));
  EXPECT_TRUE(vm.SetText(QStringLiteral("idle")));  // ordinal: case counts
  EXPECT_EQ(vm.Text(), QStringLiteral("idle"));
  EXPECT_EQ(recorder.Names(), QStringList({SampleViewModel::Property::kText}));
}

TEST(ViewModelBaseTest, OptionalNumberDistinguishesAbsentFromZero) {
  SampleViewModel vm;
  PropertyRecorder recorder(vm);

  EXPECT_TRUE(vm.SetLimit(0));
  EXPECT_TRUE(vm.SetLimit(5));
  EXPECT_FALSE(vm.SetLimit(5));
  EXPECT_TRUE(vm.SetLimit(std::nullopt));
  EXPECT_FALSE(vm.SetLimit(std::nullopt));
  EXPECT_EQ(recorder.Names().size(), 3);
}

TEST(ViewModelBaseTest, ObjectsCompareByIdentity) {
  SampleViewModel vm;
  PropertyRecorder recorder(vm);
  auto first = std::make_shared<int>(1);

  EXPECT_TRUE(vm.SetObject(first));
  EXPECT_FALSE(vm.SetObject(first));
  EXPECT_TRUE(vm.SetObject(std::make_shared<int>(1)));  // equal content, another object
  EXPECT_EQ(recorder.Names().size(), 2);
}

// A change raised on a pool thread reaches a receiver of the UI thread through its event queue.
TEST(ViewModelBaseTest, ChangeRaisedOnAnotherThreadIsQueuedToTheUiThread) {
  SampleViewModel vm;
  QObject receiver;
  QString received;
  QThread* received_on = nullptr;
  QObject::connect(&vm, &ViewModelBase::PropertyChanged, &receiver, [&](const QString& name) {
    received = name;
    received_on = QThread::currentThread();
  });

  std::thread([&vm] { vm.SetCount(42); }).join();
  EXPECT_TRUE(received.isEmpty());

  QCoreApplication::processEvents();
  EXPECT_EQ(received, SampleViewModel::Property::kCount);
  EXPECT_EQ(received_on, QCoreApplication::instance()->thread());
}

}  // namespace
}  // namespace tamsek
