/*
 * Turns the player's points into a bar value, a highlighted level picture with its fill colour,
 * and a gain or loss number. SetStatus compares the new points with what the bar holds, so the bar
 * itself is the record of the previous value. The signed difference then selects which of the two
 * number displays receives it.
 */
#include "game/ui/MainGamePlayerStatus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/ui/MainGameDrawNumAnimation.h"

namespace {

/// trunc(value) as a 32-bit integer, saturated (a difference of two bar values always fits, but
/// a bar authored with a huge range must not make the conversion undefined).
int32_t TruncToInt32(float value) {
    // Clamping does not remove a NaN, and converting one to an integer is undefined.
    if (std::isnan(value)) return 0;
    // A double holds both 32-bit limits exactly; a float would round the upper one up, out of
    // range.
    const double t = std::trunc(static_cast<double>(value));
    return static_cast<int32_t>(std::clamp<double>(t, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

}  // namespace

void MainGamePlayerStatus::LVInfo::Reflect(engine::Reflector& r) {
    r.Field("image", image);
    r.Field("color", color);
}

void MainGamePlayerStatus::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_lvInfos", m_lvInfos);
    r.Field("m_hpSlider", m_hpSlider);
    r.Field("m_fillColor", m_fillColor);
    r.Field("m_increaesAnimator", m_increaesAnimator);
    r.Field("m_decreaesAnimator", m_decreaesAnimator);
}

void MainGamePlayerStatus::Start() {
    const auto define = MainGameDefine::instance();
    engine::Slider* bar = m_hpSlider.get();
    if (!define || !bar) return;
    bar->SetMaxValue(static_cast<float>(define->clothThreshold()[4]));
}

void MainGamePlayerStatus::SetStatus(int32_t hp, MainGameDefine::Cloath cloath,
                                     bool isHpAnimation) {
    engine::Slider* bar = m_hpSlider.get();
    if (!bar) return;
    // Read before SetValue below, which overwrites the old points the difference needs.
    const float old = bar->value();
    if (old == static_cast<float>(hp)) return;
    const int32_t diff = TruncToInt32(static_cast<float>(hp) - old);
    // Only gains are capped here: 40 to 250 gives 210, cut to 99, while 40 to 25 stays at -15.
    const int32_t num = std::min(diff, MainGameDrawNumAnimation::kMaxCount);
    bar->SetValue(static_cast<float>(hp));

    const auto level = static_cast<size_t>(cloath);
    // A level outside the list matches no index, so every picture is switched off.
    for (size_t i = 0; i < m_lvInfos.size(); ++i)
        if (engine::Image* image = m_lvInfos[i].image.get()) image->SetEnabled(i == level);
    if (level < m_lvInfos.size()) {
        if (engine::Image* fill = m_fillColor.get()) fill->SetColor(m_lvInfos[level].color);
    } else {
        engine::Log::Line("MainGamePlayerStatus: level ", static_cast<int32_t>(cloath),
                          " has no entry in m_lvInfos (", m_lvInfos.size(),
                          "); the bar keeps its colour");
    }

    if (!isHpAnimation) return;
    // A difference smaller than one truncates to 0 and shows on neither display. A loss is passed
    // on as a positive number; the smallest 32-bit value has no positive counterpart, so the
    // largest one replaces it.
    if (num >= 1) {
        if (MainGameDrawNumAnimation* gain = m_increaesAnimator.get()) gain->SetNum(num);
    } else if (num < 0) {
        // The loss display holds at 99 itself, like the gain display.
        if (MainGameDrawNumAnimation* loss = m_decreaesAnimator.get())
            loss->SetNum(num == std::numeric_limits<int32_t>::min()
                             ? std::numeric_limits<int32_t>::max()
                             : -num);
    }
}
