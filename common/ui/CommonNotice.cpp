/*
 * Shows a label for a while and counts it down in Update. Enabled notices marked for links also
 * register in a shared list, from which ShowUnopenedLink picks the newest.
 */
#include "common/ui/CommonNotice.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void CommonNotice::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_label", m_label);
    r.Field("m_seconds", m_seconds);
    r.Field("m_forUnopenedLinks", m_forUnopenedLinks);
}

std::vector<engine::Ref<CommonNotice>>& CommonNotice::LinkNotices() {
    static std::vector<engine::Ref<CommonNotice>> s_notices;
    return s_notices;
}

void CommonNotice::OnEnable() {
    if (m_forUnopenedLinks) LinkNotices().emplace_back(this);
}

void CommonNotice::OnDisable() {
    auto& notices = LinkNotices();
    // Also drops entries whose notice no longer exists. An unmarked notice runs this too,
    // harmlessly.
    std::erase_if(notices, [this](const engine::Ref<CommonNotice>& n) {
        return n.get() == nullptr || n.get() == this;
    });
    m_left = 0.0f;
    if (engine::GameObject* label = m_label.get()) label->SetActive(false);
}

void CommonNotice::Configure(engine::GameObject* label, float seconds, bool forUnopenedLinks) {
    m_label = label;
    m_seconds = seconds;
    // OnEnable reads this flag to register the notice, so setting it later has no effect until the
    // next enable.
    m_forUnopenedLinks = forUnopenedLinks;
}

void CommonNotice::Show() {
    engine::GameObject* label = m_label.get();
    if (!label) return;
    label->SetActive(true);
    // Zero means hidden to Update, so a duration of 0 would leave the label up for good; the floor
    // makes it expire.
    m_left = std::max(m_seconds, 0.01f);
}

bool CommonNotice::shown() const {
    const engine::GameObject* label = m_label.get();
    return label && label->activeSelf();
}

bool CommonNotice::ShowUnopenedLink() {
    auto& notices = LinkNotices();
    for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
        if (CommonNotice* notice = it->get()) {
            notice->Show();
            return true;
        }
    }
    return false;
}

void CommonNotice::Update() {
    if (m_left <= 0.0f) return;
    m_left -= engine::Time::unscaledDeltaTime();
    if (m_left > 0.0f) return;
    m_left = 0.0f;
    if (engine::GameObject* label = m_label.get()) label->SetActive(false);
}
