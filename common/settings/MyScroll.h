#pragma once
// MyScroll: the smallest snapping list: a vertical scroll view that settles on a whole row when
// a drag ends, storing nothing. `num` is the row it rests on, 0 = top.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class ScrollRect;
}

class MyScroll : public engine::Behaviour, public engine::IEndDragHandler {
    ENGINE_COMPONENT(MyScroll)
public:
    /// Rests on row `now` of `max` rows.
    void Init(int now, int max);
    int32_t num() const { return m_num; }
    void OnEndDrag(engine::PointerEventData& e) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;

private:
    int32_t m_num = 0;
    float m_max = 0.0f;  ///< highest row index
    engine::Ref<engine::ScrollRect> m_cacheScrollView;
};
