/*
 * Fills the game's title into an authored label: Start reads the label and the shared definition,
 * and Replaced builds the new string in one pass.
 */
#include "common/ui/LMC_ChangeTitle.h"

#include "common/ads/LumoCommonDefine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace {
constexpr std::string_view kPlaceholder = "[[Title]]";
}

std::string LMC_ChangeTitle::Replaced(std::string_view text, std::string_view title) {
    std::string out;
    out.reserve(text.size());
    for (size_t from = 0;;) {
        const size_t at = text.find(kPlaceholder, from);
        if (at == std::string_view::npos) {
            out.append(text.substr(from));
            return out;
        }
        // With the title "Run", "Play [[Title]]!" matches at 5, appends "Play " and "Run", and
        // resumes at 14, where the last pass appends "!".
        out.append(text.substr(from, at - from)).append(title);
        from = at + kPlaceholder.size();
    }
}

void LMC_ChangeTitle::Start() {
    engine::Text* label = gameObject().GetComponent<engine::Text>();
    const LumoCommonDefine* define = LumoCommonDefine::instance();
    if (!label || !define) return;
    // A label without the placeholder is not written at all.
    if (label->text().find(kPlaceholder) == std::string::npos) return;
    label->SetText(Replaced(label->text(), define->title()));
}
