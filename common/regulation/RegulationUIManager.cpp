/*
 * Runs the settings menu by hiding the current page's object and showing the next, with m_drawPage
 * remembering which one to hide. Play stores the finish callback and shows the top page; button
 * actions then arrive by name and switch pages, open a web page or close the menu. Closing hands
 * control back through the callback and destroys the menu's object.
 */
#include "common/regulation/RegulationUIManager.h"

#include "common/regulation/CommonSettingsWebViewPage.h"
#include "common/regulation/RegulationUIText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

void RegulationUIManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_drawPages", m_drawPages);
    r.Field("m_webView", m_webView);
    r.Field("m_drawPage", m_drawPage, engine::FieldUse::Runtime);
}

void RegulationUIManager::Awake() {
    RegulationUIText::SetAll(gameObject());
}

void RegulationUIManager::Play(std::function<void()> callbackFinish) {
    m_callbackFinish = std::move(callbackFinish);
    m_drawPage = DrawPage::Top;
    if (engine::GameObject* page = m_drawPages[static_cast<size_t>(m_drawPage)].get())
        page->SetActive(true);
}

void RegulationUIManager::OpenAnotherPage(int pageNo) {
    // Hiding comes before showing, so asking for the page already open leaves it active.
    if (engine::GameObject* current = m_drawPages[static_cast<size_t>(m_drawPage)].get())
        current->SetActive(false);
    m_drawPage = static_cast<DrawPage>(pageNo);
    if (engine::GameObject* next = m_drawPages[static_cast<size_t>(pageNo)].get())
        next->SetActive(true);
}

void RegulationUIManager::OpenWebPage(int webPageNo) {
    if (CommonSettingsWebViewPage* web = m_webView.get()) web->Open(webPageNo);
}

void RegulationUIManager::CloseRegulationUI() {
    // Taken out first: the callback resumes the game, and a second close (Escape and a tap in
    // the same frame) must not resume it twice.
    std::function<void()> callback = std::move(m_callbackFinish);
    // A moved-from std::function has an unspecified state; only this assignment guarantees a
    // second close finds it empty.
    m_callbackFinish = nullptr;
    if (callback) callback();
    engine::Destroy(gameObject());
}

bool RegulationUIManager::OnButtonAction(std::string_view action, int32_t argument) {
    if (action == "OpenAnotherPage")
        OpenAnotherPage(argument);
    else if (action == "OpenWebPage")
        OpenWebPage(argument);
    else if (action == "CloseRegulationUI")
        CloseRegulationUI();
    else
        return false;
    // True means the name was recognised, even when a page reference was empty and nothing opened.
    return true;
}
