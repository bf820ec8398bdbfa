/*
 * Holds the screen size and the game's display requests in one process-wide state, built on first
 * use. Each request method writes its fields and then passes the whole record to the listener,
 * while a size change goes to Input instead and notifies nobody.
 */
#include "engine/platform/Display.h"

#include "engine/core/Input.h"

namespace engine {
namespace {

struct DisplayState {
    int width = 720, height = 1280;
    DisplayRequests requests;
    std::function<void(const DisplayRequests&)> listener;
};

DisplayState& S() {
    static DisplayState s;
    return s;
}

void Notify() {
    if (S().listener) S().listener(S().requests);
}

}  // namespace

int Display::width() {
    return S().width;
}
int Display::height() {
    return S().height;
}

void Display::SetScreenSize(int width, int height) {
    S().width = width;
    S().height = height;
    Input::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

void Display::RequestFrameRate(int fps) {
    S().requests.targetFrameRate = fps;
    Notify();
}

void Display::RequestResolution(int width, int height, bool fullScreen) {
    S().requests.resolutionWidth = width;
    S().requests.resolutionHeight = height;
    S().requests.fullScreen = fullScreen;
    // Counts repeats of the same size too, so a listener can tell a new request from an unchanged
    // one.
    ++S().requests.resolutionRequests;
    Notify();
}

void Display::RequestAntiAliasing(int samples) {
    S().requests.antiAliasing = samples;
    Notify();
}

const DisplayRequests& Display::requests() {
    return S().requests;
}

void Display::SetListener(std::function<void(const DisplayRequests&)> listener) {
    S().listener = std::move(listener);
}

void Display::Reset() {
    // The listener is lifted out before the state is overwritten, so it survives a reset; it is
    // not told about it.
    auto listener = std::move(S().listener);
    S() = DisplayState{};
    S().listener = std::move(listener);
    Input::SetScreenSize({720.0f, 1280.0f});
}

}  // namespace engine
