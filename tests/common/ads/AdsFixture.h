#pragma once
// A fresh application run for the shared layer's tests: a runtime, an empty memory store,
// settings at their defaults, headless attribution and ad SDKs, no SDK settings, and the shared
// definition not yet loaded.
#include <gtest/gtest.h>

#include "common/ads/LumoCommonDefine.h"
#include "common/ads/LumoCommonInitAdvMax.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessAdMediationSdk.h"
#include "engine/platform/HeadlessAttributionSdk.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/platform/SdkSettings.h"

namespace adstest {

using Status = CommonSettingsSaveData::AdvertisingStatus;

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        engine::Log::SetEchoToStderr(false);
        engine::Log::ClearTail();
        engine::PlatformRecord::Clear();
        engine::KeyValueStore::SetCurrent(std::make_unique<engine::MemoryKeyValueStore>());
        CommonSettingsSaveData::LoadSaveData();
        engine::SdkSettings::SetCurrent({});
        auto attribution = std::make_unique<engine::HeadlessAttributionSdk>();
        this->attribution = attribution.get();
        engine::AttributionSdk::SetCurrent(std::move(attribution));
        auto ads = std::make_unique<engine::HeadlessAdMediationSdk>();
        this->ads = ads.get();
        engine::AdMediationSdk::SetCurrent(std::move(ads));
        LumoCommonDefine::ResetForTests();
    }
    ~AdsFixture() override {
        LumoCommonDefine::ResetForTests();
        engine::AttributionSdk::SetCurrent(nullptr);
        engine::AdMediationSdk::SetCurrent(nullptr);
        engine::KeyValueStore::SetCurrent(nullptr);
        CommonSettingsSaveData::LoadSaveData();
        engine::PlatformRecord::Clear();
        engine::Log::SetEchoToStderr(true);
    }

    /// Stores an agreement to terms `termsNo` with `status`, as the first-run flow does.
    static void Agree(int32_t termsNo, Status status) {
        CommonSettingsSaveData::s_agreementTermsNo = termsNo;
        CommonSettingsSaveData::s_advertisingStatus = status;
    }
    static LumoCommonDefine& Define() {
        LumoCommonDefine* define = LumoCommonDefine::instance();
        EXPECT_NE(define, nullptr);
        return *define;
    }
    void Frame() { rt.RunFrame(1.0f / 60.0f); }
    /// Frames of 1/60 s for `seconds` of real time.
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0 + 0.5); i < n; ++i) Frame();
    }

    engine::Runtime rt;
    engine::HeadlessAttributionSdk* attribution = nullptr;  ///< owned by AttributionSdk::Current()
    engine::HeadlessAdMediationSdk* ads = nullptr;          ///< owned by AdMediationSdk::Current()
};

}  // namespace adstest
