// What every key-value store backend promises, run against each of them.
#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/ScratchDir.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace engine {
namespace {

// Runs one set of typed tests against an in-memory store and an SQLite store, so that callers of
// KeyValueStore can rely on the same behaviour from both. A backend type only supplies Make; the
// fixture calls it with a scratch directory and the tests see just the base class. The last test
// stands apart and covers the store shared through KeyValueStore::Current.
struct MemoryBackend {
    std::unique_ptr<KeyValueStore> Make(const test::ScratchDir&) {
        return std::make_unique<MemoryKeyValueStore>();
    }
};

struct SqliteBackend {
    std::unique_ptr<KeyValueStore> Make(const test::ScratchDir& dir) {
        return SqliteKeyValueStore::Open(dir / "save.db");
    }
};

template <class Backend>
class KeyValueStoreContract : public ::testing::Test {
protected:
    test::QuietLog log;
    test::ScratchDir dir;
    // Must stay the last member: its initialiser uses dir, and destruction in reverse order closes
    // the store before the directory is removed.
    std::unique_ptr<KeyValueStore> store = Backend().Make(dir);
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
// A new backend needs a type with Make and an entry in the list above; each typed test then runs
// for it too.
TYPED_TEST_SUITE(KeyValueStoreContract, Backends);

TYPED_TEST(KeyValueStoreContract, AbsentKeysReadAsTheirDefaults) {
    // The fixture is a template base, so its members are found only through this->.
    KeyValueStore& s = *this->store;
    EXPECT_EQ(s.GetInt("StageNo", 0), 0);
    EXPECT_EQ(s.GetInt("BirthdayYear", 2000), 2000);
    EXPECT_EQ(s.GetString("AdId", ""), "");
    EXPECT_EQ(s.GetString("LatestTermsDate", "630822816000000000"), "630822816000000000");
    EXPECT_FALSE(s.HasKey("StageNo"));
    EXPECT_EQ(this->log.Lines(), 0u);
}

TYPED_TEST(KeyValueStoreContract, ValuesSetAreReadableAtOnceWithoutSave) {
    KeyValueStore& s = *this->store;
    s.SetInt("StageNo", 7);
    s.SetString("AdId", "abc-123");
    EXPECT_EQ(s.GetInt("StageNo", 0), 7);
    EXPECT_EQ(s.GetString("AdId", ""), "abc-123");
    EXPECT_TRUE(s.HasKey("StageNo"));
    s.SetInt("StageNo", 8);
    EXPECT_EQ(s.GetInt("StageNo", 0), 8);
}

TYPED_TEST(KeyValueStoreContract, ReadingAKeyAsTheOtherTypeGivesTheDefault) {
    KeyValueStore& s = *this->store;
    s.SetInt("Number", 5);
    s.SetString("Text", "5");
    EXPECT_EQ(s.GetString("Number", "none"), "none");
    // No conversion takes place: the text "5" is not parsed into a number.
    EXPECT_EQ(s.GetInt("Text", -1), -1);
    // The stored value is untouched by the mismatched read.
    EXPECT_EQ(s.GetInt("Number", 0), 5);
    EXPECT_EQ(s.GetString("Text", ""), "5");
}

TYPED_TEST(KeyValueStoreContract, SettingTheOtherTypeReplacesTheValue) {
    KeyValueStore& s = *this->store;
    s.SetInt("Key", 1);
    s.SetString("Key", "one");
    EXPECT_EQ(s.GetInt("Key", -1), -1);
    EXPECT_EQ(s.GetString("Key", ""), "one");
    s.SetInt("Key", 2);
    EXPECT_EQ(s.GetInt("Key", -1), 2);
    EXPECT_EQ(s.GetString("Key", "none"), "none");
}

TYPED_TEST(KeyValueStoreContract, IntegersKeepTheirFullThirtyTwoBitRange) {
    KeyValueStore& s = *this->store;
    s.SetInt("Min", INT32_MIN);
    s.SetInt("Max", INT32_MAX);
    s.SetInt("Zero", 0);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.GetInt("Min", 0), INT32_MIN);
    EXPECT_EQ(s.GetInt("Max", 0), INT32_MAX);
    // The default differs from the stored value, so a zero taken for an absent key would show up
    // as 1.
    EXPECT_EQ(s.GetInt("Zero", 1), 0);
}

TYPED_TEST(KeyValueStoreContract, StringsAreArbitraryBytes) {
    KeyValueStore& s = *this->store;
    // The explicit length is needed, as a string built from the bare literal would stop at the NUL
    // and hold just "a".
    const std::string withNul("a\0b", 3);
    s.SetString("Nul", withNul);
    s.SetString("Utf8", "日本語 العربية");
    s.SetString("Empty", "");
    s.SetString("", "empty key");
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(s.GetString("Nul", ""), withNul);
    EXPECT_EQ(s.GetString("Utf8", ""), "日本語 العربية");
    // A stored empty string is a value, not an absence, so the default must not appear.
    EXPECT_EQ(s.GetString("Empty", "default"), "");
    EXPECT_TRUE(s.HasKey("Empty"));
    EXPECT_EQ(s.GetString("", ""), "empty key");
}

TYPED_TEST(KeyValueStoreContract, DeletedKeysReadAsDefaults) {
    KeyValueStore& s = *this->store;
    s.SetInt("Gone", 3);
    EXPECT_TRUE(s.Save());
    s.DeleteKey("Gone");
    // Deleting an absent key is allowed and, as the count at the end shows, logs nothing.
    s.DeleteKey("NeverThere");
    EXPECT_FALSE(s.HasKey("Gone"));
    EXPECT_EQ(s.GetInt("Gone", -1), -1);
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(s.HasKey("Gone"));
    EXPECT_EQ(this->log.Lines(), 0u);
}

TEST(KeyValueStoreCurrent, DefaultsToAnEmptyInMemoryStoreAndCanBeReplaced) {
    // Drops any store an earlier test left installed, so that Current has to fall back.
    KeyValueStore::SetCurrent(nullptr);
    KeyValueStore& fallback = KeyValueStore::Current();
    EXPECT_NE(dynamic_cast<MemoryKeyValueStore*>(&fallback), nullptr);
    EXPECT_FALSE(fallback.HasKey("StageNo"));

    auto replacement = std::make_unique<MemoryKeyValueStore>();
    replacement->SetInt("StageNo", 4);
    // Taken before the move, which leaves the unique_ptr null.
    KeyValueStore* expected = replacement.get();
    KeyValueStore::SetCurrent(std::move(replacement));
    EXPECT_EQ(&KeyValueStore::Current(), expected);
    EXPECT_EQ(KeyValueStore::Current().GetInt("StageNo", 0), 4);

    // The value 4 goes away with the replacement, and later tests find no store left over.
    KeyValueStore::SetCurrent(nullptr);
    EXPECT_FALSE(KeyValueStore::Current().HasKey("StageNo"));
}

}  // namespace
}  // namespace engine
