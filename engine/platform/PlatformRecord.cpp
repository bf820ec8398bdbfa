#include "engine/platform/PlatformRecord.h"

#include <string>

namespace engine {
namespace {

// One object for the process; starts empty, grows by Note, emptied by Clear.
nlohmann::json& Record() {
    static nlohmann::json s_record = nlohmann::json::object();
    return s_record;
}

}  // namespace

void PlatformRecord::Note(std::string_view channel, nlohmann::json entry) {
    nlohmann::json& list = Record()[std::string(channel)];
    if (!list.is_array()) list = nlohmann::json::array();
    list.push_back(std::move(entry));
}

const nlohmann::json& PlatformRecord::All() {
    return Record();
}

void PlatformRecord::Clear() {
    Record() = nlohmann::json::object();
}

}  // namespace engine
