#pragma once
// The web view's default stylesheet: how HTML elements look before a page styles them.

namespace engine {

/// CSS text, valid for the process.
const char* UserAgentStylesheet();

}  // namespace engine
