#pragma once
// Reading asset files whole, and parsing their JSON strictly.
//
// Every problem comes back as text for the caller's one log line; nothing here throws or logs.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Files bigger than this are a content mistake (or a device node); they are refused unread.
inline constexpr std::size_t kMaxAssetFileBytes = std::size_t(256) << 20;
/// Arrays and objects nested deeper than this are refused while parsing, before any recursive
/// walk of the tree could exhaust the stack.
inline constexpr int kMaxJsonDepth = 1024;

/// Reads `file` into `bytes`. False with `why` set to a short reason ("no such file", "a
/// directory, not a file", "not a regular file", "cannot be read (Permission denied)", "larger
/// than 256 MiB"). Only a regular file is read: it is opened without waiting (a FIFO put in its
/// place never blocks) and checked as opened, so a swap after the check cannot slip a device
/// through; nothing past `maxBytes` is read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& why,
                   std::size_t maxBytes = kMaxAssetFileBytes);

/// Where and why a strict parse failed: "<pointer>: expected <expected>".
struct JsonError {
    enum class Kind { Syntax, DuplicateKey, NumberOutOfRange, TooDeep };
    std::string pointer;   ///< JSON pointer of the offending value ("/" for the document)
    std::string expected;  ///< "valid JSON (syntax error at byte 12)", "each key once…"; only
                           ///< NumberOutOfRange quotes the text of a value
    Kind kind = Kind::Syntax;
};

/// Parses `text` as one JSON document. Stricter than the library's default: a key twice in
/// one object, a number outside the range of a double (1e400) and nesting deeper than
/// kMaxJsonDepth are errors. On failure returns false, leaves `out` null and fills `error`.
bool ParseJsonStrict(std::string_view text, nlohmann::json& out, JsonError& error);

}  // namespace engine
