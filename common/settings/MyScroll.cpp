/*
 * Keeps the row index of a snapping list: Init records the starting row, and each finished drag
 * replaces it with the row that the drums' shared Settle returns.
 */
#include "common/settings/MyScroll.h"

#include "common/settings/UserInitialSettingsDrumRoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/ScrollRect.h"

void MyScroll::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("num", m_num, engine::FieldUse::Runtime);
    r.Field("m_max", m_max, engine::FieldUse::Runtime);
}

void MyScroll::Awake() {
    m_cacheScrollView = gameObject().GetComponent<engine::ScrollRect>();
}

void MyScroll::Init(int now, int max) {
    // Only the numbers are recorded; the view is not scrolled here. 12 rows give a highest index
    // of 11.
    m_num = now;
    m_max = static_cast<float>(max - 1);
}

void MyScroll::OnEndDrag(engine::PointerEventData&) {
    if (engine::ScrollRect* view = m_cacheScrollView.get())
        m_num = UserInitialSettingsDrum::Settle(*view, m_max);
}
