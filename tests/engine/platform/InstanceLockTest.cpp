// The instance lock on a data directory: one holder at a time, and the lock ends with it.
#include "engine/platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ScratchDir.h"

namespace engine {
namespace {

// Checks the lock on a data directory through what Acquire returns and the outcome it sets: a
// holder, or null with HeldElsewhere or Unavailable.
TEST(InstanceLockTest, OneHolderAtATimeAndTheLockEndsWithItsHolder) {
    test::ScratchDir dir;
    const std::filesystem::path data = dir / "data";
    // Starts at a value the call must replace, so an outcome left unset would fail.
    InstanceLock::Outcome outcome = InstanceLock::Outcome::Unavailable;
    std::string why;
    auto first = InstanceLock::Acquire(data, outcome, why);
    ASSERT_TRUE(first) << why;
    EXPECT_EQ(outcome, InstanceLock::Outcome::Acquired);
    EXPECT_TRUE(std::filesystem::exists(data / InstanceLock::kFileName));

    EXPECT_EQ(InstanceLock::Acquire(data, outcome, why), nullptr);
    EXPECT_EQ(outcome, InstanceLock::Outcome::HeldElsewhere);

    // Destroying the holder releases the lock, so the same process can take it again.
    first.reset();
    EXPECT_TRUE(InstanceLock::Acquire(data, outcome, why));
    EXPECT_EQ(outcome, InstanceLock::Outcome::Acquired);
}

TEST(InstanceLockTest, ADirectoryThatCannotBeMadeIsUnavailableWithAReason) {
    test::ScratchDir dir;
    // A regular file stands where the parent directory should be, so nothing can be created below
    // it.
    std::ofstream(dir / "file") << "not a directory";
    InstanceLock::Outcome outcome = InstanceLock::Outcome::Acquired;
    std::string why;
    EXPECT_EQ(InstanceLock::Acquire(dir / "file" / "data", outcome, why), nullptr);
    EXPECT_EQ(outcome, InstanceLock::Outcome::Unavailable);
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace engine
