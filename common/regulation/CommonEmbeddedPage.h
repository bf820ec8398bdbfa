#pragma once
// CommonEmbeddedPage: a document that ships with the game (terms of use, an addendum, the
// licences) laid over the page that created it, closed by its own button ("ClosePage"). Its
// owner creates it hidden and shows it on request.
#include "common/ui/CommonButtonAction.h"
#include "engine/core/Behaviour.h"

class CommonEmbeddedPage : public engine::Behaviour, public ICommonButtonTarget {
    ENGINE_COMPONENT(CommonEmbeddedPage)
public:
    /// Hides the page's object.
    void ClosePage();
    bool OnButtonAction(std::string_view action, int32_t argument) override;
};
