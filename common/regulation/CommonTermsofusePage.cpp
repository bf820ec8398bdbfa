/*
 * Binds a document page's back button to whatever callback the current caller supplies.
 */
#include "common/regulation/CommonTermsofusePage.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

void CommonTermsofusePage::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_backButton", m_backButton);
}

void CommonTermsofusePage::Init(std::function<void()> callbackBackButton) {
    engine::Button* back = m_backButton.get();
    if (!back) return;
    back->onClick().RemoveAllListeners();
    back->onClick().AddListener(std::move(callbackBackButton));
}

void CommonTermsofusePage::Init(std::function<void(int)> callbackBackButton, int pageNo) {
    // An empty callback is forwarded as empty, because the lambda below would count as set and
    // throw std::bad_function_call when clicked.
    if (!callbackBackButton) return Init(std::function<void()>{});
    Init([callback = std::move(callbackBackButton), pageNo] { callback(pageNo); });
}
