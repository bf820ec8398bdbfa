#pragma once
// CommonTermsofusePage: a document page whose back button is bound when it is put to use, so the
// same design serves callers that go back to different places.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

class CommonTermsofusePage : public engine::Behaviour {
    ENGINE_COMPONENT(CommonTermsofusePage)
public:
    /// The back button's only listener becomes `callbackBackButton`.
    void Init(std::function<void()> callbackBackButton);
    /// The same, with the listener invoking `callbackBackButton(pageNo)` (a manager's
    /// OpenAnotherPage).
    void Init(std::function<void(int)> callbackBackButton, int pageNo);

    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::Button> m_backButton;  ///< authored
};
