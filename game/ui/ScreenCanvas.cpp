/*
 * Hands a screen's canvas to the UI camera. The Canvas is sought on the screen's own object, and
 * without one the log line names the screen's type and path.
 */
#include "game/ui/ScreenCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

void AttachScreenCanvas(engine::Behaviour& screen, engine::Camera* uiCamera) {
    engine::Canvas* canvas = screen.gameObject().GetComponent<engine::Canvas>();
    if (!canvas) {
        engine::Log::Line(screen.TypeName(), " on '", screen.gameObject().path(),
                          "': the screen has no Canvas; it is drawn as authored");
        return;
    }
    canvas->SetWorldCamera(uiCamera);
    canvas->SetPlaneDistance(1.0f);
}
