#pragma once
// BillBoard: keeps a world-space UI object turned to the main camera. Every LateUpdate its
// world rotation becomes the main camera's rotation followed by a turn of 180 degrees about up,
// so the object's +Z axis points back at the camera. It reads the camera's pose of the previous
// frame (cameras move after LateUpdate), which is a frame late at most.
#include "engine/core/Behaviour.h"

class BillBoard : public engine::Behaviour {
    ENGINE_COMPONENT(BillBoard)

protected:
    void LateUpdate() override;
};
