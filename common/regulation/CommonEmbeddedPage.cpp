/*
 * Builds a document page from a template, hides it and fits its texts to the menu's language.
 * Closing only deactivates the object, so the owner's pointer stays valid and the same page can be
 * activated again.
 */
#include "common/regulation/CommonEmbeddedPage.h"

#include "common/regulation/RegulationUIText.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

CommonEmbeddedPage* CommonEmbeddedPage::CreateHidden(const engine::TemplateRef& prefab,
                                                     engine::Transform& parent, const char* owner) {
    engine::GameObject* object = engine::Instantiate(prefab, &parent);
    CommonEmbeddedPage* page = object ? object->GetComponent<CommonEmbeddedPage>() : nullptr;
    if (!page) {
        engine::Log::Line(owner, ": '", prefab.path(), "' gives no CommonEmbeddedPage at its root");
        // The caller receives only nullptr, so an object without the component is destroyed here
        // or it would stay under the parent.
        if (object) engine::Destroy(*object);
        return nullptr;
    }
    object->SetActive(false);
    RegulationUIText::SetAll(*object);  // its buttons speak the menu's language, wherever it lies
    return page;
}

void CommonEmbeddedPage::ClosePage() {
    gameObject().SetActive(false);
}

bool CommonEmbeddedPage::OnButtonAction(std::string_view action, int32_t) {
    if (action != "ClosePage") return false;
    ClosePage();
    return true;
}
