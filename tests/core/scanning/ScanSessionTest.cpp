#include "scanning/ScanSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <ostream>
#include <thread>

#include "support/CaseName.h"
#include "support/FakeFileSystem.h"

namespace tamsek {
namespace {

using testing::FakeFileSystem;
using testing::File;
using testing::P;
using testing::Sub;

#ifdef _WIN32
// Defined ahead of kOtherCase, whose initialiser reads it. Within one source file such constants
// are initialised in order of definition, so moving this below would build kOtherCase from a
// string that does not exist yet.
const std::string kRoot = "C:\\r";
#else
const std::string kRoot = "/r";
#endif

// Keeps the session next to its result, so that a test can still read the session's issues and
// counters after the run. Root() dereferences result.Root and so needs a scan that returned a
// tree.
struct Scan {
  std::shared_ptr<ScanSession> session;
  ScanResult result;
  DirectoryNode& Root() const { return *result.Root; }
};

// Four workers unless a test asks otherwise, so the plain tests also run with concurrent listing
// and must not depend on the order in which sibling directories are listed.
ScanOptions Options(int workers = 4) {
  ScanOptions options;
  options.WorkerCount = workers;
  return options;
}

Scan RunScan(const std::shared_ptr<FakeFileSystem>& fs, ScanOptions options = Options(),
             std::optional<int64_t> volume = std::nullopt) {
  auto session = std::make_shared<ScanSession>(kRoot, fs, options, volume);
  ScanResult result = session->RunAsync(std::stop_token{}).get();
  return {session, result};
}

// Gives null when the tree has no such directory; several tests use that to show that a link was
// left out altogether rather than added and left empty.
DirectoryNode* Child(DirectoryNode& node, std::string_view name) {
  return node.FindSubdirectory(name);
}

// Totals include everything below a node: x holds 5 of its own plus 1 + 2 from deep, which makes
// 8, and the root adds 100 + 20 to reach 128 bytes in 5 files. Directories are not items, and the
// empty y still ends as Complete.
TEST(ScanSessionTest, ListsTheWholeTreeAndRollsTotalsUp) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("a.bin", 100), File("b.bin", 20)}, {Sub("x"), Sub("y")})
      .Dir(P({kRoot, "x"}), {File("c", 5)}, {Sub("deep")})
      .Dir(P({kRoot, "x", "deep"}), {File("d", 1), File("e", 2)})
      .Dir(P({kRoot, "y"}), {});
  Scan scan = RunScan(fs);
  EXPECT_EQ(scan.result.FinalState, ScanState::Complete);
  EXPECT_EQ(scan.Root().TotalBytes(), 128);
  EXPECT_EQ(scan.Root().TotalItems(), 5);
  DirectoryNode* x = Child(scan.Root(), "x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->TotalBytes(), 8);
  EXPECT_EQ(x->State(), ScanState::Complete);
  EXPECT_EQ(Child(*x, "deep")->TotalItems(), 2);
  EXPECT_EQ(Child(scan.Root(), "y")->State(), ScanState::Complete);
  EXPECT_EQ(scan.result.InaccessibleDirectoryCount, 0);
  // Both counters have to be back at zero once the future is ready; a directory counted in but
  // never out would show here.
  EXPECT_EQ(scan.session->DirectoriesPending(), 0);
  EXPECT_EQ(scan.session->WorkersBusy(), 0);
  EXPECT_EQ(scan.result.Root, scan.session->Root());
}

// The state of the scan and the state of a node are separate: the scan is Complete because it did
// all it could, while the root node is Error. The same failure is recorded in the session's list
// and on the node.
TEST(ScanSessionTest, AnUnreadableRootIsOneIssue) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Fail(kRoot, FileSystemError::Kind::AccessDenied);
  Scan scan = RunScan(fs);
  EXPECT_EQ(scan.result.FinalState, ScanState::Complete);
  EXPECT_EQ(scan.Root().State(), ScanState::Error);
  EXPECT_EQ(scan.Root().TotalBytes(), 0);
  EXPECT_EQ(scan.result.InaccessibleDirectoryCount, 1);
  EXPECT_TRUE(scan.result.ContainsPermissionDenied);
  EXPECT_EQ(scan.session->Issues().Items(),
            (std::vector<ScanIssue>{{kRoot, ScanIssueKind::PermissionDenied}}));
  ASSERT_NE(scan.Root().Issues(), nullptr);
  EXPECT_EQ(scan.Root().Issues()->Count(), 1);
}

// A failed subdirectory adds nothing and doesn't stop its siblings: 10 from the root plus 1 from
// ok gives 11. An Io failure raises the inaccessible count but must leave the permission flag
// unset.
TEST(ScanSessionTest, IoErrorsBecomeIssuesAndTheScanGoesOn) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("f", 10)}, {Sub("gone"), Sub("ok")})
      .Fail(P({kRoot, "gone"}), FileSystemError::Kind::Io)
      .Dir(P({kRoot, "ok"}), {File("g", 1)});
  Scan scan = RunScan(fs);
  EXPECT_EQ(scan.Root().TotalBytes(), 11);
  EXPECT_EQ(Child(scan.Root(), "gone")->State(), ScanState::Error);
  EXPECT_EQ(scan.result.InaccessibleDirectoryCount, 1);
  EXPECT_FALSE(scan.result.ContainsPermissionDenied);
  EXPECT_EQ(scan.session->Issues().Items()[0].Kind, ScanIssueKind::IoError);
}

// An empty file keeps its entry in Files() with Counted false, so the length of that list can be
// larger than TotalItems(): here 2 against 0.
TEST(ScanSessionTest, ZeroByteFilesAreListedButNotCounted) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {}, {Sub("empties")}).Dir(P({kRoot, "empties"}), {File("a", 0), File("b", 0)});
  Scan scan = RunScan(fs);
  DirectoryNode* empties = Child(scan.Root(), "empties");
  EXPECT_EQ(empties->Files().size(), 2u);
  EXPECT_EQ(empties->TotalItems(), 0);
  EXPECT_FALSE(empties->Files()[0].Counted);
}

// The third argument of File is the file id. Both entries named link carry id 77, so their 500
// bytes count once: 500 + 1 = 501 bytes in 2 items.
TEST(ScanSessionTest, AHardLinkedFileCountsOnceButIsListedInBothDirectories) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {}, {Sub("one"), Sub("two")})
      .Dir(P({kRoot, "one"}), {File("link", 500, 77), File("own", 1, 78)})
      .Dir(P({kRoot, "two"}), {File("link", 500, 77)});
  Scan scan = RunScan(fs, Options(), /*volume=*/9);
  EXPECT_EQ(scan.Root().TotalBytes(), 501);
  EXPECT_EQ(scan.Root().TotalItems(), 2);
  EXPECT_EQ(Child(scan.Root(), "one")->Files().size(), 2u);
  EXPECT_EQ(Child(scan.Root(), "two")->Files().size(), 1u);
  // Which directory gets the 500 bytes depends on which worker lists its directory first, so only
  // the sum of the two is fixed.
  EXPECT_EQ(Child(scan.Root(), "one")->TotalBytes() + Child(scan.Root(), "two")->TotalBytes(), 501);
}

// Both files have id 1, which would make them one file on a known volume. Ids are unique only
// within a volume, so without one both are counted.
TEST(ScanSessionTest, FileIdsAreIgnoredWithoutAVolume) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("a", 5, 1), File("b", 5, 1)});
  EXPECT_EQ(RunScan(fs).Root().TotalItems(), 2);
}

// The second entry is dropped from the list but not from the totals: Files() keeps the size 5,
// while the bytes are 5 + 7 = 12 and the items 2.
TEST(ScanSessionTest, RepeatedNamesKeepTheFirstEntryAndCountBoth) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("same", 5), File("same", 7)});
  Scan scan = RunScan(fs);
  ASSERT_EQ(scan.Root().Files().size(), 1u);
  EXPECT_EQ(scan.Root().Files()[0].SizeBytes, 5);
  EXPECT_EQ(scan.Root().TotalBytes(), 12);
  EXPECT_EQ(scan.Root().TotalItems(), 2);
}

// The flag in Sub marks a link. When links are not followed, no node is made for it, so Child
// gives null; the second scan of the same tree with FollowSymlinks on reaches the 3 bytes behind
// it.
TEST(ScanSessionTest, LinkedDirectoriesAreSkippedUnlessFollowed) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {}, {Sub("link", true)}).Dir(P({kRoot, "link"}), {File("x", 3)});
  Scan plain = RunScan(fs);
  EXPECT_EQ(Child(plain.Root(), "link"), nullptr);
  EXPECT_EQ(plain.Root().TotalBytes(), 0);
  ScanOptions follow = Options();
  follow.FollowSymlinks = true;
  EXPECT_EQ(RunScan(fs, follow).Root().TotalBytes(), 3);
}

// One combination of boundary options, with listed telling whether the linked directory should
// appear in the tree.
struct BoundaryCase {
  const char* name;
  bool cross;
  std::vector<std::string> excluded;
  bool listed;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class FileSystemBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

// The root is on volume 1 and mnt is a link to volume 2, so a case may keep it out through the
// crossing option or through the excluded paths.
TEST_P(FileSystemBoundaryTest, ALinkOnAnotherVolume) {
  const BoundaryCase& c = GetParam();
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {}, {Sub("mnt", true, 2)}).Dir(P({kRoot, "mnt"}), {File("x", 3)});
  ScanOptions options = Options();
  // Needed in every case: with links not followed, mnt would be skipped before the boundary rules
  // could matter.
  options.FollowSymlinks = true;
  options.CrossFilesystemBoundaries = c.cross;
  options.ExcludedMountPaths = std::make_shared<const std::vector<std::string>>(c.excluded);
  Scan scan = RunScan(fs, options, /*volume=*/1);
  EXPECT_EQ(Child(scan.Root(), "mnt") != nullptr, c.listed);
  EXPECT_EQ(scan.Root().TotalBytes(), c.listed ? 3 : 0);
}

// The cast to unsigned char is required because std::toupper is undefined for negative values
// other than EOF, which a plain char can hold.
std::string Upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

#ifdef _WIN32
// Excluded paths match without regard to case.
const BoundaryCase kOtherCase{"ExcludedInAnyCase", true, {Upper(P({kRoot, "mnt"}))}, false};
#else
// Linux mount points are matched with regard to case.
const BoundaryCase kOtherCase{"OtherCaseIsAnotherPath", true, {Upper(P({kRoot, "mnt"}))}, true};
#endif

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSystemBoundaryTest,
    ::testing::Values(BoundaryCase{"Crossing", true, {}, true},
                      BoundaryCase{"NotCrossing", false, {}, false},
                      BoundaryCase{"Excluded", true, {P({kRoot, "mnt"})}, false}, kOtherCase,
                      BoundaryCase{"TrailingSeparatorDoesNotMatch",
                                   true,
                                   {P({kRoot, "mnt"}) + std::string(1, kPathSeparator)},
                                   true}),
    testing::CaseName());

TEST(ScanSessionTest, SubdirectoriesInheritTheVolumeUntilALinkBringsOne) {
  auto fs = std::make_shared<FakeFileSystem>();
  // The root's volume is unknown: no boundary until "link" brings volume 5; below it, "other"
  // on volume 6 is a boundary and "same" on 5 is not.
  fs->Dir(kRoot, {}, {Sub("plain", false, 3), Sub("link", true, 5)})
      .Dir(P({kRoot, "plain"}), {File("p", 1)})
      .Dir(P({kRoot, "link"}), {}, {Sub("other", false, 6), Sub("same", false, 5), Sub("inh")})
      .Dir(P({kRoot, "link", "other"}), {File("o", 10)})
      .Dir(P({kRoot, "link", "same"}), {File("s", 100)})
      .Dir(P({kRoot, "link", "inh"}), {File("i", 1000)});
  ScanOptions options = Options();
  options.FollowSymlinks = true;
  options.CrossFilesystemBoundaries = false;
  Scan scan = RunScan(fs, options);
  // The 10 bytes of other are absent. The directory inh reports no volume and still counts its
  // 1000, because it takes volume 5 from link; plain reports volume 3, but there is no known
  // volume above it to differ from.
  EXPECT_EQ(scan.Root().TotalBytes(), 1 + 100 + 1000);
}

// Loops are found by identity, not by path. Under sub, up has the identity of the root and self
// that of sub, so both match a directory on the way down and are left out. The link else has an
// identity not seen on that way and is entered, giving 1 + 2 + 4 = 7 bytes.
TEST(ScanSessionTest, AFollowedLinkIntoItsOwnAncestryIsNotDescendedAgain) {
  auto fs = std::make_shared<FakeFileSystem>();
  const DirectoryNode::Identity root_id{1, 100};
  const DirectoryNode::Identity sub_id{1, 200};
  // Other directories get their identity from the parent's listing; the root has no parent here,
  // so its identity is set on the file system itself.
  fs->SetIdentity(kRoot, root_id);
  ListedDirectory sub{"sub", false, std::nullopt, sub_id};
  ListedDirectory to_root{"up", true, 1, root_id};
  ListedDirectory to_self{"self", true, 1, sub_id};
  ListedDirectory elsewhere{"else", true, 1, DirectoryNode::Identity{1, 300}};
  fs->Dir(kRoot, {File("f", 1)}, {sub})
      .Dir(P({kRoot, "sub"}), {File("g", 2)}, {to_root, to_self, elsewhere})
      .Dir(P({kRoot, "sub", "else"}), {File("h", 4)});
  ScanOptions options = Options();
  options.FollowSymlinks = true;
  Scan scan = RunScan(fs, options, 1);
  EXPECT_EQ(scan.Root().TotalBytes(), 7);
  DirectoryNode* s = Child(scan.Root(), "sub");
  EXPECT_EQ(Child(*s, "up"), nullptr);
  EXPECT_EQ(Child(*s, "self"), nullptr);
  EXPECT_NE(Child(*s, "else"), nullptr);
}

// A listing may leave its subdirectories' identities to their own listings, which also correct
// what the parent's listing said: the identity recorded is what was opened, and it guards against
// links into the ancestry.
TEST(ScanSessionTest, ADirectoryIsIdentifiedAsItWasOpened) {
  auto fs = std::make_shared<FakeFileSystem>();
  const DirectoryNode::Identity sub_id{1, 200};
  fs->SetIdentity(P({kRoot, "sub"}), sub_id);
  fs->Dir(kRoot, {File("f", 1)},
          {Sub("sub"), ListedDirectory{"said", false, std::nullopt, DirectoryNode::Identity{1, 7}}})
      .Dir(P({kRoot, "sub"}), {File("g", 2)}, {ListedDirectory{"self", true, 1, sub_id}});
  fs->SetIdentity(P({kRoot, "said"}), {1, 300});
  ScanOptions options = Options();
  options.FollowSymlinks = true;
  Scan scan = RunScan(fs, options, 1);
  EXPECT_EQ(scan.Root().TotalBytes(), 3);
  DirectoryNode* sub = Child(scan.Root(), "sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->ScannedIdentity(), sub_id);
  EXPECT_EQ(Child(*sub, "self"), nullptr);
  EXPECT_EQ(Child(scan.Root(), "said")->ScannedIdentity(), (DirectoryNode::Identity{1, 300}));
}

// A listing in progress when the stop arrives is still applied: the root gets its 9 bytes and both
// child nodes, but neither child is listed, and a stays Pending.
TEST(ScanSessionTest, CancellingWhileTheRootIsListedKeepsTheRootsListing) {
  auto fs = std::make_shared<FakeFileSystem>();
  std::stop_source stop;
  fs->Dir(kRoot, {File("f", 9)}, {Sub("a"), Sub("b")})
      .Dir(P({kRoot, "a"}), {File("x", 1)})
      .Dir(P({kRoot, "b"}), {File("y", 1)});
  fs->OnList([&stop](const std::string& path) {
    if (path == kRoot) stop.request_stop();
  });
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(2), std::nullopt);
  std::vector<ScanProgress> records;
  std::mutex mutex;
  session->SubscribeProgressChanged([&](const ScanProgress& p) {
    std::lock_guard lock(mutex);
    records.push_back(p);
  });
  ScanResult result = session->RunAsync(stop.get_token()).get();
  EXPECT_EQ(result.FinalState, ScanState::Cancelled);
  EXPECT_EQ(session->Root()->TotalBytes(), 9);
  EXPECT_EQ(session->Root()->Subdirectories().size(), 2u);
  EXPECT_EQ(fs->Listed(), std::vector<std::string>{kRoot});
  EXPECT_EQ(Child(*session->Root(), "a")->State(), ScanState::Pending);
  std::lock_guard lock(mutex);
  ASSERT_FALSE(records.empty());
  // The last record of a cancelled scan shows the work left over, with no worker busy any more.
  EXPECT_GT(records.back().DirectoriesPending, 0);
  EXPECT_EQ(records.back().WorkersBusy, 0);
}

TEST(ScanSessionTest, ATokenCancelledAfterTheLastDirectoryStillCompletes) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("f", 1)});
  std::stop_source stop;
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(3), std::nullopt);
  // Cancel from the root's update: the only directory is listed by then, and the channel closes
  // right after, so whether a worker sees the cancellation first depends on timing. The result
  // must be Cancelled only if workers were really stopped by it.
  session->Root()->SubscribeUpdated([&stop](DirectoryNode&) { stop.request_stop(); });
  ScanResult result = session->RunAsync(stop.get_token()).get();
  EXPECT_EQ(session->Root()->TotalBytes(), 1);
  // Holds for either final state: the single directory was already dealt with when the stop was
  // requested.
  EXPECT_EQ(session->DirectoriesPending(), 0);
  if (result.FinalState == ScanState::Cancelled) {
    SUCCEED() << "a worker saw the cancellation while the channel was still open";
  } else {
    EXPECT_EQ(result.FinalState, ScanState::Complete);
  }
}

// Every scan ends with its workers waiting for work and its progress loop being stopped, and a
// cancellation may race both; whatever the timing, each of many short scans must finish.
TEST(ScanSessionTest, ManyShortScansAllFinishWhetherCancelledOrNot) {
  // All hundred sessions share this file system, since its listings don't change between rounds.
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("f", 1)}, {Sub("a"), Sub("b")})
      .Dir(P({kRoot, "a"}), {File("g", 2)})
      .Dir(P({kRoot, "b"}), {});
  for (int i = 0; i < 100; ++i) {
    std::stop_source stop;
    auto session = std::make_shared<ScanSession>(kRoot, fs, Options(3), std::nullopt);
    // Odd rounds cancel from the root's update. Further updates may call request_stop again, which
    // has no effect after the first time.
    if (i % 2 == 1) {
      session->Root()->SubscribeUpdated([&stop](DirectoryNode&) { stop.request_stop(); });
    }
    // There is no timeout, so a lost wake-up between workers and progress loop would show as a
    // test that never returns.
    const ScanResult result = session->RunAsync(stop.get_token()).get();
    ASSERT_TRUE(result.FinalState == ScanState::Complete ||
                result.FinalState == ScanState::Cancelled)
        << "scan " << i;
  }
}

TEST(ScanSessionTest, ProgressArrivesWhileScanningAndOnceAtTheEnd) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("f", 3)}, {Sub("slow")}).Dir(P({kRoot, "slow"}), {File("g", 4)});
  // The listing of "slow" goes on until two records have arrived while it runs.
  std::promise<void> two_records;
  std::shared_future<void> two_records_seen = two_records.get_future().share();
  fs->OnList([two_records_seen](const std::string& path) {
    if (path != kRoot) two_records_seen.wait();
  });
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(2), std::nullopt);
  std::mutex mutex;
  std::vector<ScanProgress> records;
  bool done = false;
  int after_done = 0;
  session->SubscribeProgressChanged([&](const ScanProgress& p) {
    std::lock_guard lock(mutex);
    if (done) ++after_done;
    records.push_back(p);
    if (records.size() == 2) two_records.set_value();
  });
  ScanResult result = session->RunAsync(std::stop_token{}).get();
  {
    std::lock_guard lock(mutex);
    done = true;
    // Every 250 ms while "slow" is listed, plus the last record.
    EXPECT_GE(records.size(), 3u);
    EXPECT_EQ(records.back(), (ScanProgress{7, 2, 0, 0, 0, false}));
    EXPECT_EQ(records.front().DirectoriesPending, 1);
    EXPECT_EQ(records.front().WorkersBusy, 1);
  }
  EXPECT_GE(result.Duration, std::chrono::milliseconds(500));
  // Ending the session waits for its progress loop, which must already have stopped: a loop
  // still running would hang here or add a record.
  session.reset();
  std::lock_guard lock(mutex);
  EXPECT_EQ(after_done, 0);
}

// An exception outside the two file system error kinds is not turned into an Error node: it leaves
// through the future, and bad stays in Scanning. The second worker still finishes good, so its 5
// bytes are there when get() throws.
TEST(ScanSessionTest, AFailureOfTheThirdKindFailsTheScanAfterAllWorkersEnded) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {}, {Sub("bad"), Sub("good")})
      .Throw(P({kRoot, "bad"}), "broken listing")
      .Dir(P({kRoot, "good"}), {File("x", 5)});
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(2), std::nullopt);
  int records = 0;
  session->SubscribeProgressChanged([&records](const ScanProgress&) { ++records; });
  std::future<ScanResult> future = session->RunAsync(std::stop_token{});
  EXPECT_THROW(
      {
        try {
          future.get();
        } catch (const std::logic_error& e) {
          EXPECT_STREQ(e.what(), "broken listing");
          // Rethrown so that EXPECT_THROW sees the exception too; the inner handler is there to
          // check the message.
          throw;
        }
      },
      std::logic_error);
  EXPECT_EQ(Child(*session->Root(), "bad")->State(), ScanState::Scanning);
  EXPECT_EQ(Child(*session->Root(), "good")->TotalBytes(), 5);
  EXPECT_EQ(records, 0);  // no last record for a failed scan
}

// With a single worker, nobody is left to take the other directories once it fails. The future
// must become ready all the same, or get() would block forever. The message isn't checked, since
// it depends on which directory was taken first.
TEST(ScanSessionTest, EveryWorkerFailingStillEndsTheScan) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {}, {Sub("a"), Sub("b"), Sub("c")})
      .Throw(P({kRoot, "a"}), "a")
      .Throw(P({kRoot, "b"}), "b")
      .Throw(P({kRoot, "c"}), "c");
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(1), std::nullopt);
  EXPECT_THROW(session->RunAsync(std::stop_token{}).get(), std::logic_error);
}

// An exception from an update handler reaches the caller through the future with its own type,
// just as a broken listing does.
TEST(ScanSessionTest, AThrowingUpdatedSubscriberFailsTheScan) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("x", 1)});
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(2), std::nullopt);
  session->Root()->SubscribeUpdated([](DirectoryNode&) { throw std::runtime_error("handler"); });
  EXPECT_THROW(session->RunAsync(std::stop_token{}).get(), std::runtime_error);
}

// A failing progress handler doesn't cut the listing short: the root's byte is counted although
// get() throws.
TEST(ScanSessionTest, AThrowingProgressSubscriberFailsTheScanAtTheEnd) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("x", 1)});
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(2), std::nullopt);
  session->SubscribeProgressChanged([](const ScanProgress&) { throw std::runtime_error("p"); });
  EXPECT_THROW(session->RunAsync(std::stop_token{}).get(), std::runtime_error);
  EXPECT_EQ(session->Root()->TotalBytes(), 1);
}

TEST(ScanSessionTest, CompletionCallbackRunsOffTheCallersThread) {
  auto fs = std::make_shared<FakeFileSystem>();
  fs->Dir(kRoot, {File("x", 1)});
  auto session = std::make_shared<ScanSession>(kRoot, fs, Options(2), std::nullopt);
  std::promise<std::thread::id> where;
  session->RunAsync(std::stop_token{}, [&where](const ScanSession::Outcome& outcome) {
    EXPECT_TRUE(outcome.Result.has_value());
    EXPECT_FALSE(outcome.Error);
    where.set_value(std::this_thread::get_id());
  });
  EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
}

// Eight workers update shared ancestors at once. Every leaf has its own size, such as 305 for d3
// and e4, so a lost or doubled leaf changes the sum. The 40 * 25 leaves give 1000 items, as the
// empty files don't count.
TEST(ScanSessionTest, ManyDirectoriesWithManyWorkersAddUpExactly) {
  auto fs = std::make_shared<FakeFileSystem>();
  std::vector<ListedDirectory> level1;
  int64_t expected = 0;
  for (int i = 0; i < 40; ++i) {
    std::string name = "d" + std::to_string(i);
    level1.push_back(Sub(name));
    std::vector<ListedDirectory> level2;
    for (int j = 0; j < 25; ++j) {
      std::string leaf = "e" + std::to_string(j);
      level2.push_back(Sub(leaf));
      fs->Dir(P({kRoot, name, leaf}), {File("f", i * 100 + j + 1), File("z", 0)});
      expected += i * 100 + j + 1;
    }
    fs->Dir(P({kRoot, name}), {}, level2);
  }
  fs->Dir(kRoot, {}, level1);
  Scan scan = RunScan(fs, Options(8));
  EXPECT_EQ(scan.Root().TotalBytes(), expected);
  EXPECT_EQ(scan.Root().TotalItems(), 1000);
  // One root, 40 middle directories and 1000 leaves, each listed exactly once.
  EXPECT_EQ(fs->Listed().size(), 1u + 40 + 1000);
}

TEST(ScanSessionTest, EverySubdirectoryFoundTogetherGetsAWorkerAtOnce) {
  // The worker that found them lists one itself and wakes one waiting worker for each other: each
  // listing here waits until all three have begun, so a worker left asleep fails the scan. They
  // lie below a chain of single subdirectories, which the other workers wait through asleep.
  auto fs = std::make_shared<FakeFileSystem>();
  std::string chain = kRoot;
  for (int level = 0; level < 300; ++level) {
    fs->Dir(chain, {}, {Sub("s")});
    chain = P({chain, "s"});
  }
  fs->Dir(chain, {}, {Sub("a"), Sub("b"), Sub("c")});
  std::vector<std::string> found;
  for (const char* name : {"a", "b", "c"}) {
    found.push_back(P({chain, name}));
    fs->Dir(found.back(), {File("f", 1)});
  }
  std::mutex mutex;
  std::condition_variable all_begun;
  int begun = 0;
  bool waited_in_vain = false;
  fs->OnList([&](const std::string& path) {
    if (std::find(found.begin(), found.end(), path) == found.end()) return;
    std::unique_lock lock(mutex);
    ++begun;
    all_begun.notify_all();
    if (!all_begun.wait_for(lock, std::chrono::seconds(20), [&] { return begun == 3; })) {
      waited_in_vain = true;
    }
  });
  Scan scan = RunScan(fs, Options(3));
  EXPECT_FALSE(waited_in_vain);
  EXPECT_EQ(scan.Root().TotalItems(), 3);
}

// The root has no listing here. The scan still has to end as Complete, as it also does for a root
// that can't be read.
TEST(ScanSessionTest, DefaultOptionsAreUsedWithoutOptions) {
  auto fs = std::make_shared<FakeFileSystem>();
  auto session = std::make_shared<ScanSession>(kRoot, fs, std::nullopt, std::nullopt);
  EXPECT_EQ(session->Options(), ScanOptions::Default());
  EXPECT_GE(ScanOptions::Default().WorkerCount, 1);
  EXPECT_FALSE(ScanOptions::Default().FollowSymlinks);
  EXPECT_TRUE(ScanOptions::Default().CrossFilesystemBoundaries);
  EXPECT_EQ(session->RunAsync(std::stop_token{}).get().FinalState, ScanState::Complete);
}

}  // namespace
}  // namespace tamsek
