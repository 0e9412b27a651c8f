#include "platform/uThreadScratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace hx {
namespace {

std::atomic<int> gLiving{0};

struct TCounted {
  TCounted() { ++gLiving; }
  ~TCounted() { --gLiving; }
  std::string Text;
};

// Each thread has its own value, kept from call to call, and a thread's end frees it: the
// capture's threads come and go with every snapshot.
TEST(ThreadScratch, EachThreadKeepsItsOwnValueUntilItEnds) {
  std::vector<std::thread> threads;
  std::atomic<int> kept{0};
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&kept, t] {
      TCounted& first = ThreadScratch<TCounted>();
      first.Text.assign(static_cast<std::size_t>(1000 + t), 'x');
      TCounted& again = ThreadScratch<TCounted>();
      if (&again == &first && again.Text.size() == static_cast<std::size_t>(1000 + t)) ++kept;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(kept.load(), 16);
  EXPECT_EQ(gLiving.load(), 0);
}

}  // namespace
}  // namespace hx
