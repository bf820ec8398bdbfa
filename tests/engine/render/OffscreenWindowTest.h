#pragma once
// A fixture base for tests that draw: one window on SDL's offscreen video driver (Mesa's software
// rasteriser) for the whole suite, and the host's frame around a runtime's RunFrame.
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/render/SdlWindow.h"

namespace engine::test {

class OffscreenWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 180, kHeight = 320;

    static void SetUpTestSuite() {
        Display::Reset();
        window = new SdlWindow();
        ASSERT_TRUE(window->Create(kWidth, kHeight, true))
            << "no GL context on the offscreen driver";
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
        Display::Reset();
    }

    /// The host's loop once: input, window events, the runtime's frame (if any), present.
    static void DrawFrame(Runtime* runtime) {
        Input::BeginFrame();
        window->PumpEvents();
        window->BeginFrame();
        if (runtime) runtime->RunFrame(1.0f / 60.0f);
        window->EndFrame();
        window->Present();
    }

    static inline SdlWindow* window = nullptr;  ///< the suite's window; null outside a suite
};

}  // namespace engine::test
