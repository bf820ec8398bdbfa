/*
 * Holds the process-wide SDK in one owning slot and filters the SDK's own log lines. Current fills
 * an empty slot with a headless backend, SetCurrent destroys the old one as it replaces it, and
 * SetLogLevel stores the threshold that SdkLine checks.
 */
#include "engine/platform/AttributionSdk.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessAttributionSdk.h"

namespace engine {
namespace {

std::unique_ptr<AttributionSdk>& CurrentSlot() {
    static std::unique_ptr<AttributionSdk> s_current;
    return s_current;
}

}  // namespace

AttributionSdk& AttributionSdk::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<HeadlessAttributionSdk>();
    return *slot;
}

void AttributionSdk::SetCurrent(std::unique_ptr<AttributionSdk> sdk) {
    CurrentSlot() = sdk ? std::move(sdk) : std::make_unique<HeadlessAttributionSdk>();
}

void AttributionSdk::SetLogLevel(int32_t level, bool allowSuppress) {
    const auto suppress = static_cast<int32_t>(LogLevel::Suppress);
    // Suppress is honoured only when the configuration allows it; otherwise it means "assert".
    if (level >= suppress) level = allowSuppress ? suppress : suppress - 1;
    // Keeps the stored level within 1..7.
    if (level < 1) level = 1;
    m_logLevel = level;
}

void AttributionSdk::SdkLine(LogLevel level, std::string_view text) const {
    // Checked separately because a line sent at Suppress would pass the comparison below.
    if (m_logLevel >= static_cast<int32_t>(LogLevel::Suppress)) return;
    if (static_cast<int32_t>(level) < m_logLevel) return;
    Log::Line("Attribution: ", text);
}

}  // namespace engine
