#pragma once
// MainGamePlayerStatus: the player's points as a bar, the costume level as one highlighted
// picture out of five (the bar's fill takes the level's colour), and two animated numbers for
// gains and losses. The player character owns the reference and calls SetStatus after every
// change of points; nothing else calls in. The template is "Templates/UI/MainGamePlayerStatus".
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/stage/MainGameDefine.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

class MainGameDrawNumAnimation;

class MainGamePlayerStatus : public engine::Behaviour {
    ENGINE_COMPONENT(MainGamePlayerStatus)
public:
    /// One costume level's marks.
    struct LVInfo {
        engine::Ref<engine::Image> image;  ///< the picture enabled while this level is current
        engine::Color color{1.0f};         ///< the bar's fill colour while this level is current
        void Reflect(engine::Reflector& r);
    };

    /// Shows `hp` on the bar and `cloath` as the current level. Nothing changes when the bar
    /// already shows `hp`. With `isHpAnimation` the difference shows on the gain display (up to
    /// 99) or on the loss display. The player calls it with false from its Init and with true
    /// after every change of points.
    void SetStatus(int32_t hp, MainGameDefine::Cloath cloath, bool isHpAnimation);

    void Reflect(engine::Reflector& r) override;

protected:
    /// Sets the bar's maximum to the top costume level's threshold.
    void Start() override;

private:
    std::vector<LVInfo> m_lvInfos;           ///< authored; five, indexed by MainGameDefine::Cloath
    engine::Ref<engine::Slider> m_hpSlider;  ///< authored; the points bar
    engine::Ref<engine::Image> m_fillColor;  ///< authored; the bar's fill, recoloured per level
    engine::Ref<MainGameDrawNumAnimation> m_increaesAnimator;  ///< authored, optional; gains
    engine::Ref<MainGameDrawNumAnimation> m_decreaesAnimator;  ///< authored, optional; losses
};
