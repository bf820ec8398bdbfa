#include "common/regulation/CommonEmbeddedPage.h"

#include "engine/core/GameObject.h"

void CommonEmbeddedPage::ClosePage() {
    gameObject().SetActive(false);
}

bool CommonEmbeddedPage::OnButtonAction(std::string_view action, int32_t) {
    if (action != "ClosePage") return false;
    ClosePage();
    return true;
}
