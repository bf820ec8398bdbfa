#pragma once
// The one thing every game screen does with the UI camera: its canvas is drawn by that camera,
// one unit in front of it.
namespace engine {
class Behaviour;
class Camera;
}  // namespace engine

/// Sets the Canvas on `screen`'s object to draw through `uiCamera` at plane distance 1. A screen
/// without a canvas is an authoring fault: one log line, nothing else changes.
void AttachScreenCanvas(engine::Behaviour& screen, engine::Camera* uiCamera);
