#include "model/NodeStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace tamsek {
namespace {

struct Block {
  char* begin;
  size_t size;
};

// Threads allocate blocks of mixed sizes (small ones that share chunks, ones that overflow a
// chunk's rest, and ones too big for any chunk) and fill each with their own byte.
std::vector<Block> FillConcurrently(NodeStore& store, int threads, int blocks_each) {
  std::vector<std::vector<Block>> made(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&store, &made, t, blocks_each] {
      for (int i = 0; i < blocks_each; ++i) {
        const size_t size = i % 97 == 0 ? 200'000 + i : i % 13 == 0 ? 5'000 + i : 1 + i % 300;
        auto* begin = static_cast<char*>(store.Allocate(size));
        std::memset(begin, 'a' + t, size);
        made[static_cast<size_t>(t)].push_back({begin, size});
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::vector<Block> all;
  for (std::vector<Block>& blocks : made) all.insert(all.end(), blocks.begin(), blocks.end());
  return all;
}

TEST(NodeStoreTest, ConcurrentBlocksAreAlignedDisjointAndKeepTheirBytes) {
  NodeStore store;
  constexpr int kThreads = 8;
  std::vector<Block> blocks = FillConcurrently(store, kThreads, 2'000);

  for (const Block& block : blocks) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.begin) % 8, 0u);
  }
  std::sort(blocks.begin(), blocks.end(),
            [](const Block& a, const Block& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < blocks.size(); ++i) {
    ASSERT_LE(blocks[i - 1].begin + blocks[i - 1].size, blocks[i].begin) << "blocks overlap";
  }
  for (const Block& block : blocks) {
    const char owner = block.begin[0];
    ASSERT_GE(owner, 'a');
    ASSERT_LT(owner, 'a' + kThreads);
    ASSERT_EQ(std::count(block.begin, block.begin + block.size, owner),
              static_cast<std::ptrdiff_t>(block.size));
  }
}

}  // namespace
}  // namespace tamsek
