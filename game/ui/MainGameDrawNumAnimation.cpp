/*
 * Shows a number from 0 to 99 with two digit images and merges calls that come close together into
 * one running total. SetNum either opens a new count, with its animation and timer, or adds to the
 * open one, and then has the digits redrawn. Update runs the timer down, and its reaching zero is
 * what lets the next SetNum start afresh.
 */
#include "game/ui/MainGameDrawNumAnimation.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace {

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get()) i->gameObject().SetActive(shown);
}

}  // namespace

void MainGameDrawNumAnimation::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_numSprites", m_numSprites);
    r.Field("m_numbers", m_numbers);
    r.Field("m_animationTime", m_animationTime, engine::FieldUse::Runtime);
    r.Field("m_localCount", m_localCount, engine::FieldUse::Runtime);
}

void MainGameDrawNumAnimation::Awake() {
    SetShown(m_numbers[0], true);
    SetShown(m_numbers[1], false);
    m_cacheAnimator = gameObject().GetComponent<engine::Animator>();
    // Loaded once here, so a count swaps pictures and never loads one.
    for (size_t i = 0; i < m_numSprites.size(); ++i)
        m_digitSprites[i] = engine::Sprite::Load(m_numSprites[i]);
}

void MainGameDrawNumAnimation::Update() {
    // The last step may take the timer below zero, so idle is tested as <= 0 and not as == 0.
    if (m_animationTime > 0.0f) m_animationTime -= engine::Time::deltaTime();
}

void MainGameDrawNumAnimation::SetNum(int32_t num) {
    // Only an idle display resets: 5 and then 3 within the same count show 8, while after the time
    // has run out the 3 shows alone.
    if (m_animationTime <= 0.0f) {
        if (engine::Animator* animator = m_cacheAnimator.get())
            animator->Play(kCountState, 0, 0.0f);
        m_animationTime = kCountTime;
        m_localCount = 0;
    }
    // Two digits: a count that would pass 99 shows 99 (ten pictures cannot show a third digit).
    const int64_t sum = static_cast<int64_t>(m_localCount) + num;
    // 95 plus 10 is held at 99. The 64-bit sum cannot overflow even for the largest num, and the
    // clamp keeps both digit indices within 0..9.
    m_localCount = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kMaxCount));
    ShowCount();
}

void MainGameDrawNumAnimation::ShowCount() {
    const auto setDigit = [this](const engine::Ref<engine::Image>& image, int32_t digit) {
        if (engine::Image* i = image.get())
            i->SetSprite(m_digitSprites[static_cast<size_t>(digit)]);
    };
    // Below ten the tens image is hidden, so 7 shows without a leading zero; 42 puts 4 in the tens
    // image and 2 in the units.
    if (m_localCount < 10) {
        SetShown(m_numbers[1], false);
        setDigit(m_numbers[0], m_localCount);
        return;
    }
    SetShown(m_numbers[1], true);
    setDigit(m_numbers[1], m_localCount / 10);
    setDigit(m_numbers[0], m_localCount % 10);
}
