#pragma once
// CommonEmbeddedPage: a document that ships with the game (terms of use, an addendum, the
// licences) laid over the page that created it, closed by its own button ("ClosePage"). Its
// owner creates it hidden and shows it on request.
#include "common/ui/CommonButtonAction.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"

class CommonEmbeddedPage : public engine::Behaviour, public ICommonButtonTarget {
    ENGINE_COMPONENT(CommonEmbeddedPage)
public:
    /// A page from `prefab` under `parent`, hidden, as its owner keeps it until asked for.
    /// nullptr, with one line naming `owner`, when the template gives no CommonEmbeddedPage.
    static CommonEmbeddedPage* CreateHidden(const engine::TemplateRef& prefab,
                                            engine::Transform& parent, const char* owner);
    /// Hides the page's object.
    void ClosePage();
    bool OnButtonAction(std::string_view action, int32_t argument) override;
};
