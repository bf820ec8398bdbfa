/*
 * Turns the object along with the main camera; while there is none, its last rotation stays.
 */
#include "game/camera/BillBoard.h"

#include "engine/render/Camera.h"

void BillBoard::LateUpdate() {
    if (engine::Camera* camera = engine::Camera::main())
        transform().SetRotation(camera->transform().rotation() *
                                engine::QuatFromEuler({0.0f, 180.0f, 0.0f}));
}
