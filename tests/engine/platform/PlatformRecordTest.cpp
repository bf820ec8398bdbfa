// The platform record: what the headless backends did, channel by channel, in order.
#include "engine/platform/PlatformRecord.h"

#include <gtest/gtest.h>

#include "engine/platform/HeadlessSystemServices.h"
#include "engine/platform/HeadlessVibrator.h"

namespace engine {
namespace {

// Drives the headless vibrator and system services, then compares the entire PlatformRecord with
// one JSON value, so an unexpected channel or entry fails as surely as a missing one.
TEST(PlatformRecord, HeadlessBackendsNoteWhatTheyDidInOrderUntilCleared) {
    PlatformRecord::Clear();
    HeadlessVibrator vibrator;
    HeadlessSystemServices services;
    vibrator.Vibrate(3);
    vibrator.DefaultVibration();
    EXPECT_TRUE(services.OpenUrl("https://example.com/terms"));
    EXPECT_FALSE(services.OpenUrl("javascript:alert(1)"));  // refused: never noted
    services.SetClipboard("ABC-123");

    // Entries keep call order within a channel; the order between channels is not recorded here.
    const nlohmann::json expected = {{"vibrations", {{{"ms", 3}}, {{"default", true}}}},
                                     {"openedUrls", {{{"url", "https://example.com/terms"}}}},
                                     {"clipboard", {{{"text", "ABC-123"}}}}};
    EXPECT_EQ(PlatformRecord::All(), expected);

    PlatformRecord::Clear();
    // Clearing removes the channels themselves and does not leave empty arrays.
    EXPECT_EQ(PlatformRecord::All(), nlohmann::json::object());
}

}  // namespace
}  // namespace engine
