#include "model/DirectoryNode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "util/Paths.h"

namespace tamsek {
namespace {

// root / a / b / c, each entered into its parent's map.
struct Chain {
  // Members are initialised in declaration order, so each parent exists before its child is
  // created. The raw pointers own nothing; the root pointer keeps the chain alive during a test.
  std::shared_ptr<DirectoryNode> root = DirectoryNode::CreateRoot("root");
  DirectoryNode* a = root->AddSubdirectory(root->CreateChild("a"));
  DirectoryNode* b = a->AddSubdirectory(a->CreateChild("b"));
  DirectoryNode* c = b->AddSubdirectory(b->CreateChild("c"));
};

// Storing a file does not change the totals, so a counted file needs the separate Accumulate call.
// An uncounted file is listed but adds neither bytes nor an item.
void AddFile(DirectoryNode& node, std::string_view name, int64_t size, bool counted) {
  FileBlockBuilder files;
  files.Add(name, size, Timestamp{42}, counted);
  node.AddFiles(std::move(files));
  if (counted) node.Accumulate(size, 1);
}

TEST(DirectoryNodeTest, AccumulateRaisesEveryAncestorDeepestFirst) {
  Chain t;
  std::vector<std::string> order;
  for (DirectoryNode* n : {t.root.get(), t.a, t.b, t.c}) {
    n->SubscribeUpdated([&order](DirectoryNode& node) { order.emplace_back(node.Name()); });
  }
  t.c->Accumulate(100, 2);
  for (DirectoryNode* n : {t.root.get(), t.a, t.b, t.c}) {
    EXPECT_EQ(n->TotalBytes(), 100);
    EXPECT_EQ(n->TotalItems(), 2);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a", "root"}));
}

TEST(DirectoryNodeTest, AccumulateOnRootChangesOnlyRoot) {
  Chain t;
  t.root->Accumulate(7, 1);
  EXPECT_EQ(t.root->TotalBytes(), 7);
  EXPECT_EQ(t.a->TotalBytes(), 0);
  EXPECT_EQ(t.a->TotalItems(), 0);
}

TEST(DirectoryNodeTest, NegativeAmountsSubtract) {
  Chain t;
  t.c->Accumulate(100, 2);
  // The subtraction starts at b, so b and the root fall to 60 bytes and 1 item while c below keeps
  // its 100.
  t.b->Accumulate(-40, -1);
  EXPECT_EQ(t.root->TotalBytes(), 60);
  EXPECT_EQ(t.c->TotalBytes(), 100);
  EXPECT_EQ(t.b->TotalItems(), 1);
}

TEST(DirectoryNodeTest, FullPathJoinsWithThePlatformSeparator) {
#ifdef _WIN32
  auto root = DirectoryNode::CreateRoot("C:\\");
  DirectoryNode* users = root->AddSubdirectory(root->CreateChild("Users"));
  DirectoryNode* a = users->AddSubdirectory(users->CreateChild("a"));
  EXPECT_EQ(root->FullPath(), "C:\\");
  EXPECT_EQ(users->FullPath(), "C:\\Users");
  EXPECT_EQ(a->FullPath(), "C:\\Users\\a");
#else
  // A root that already ends in a separator must not get a second one: "/" and "home" give
  // "/home", while "/data" and "x" need one added.
  auto root = DirectoryNode::CreateRoot("/");
  DirectoryNode* users = root->AddSubdirectory(root->CreateChild("home"));
  DirectoryNode* a = users->AddSubdirectory(users->CreateChild("a"));
  EXPECT_EQ(root->FullPath(), "/");
  EXPECT_EQ(users->FullPath(), "/home");
  EXPECT_EQ(a->FullPath(), "/home/a");
  auto data = DirectoryNode::CreateRoot("/data");
  EXPECT_EQ(data->AddSubdirectory(data->CreateChild("x"))->FullPath(), "/data/x");
#endif
}

// Few and many children, fresh or beside earlier ones: a repeated name keeps its first node.
TEST(DirectoryNodeTest, AddSubdirectoriesKeepsTheFirstNodeOfEachName) {
  for (const size_t count : {size_t{3}, size_t{40}}) {
    for (const bool earlier : {false, true}) {
      auto root = DirectoryNode::CreateRoot("r");
      if (earlier) root->AddSubdirectory(root->CreateChild("n0"));
      std::vector<DirectoryNode*> children;
      for (size_t i = 0; i < count; ++i)
        children.push_back(root->CreateChild("n" + std::to_string(i)));
      children.push_back(root->CreateChild("n1"));
      root->AddSubdirectories(children);
      std::vector<std::string> names;
      for (const DirectoryNode* child : root->Subdirectories()) names.emplace_back(child->Name());
      std::vector<std::string> expected;
      for (size_t i = 0; i < count; ++i) expected.push_back("n" + std::to_string(i));
      EXPECT_EQ(names, expected) << count << (earlier ? " with an earlier n0" : "");
      EXPECT_EQ(root->FindSubdirectory("n1"), children[1]);
    }
  }
}

TEST(DirectoryNodeTest, FullPathOfDirectoriesAtAnyDepth) {
  auto root = DirectoryNode::CreateRoot("r");
  DirectoryNode* node = root.get();
  std::string expected = "r";
  for (int depth = 1; depth <= 100; ++depth) {
    const std::string name = "d" + std::to_string(depth);
    node = node->AddSubdirectory(node->CreateChild(name));
    expected += kPathSeparator + name;
    ASSERT_EQ(node->FullPath(), expected) << depth;
  }
}

TEST(DirectoryNodeTest, FullPathOfAVeryDeepNode) {
  auto root = DirectoryNode::CreateRoot("r");
  DirectoryNode* node = root.get();
  std::string expected = "r";
  // Each level adds a separator and one letter, so the expected path reaches 1 + 300 * 2 = 601
  // bytes.
  for (int i = 0; i < 300; ++i) {
    node = node->AddSubdirectory(node->CreateChild("d"));
    expected = JoinPath(expected, "d");
  }
  EXPECT_EQ(node->FullPath(), expected);
}

TEST(DirectoryNodeTest, AddSubdirectoryKeepsTheFirstNodeOfAName) {
  auto root = DirectoryNode::CreateRoot("r");
  DirectoryNode* first = root->AddSubdirectory(root->CreateChild("x"));
  DirectoryNode* second = root->CreateChild("x");
  // The node already entered wins and is returned, so a caller has to go on with the returned
  // pointer and not the one it passed in.
  EXPECT_EQ(root->AddSubdirectory(second), first);
  ASSERT_EQ(root->Subdirectories().size(), 1u);
  EXPECT_EQ(root->Subdirectories()[0], first);
  // Names are compared with regard to case.
  root->AddSubdirectory(root->CreateChild("X"));
  EXPECT_EQ(root->Subdirectories().size(), 2u);
}

TEST(DirectoryNodeTest, RemoveSubdirectoryOfAnotherObjectWithTheSameNameFails) {
  Chain t;
  t.c->Accumulate(100, 1);
  // CreateChild alone does not enter the node in the map. The impostor has the right name and
  // parent but is not the listed object, and removal must not go by name alone.
  DirectoryNode* impostor = t.a->CreateChild("b");
  EXPECT_FALSE(t.a->RemoveSubdirectory(impostor));
  EXPECT_EQ(t.a->Subdirectories().size(), 1u);
  EXPECT_EQ(t.root->TotalBytes(), 100);
  EXPECT_EQ(t.a->TotalItems(), 1);
}

TEST(DirectoryNodeTest, RemoveFileOfAMissingNameFails) {
  Chain t;
  AddFile(*t.a, "present", 10, true);
  EXPECT_FALSE(t.a->RemoveFile("absent"));
  EXPECT_EQ(t.a->Files().size(), 1u);
  EXPECT_EQ(t.root->TotalBytes(), 10);
}

TEST(DirectoryNodeTest, RemovedChildTakesItsTotalsOffEveryAncestor) {
  Chain t;
  t.a->Accumulate(700, 7);
  t.c->Accumulate(300, 3);  // a: 1000 bytes, 10 items
  ASSERT_EQ(t.a->TotalBytes(), 1000);
  ASSERT_TRUE(t.b->RemoveSubdirectory(t.c));
  EXPECT_EQ(t.b->TotalBytes(), 0);
  EXPECT_EQ(t.a->TotalBytes(), 700);
  EXPECT_EQ(t.a->TotalItems(), 7);
  EXPECT_EQ(t.root->TotalBytes(), 700);
  // The removed node keeps its totals and its parent pointer, so Parent() does not tell whether a
  // node is still in the tree.
  EXPECT_EQ(t.c->TotalBytes(), 300);
  EXPECT_EQ(t.c->TotalItems(), 3);
  EXPECT_EQ(t.c->Parent(), t.b);
  EXPECT_TRUE(t.b->Subdirectories().empty());
  EXPECT_FALSE(t.b->RemoveSubdirectory(t.c));
}

TEST(DirectoryNodeTest, TotalsAddedBelowARemovedNodeStopThere) {
  Chain t;
  t.c->Accumulate(300, 3);
  ASSERT_TRUE(t.a->RemoveSubdirectory(t.b));
  t.c->Accumulate(50, 1);  // a worker still listing below the removed subtree
  // The removed node itself takes no more either: c rises from 300 to 350 while b stays at 300.
  EXPECT_EQ(t.c->TotalBytes(), 350);
  EXPECT_EQ(t.b->TotalBytes(), 300);
  EXPECT_EQ(t.a->TotalBytes(), 0);
  EXPECT_EQ(t.root->TotalBytes(), 0);
}

TEST(DirectoryNodeTest, RemovalRacingAdditionsBelowLeavesExactTotals) {
  for (int round = 0; round < 2000; ++round) {
    Chain t;
    t.c->Accumulate(1000, 1);
    std::atomic<bool> go{false};
    std::thread worker([&] {
      // Spins until both threads are running, so that the additions and the removal overlap more
      // often than thread start-up would allow.
      while (!go.load()) {
      }
      for (int i = 0; i < 4; ++i) t.c->Accumulate(1000, 1);
    });
    go.store(true);
    ASSERT_TRUE(t.a->RemoveSubdirectory(t.b));
    worker.join();
    // Whatever reached the root before the cut was taken off again, and nothing after it.
    ASSERT_EQ(t.root->TotalBytes(), 0) << "round " << round;
    ASSERT_EQ(t.root->TotalItems(), 0) << "round " << round;
    ASSERT_EQ(t.a->TotalBytes(), 0);
    // Additions to c count whether they come before or after the cut: 1000 + 4 * 1000. The total
    // of b depends on the timing and is not checked.
    ASSERT_EQ(t.c->TotalBytes(), 5000);
  }
}

TEST(DirectoryNodeTest, RemoveFileTakesOffOnlyWhatWasCounted) {
  Chain t;
  AddFile(*t.b, "counted", 100, true);
  AddFile(*t.b, "empty", 0, false);
  AddFile(*t.b, "second-link", 100, false);
  ASSERT_EQ(t.root->TotalItems(), 1);
  // Neither uncounted file may change the totals when it goes, although the second one has a size
  // of 100 bytes.
  EXPECT_TRUE(t.b->RemoveFile("empty"));
  EXPECT_TRUE(t.b->RemoveFile("second-link"));
  EXPECT_EQ(t.root->TotalItems(), 1);
  EXPECT_EQ(t.root->TotalBytes(), 100);
  EXPECT_TRUE(t.b->RemoveFile("counted"));
  EXPECT_EQ(t.root->TotalItems(), 0);
  EXPECT_EQ(t.a->TotalBytes(), 0);
  EXPECT_TRUE(t.b->Files().empty());
}

TEST(DirectoryNodeTest, SnapshotsKeepTheirEntriesButDropRemovedFiles) {
  Chain t;
  AddFile(*t.a, "one", 1, true);
  AddFile(*t.a, "two", 2, true);
  FileList files = t.a->Files();
  std::span<DirectoryNode* const> dirs = t.a->Subdirectories();
  ASSERT_TRUE(t.a->RemoveFile("one"));
  ASSERT_TRUE(t.a->RemoveSubdirectory(t.b));
  // Removing the same name again reports failure.
  EXPECT_FALSE(t.a->RemoveFile("one"));
  // The directory snapshot is a copy; the file snapshot sees the removal in place.
  EXPECT_EQ(dirs.size(), 1u);
  EXPECT_TRUE(t.a->Subdirectories().empty());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].Name, "two");
  ASSERT_EQ(t.a->Files().size(), 1u);
  EXPECT_EQ(t.a->Files()[0].ToEntry(), (FileEntry{"two", 2, Timestamp{42}}));
  EXPECT_EQ(t.a->FindFile("two")->SizeBytes, 2);
  EXPECT_FALSE(t.a->FindFile("one"));
}

TEST(DirectoryNodeTest, RemovingManyFilesOfALargeDirectoryKeepsTheRestInOrder) {
  auto root = DirectoryNode::CreateRoot("r");
  FileBlockBuilder files;
  for (int i = 0; i < 2000; ++i) files.Add("f" + std::to_string(i), i + 1, Timestamp{i}, true);
  root->AddFiles(std::move(files));
  // The sizes 1 to 2000 add up to 2,001,000. The loop below removes the even indices, whose odd
  // sizes add up to 1,000,000, and leaves 1,001,000.
  root->Accumulate(2000 * 2001 / 2, 2000);
  for (int i = 0; i < 2000; i += 2) ASSERT_TRUE(root->RemoveFile("f" + std::to_string(i)));
  const FileList left = root->Files();
  ASSERT_EQ(left.size(), 1000u);
  EXPECT_EQ(root->TotalItems(), 1000);
  EXPECT_EQ(root->TotalBytes(), 1000 * 1001);  // the even sizes 2, 4, ..., 2000 remain
  size_t index = 0;
  // Iterating and indexing must skip the removed entries alike: place 0 holds f1 and place 1 holds
  // f3.
  for (const FileEntryView& file : left) {
    EXPECT_EQ(file.Name, "f" + std::to_string(2 * index + 1));
    EXPECT_EQ(left[index].Name, file.Name);
    ++index;
  }
  EXPECT_EQ(index, 1000u);
}

TEST(DirectoryNodeTest, ConcurrentRemovalsOfOneFileTakeItOffOnce) {
  auto root = DirectoryNode::CreateRoot("r");
  AddFile(*root, "x", 10, true);
  std::atomic<int> removed{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // Only one of the eight threads may get true. Any further success would take the 10 bytes off
    // again and push the totals below zero.
    threads.emplace_back([&] { removed += root->RemoveFile("x") ? 1 : 0; });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(removed.load(), 1);
  EXPECT_EQ(root->TotalBytes(), 0);
  EXPECT_EQ(root->TotalItems(), 0);
}

TEST(DirectoryNodeTest, FilesKeepNamesWithAnyBytes) {
  auto root = DirectoryNode::CreateRoot("r");
  FileBlockBuilder files;
  // The name mixes a line break, a control byte and 0xFF, which no valid UTF-8 contains. The empty
  // name and the one of 255 letters, the largest length one byte can hold, test the ends of the
  // range.
  const std::string odd("a\nb\xff\x01 c", 7);
  files.Add(odd, 5, Timestamp{1}, true);
  files.Add("", 6, Timestamp{2}, true);
  files.Add(std::string(255, 'x'), 7, Timestamp{3}, false);
  root->AddFiles(std::move(files));
  FileList list = root->Files();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, odd);
  EXPECT_EQ(list[1].Name, "");
  EXPECT_EQ(list[2].Name.size(), 255u);
  EXPECT_FALSE(list[2].Counted);
  EXPECT_TRUE(list[0].Counted);
}

// Node names live in the node's own arena block, so names of every length are made side by side
// with their siblings: a name must neither lose bytes nor spill into the next node.
TEST(DirectoryNodeTest, DirectoriesKeepNamesOfAnyLengthAndBytes) {
  const std::vector<std::string> names = {"",
                                          "a",
                                          "abcd",
                                          "abcde",
                                          std::string("n\0l\xff\n", 5),
                                          std::string(13, 'm'),
                                          std::string(255, 'x')};
  const std::string root_path = "/" + std::string(3000, 'p');
  auto root = DirectoryNode::CreateRoot(root_path);
  std::vector<DirectoryNode*> made;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& name : names) {
      DirectoryNode* child = root->CreateChild(name + std::to_string(round));
      child->SetScannedIdentity({round + 1, name.size() + 1});
      made.push_back(child);
    }
  }
  root->AddSubdirectories(made);

  EXPECT_EQ(root->Name(), root_path);
  for (size_t i = 0; i < made.size(); ++i) {
    const std::string expected = names[i % names.size()] + std::to_string(i / names.size());
    EXPECT_EQ(made[i]->Name(), expected) << i;
    EXPECT_EQ(made[i]->NameCStr(), expected.substr(0, expected.find('\0'))) << i;
    EXPECT_EQ(made[i]->Parent(), root.get()) << i;
    EXPECT_EQ(made[i]->ScannedIdentity()->id, names[i % names.size()].size() + 1) << i;
    EXPECT_EQ(made[i]->FullPath(), JoinPath(root_path, expected)) << i;
    EXPECT_EQ(root->FindSubdirectory(expected), made[i]) << i;
  }
}

TEST(DirectoryNodeTest, AHandleOfAnyNodeKeepsTheTreeAlive) {
  std::shared_ptr<DirectoryNode> leaf;
  {
    // The chain and its root pointer are gone at the closing brace, which leaves the leaf's handle
    // as the only owner. The path still has to name every ancestor.
    Chain t;
    leaf = t.c->Handle();
  }
  EXPECT_EQ(leaf->FullPath(), JoinPath(JoinPath(JoinPath("root", "a"), "b"), "c"));
}

TEST(DirectoryNodeTest, UnsubscribedHandlersNoLongerRun) {
  Chain t;
  int calls = 0;
  auto id = t.root->SubscribeUpdated([&calls](DirectoryNode&) { ++calls; });
  // This handler stays subscribed, so the second Accumulate still has someone to notify and only
  // the removed handler must stay silent.
  t.root->SubscribeUpdated([](DirectoryNode&) {});
  t.c->Accumulate(1, 1);
  t.root->UnsubscribeUpdated(id);
  t.c->Accumulate(1, 1);
  EXPECT_EQ(calls, 1);
}

TEST(DirectoryNodeTest, AThrowingSubscriberLeavesTheRemainingAncestorsUnchanged) {
  Chain t;
  t.b->SubscribeUpdated([](DirectoryNode&) { throw std::runtime_error("subscriber"); });
  EXPECT_THROW(t.c->Accumulate(10, 1), std::runtime_error);
  EXPECT_EQ(t.c->TotalBytes(), 10);
  // A node's total is raised before its handlers run, so b already shows 10 when its handler
  // throws. The exception then leaves Accumulate before a and the root are reached.
  EXPECT_EQ(t.b->TotalBytes(), 10);
  EXPECT_EQ(t.a->TotalBytes(), 0);
  EXPECT_EQ(t.root->TotalBytes(), 0);
}

TEST(DirectoryNodeTest, ConcurrentAccumulateAndSubscribeAddUp) {
  Chain t;
  std::atomic<int> raised{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      // Four threads add at c and four at b. The root gets all 8000 calls, 24,000 bytes, while c
      // sees only the 4000 from the even threads.
      DirectoryNode* target = (i % 2 == 0) ? t.c : t.b;
      for (int k = 0; k < 1000; ++k) {
        target->Accumulate(3, 1);
        // Each thread subscribes ten times while others are raising the event, so the handler list
        // changes during notification.
        if (k % 100 == 0) {
          t.root->SubscribeUpdated([&raised](DirectoryNode&) { raised.fetch_add(1); });
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(t.root->TotalBytes(), 8 * 1000 * 3);
  EXPECT_EQ(t.root->TotalItems(), 8 * 1000);
  EXPECT_EQ(t.c->TotalItems(), 4 * 1000);
  // How often the handlers ran depends on the interleaving, so only a lower bound can be checked.
  EXPECT_GT(raised.load(), 0);
}

TEST(DirectoryNodeTest, NewNodesStartPendingWithoutIssues) {
  Chain t;
  EXPECT_EQ(t.c->State(), ScanState::Pending);
  // A node without issues gives a null pointer and not an empty list, so callers must test it
  // before reading.
  EXPECT_EQ(t.c->Issues(), nullptr);
  EXPECT_EQ(t.root->Parent(), nullptr);
  EXPECT_EQ(t.root->Name(), "root");
}

}  // namespace
}  // namespace tamsek
