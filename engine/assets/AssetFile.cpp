/*
 * Loads a file's bytes and turns JSON text into a tree, reporting failures through return values
 * and text. ReadWholeFile vets the path, then reads in chunks up to a size cap. ParseJsonStrict
 * runs the library's parser over StrictSax, which adds its own checks and forwards events to the
 * library's tree builder. Its stack of open containers must mirror the parser's nesting, since
 * error pointers and the depth limit both depend on it.
 */
#include "engine/assets/AssetFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::json;

// RFC 6901: '~' and '/' inside a key are written "~0" and "~1".
std::string EscapePointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // A single pass, so the '~' of an inserted "~1" is not escaped again: "a/b~c" becomes
    // "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Builds the document with the library's own DOM builder and adds the checks it lacks. Tracks
// where the parser is as a stack of containers, so every error names its JSON pointer.
class StrictSax {
public:
    explicit StrictSax(Json& out) : m_dom(out, false) {}

    // Value() returns true in every case; it comes first so that the array index advances before
    // the builder takes the value. A false result from a handler stops the parse.
    bool null() { return Value() && m_dom.null(); }
    bool boolean(bool v) { return Value() && m_dom.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && m_dom.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && m_dom.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Value() && m_dom.number_float(v, s);
    }
    bool string(Json::string_t& v) { return Value() && m_dom.string(v); }
    bool binary(Json::binary_t& v) { return Value() && m_dom.binary(v); }

    bool start_object(std::size_t n) { return Open(true) && m_dom.start_object(n); }
    bool end_object() {
        m_frames.pop_back();
        return m_dom.end_object();
    }
    bool start_array(std::size_t n) { return Open(false) && m_dom.start_array(n); }
    bool end_array() {
        m_frames.pop_back();
        return m_dom.end_array();
    }
    bool key(Json::string_t& k) {
        Frame& f = m_frames.back();
        // Stored before the duplicate check so that Pointer() names the repeated key. It stays
        // current until the object's next key, and so covers everything inside the value.
        f.key = k;
        if (!f.keys.insert(k).second) {
            m_error = {Pointer(), "each key once in an object, found '" + k + "' twice"};
            return false;
        }
        return m_dom.key(k);
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        if (e.id == 406) {
            // The lexer read a number that no double holds: name the value, not just a byte.
            m_error = {Pointer(true), "a number within the range of a double, found '" +
                                          token.substr(0, 40) + "'"};
        } else {
            m_error = {"/", "valid JSON (syntax error at byte " + std::to_string(position) + ")"};
        }
        return false;
    }

    const JsonError& error() const { return m_error; }

private:
    struct Frame {
        bool object = false;
        std::size_t index = 0;  ///< arrays: the next element's index
        std::string key;        ///< objects: the key of the value being read
        std::unordered_set<std::string> keys;
    };

    // Called before each value: advances the enclosing array's index.
    bool Value() {
        if (!m_frames.empty() && !m_frames.back().object) ++m_frames.back().index;
        return true;
    }
    bool Open(bool object) {
        // Counts the new container as an element of its parent, so it must run before the push;
        // afterwards it would act on the new frame.
        Value();
        // With 1024 containers already open the next one is refused, and the pointer names that
        // one.
        if (m_frames.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            m_error = {Pointer(), "arrays and objects nested at most " +
                                      std::to_string(kMaxJsonDepth) + " deep"};
            return false;
        }
        m_frames.push_back({object, 0, {}, {}});
        return true;
    }
    // The pointer of the value last started, or with `pending` of the one the lexer is on
    // (an array's index advances only once its element has been read).
    std::string Pointer(bool pending = false) const {
        std::string p;
        for (size_t i = 0; i < m_frames.size(); ++i) {
            const Frame& f = m_frames[i];
            const bool last = i + 1 == m_frames.size();
            // `index` counts the elements already started, so the latest is index - 1; the test
            // for 0 keeps the unsigned value from wrapping. Only the innermost array can have a
            // pending element, as outer ones have already counted the container being read. In [1,
            // {"a": [2, 1e400]}] the outer index is 2 and the inner one 1, which gives "/1/a/1".
            const size_t index = pending && last ? f.index : (f.index == 0 ? 0 : f.index - 1);
            p += "/" + (f.object ? EscapePointerToken(f.key) : std::to_string(index));
        }
        return p.empty() ? "/" : p;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::vector<Frame> m_frames;
    JsonError m_error;
};

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& why) {
    bytes.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) {
        why = ec && ec != std::errc::no_such_file_or_directory
                  ? "cannot be read (" + ec.message() + ")"
                  : "no such file";
        return false;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        why = "a directory, not a file";
        return false;
    }
    // Tested before opening, because fopen on a FIFO would block until a writer appears.
    if (status.type() != std::filesystem::file_type::regular) {
        why = "not a regular file";
        return false;
    }
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, CloseFile> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    char chunk[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
        bytes.append(chunk, n);
        // Tested after each chunk, so `bytes` exceeds the cap by at most 64 KiB before it is
        // cleared. Exactly 256 MiB is accepted.
        if (bytes.size() > kMaxAssetFileBytes) {
            bytes.clear();
            why = "larger than " + std::to_string(kMaxAssetFileBytes >> 20) + " MiB";
            return false;
        }
        // A short read means end of file or an error; ferror below tells them apart, and an error
        // discards the partial data.
        if (n < sizeof chunk) break;
    }
    if (std::ferror(in.get())) {
        bytes.clear();
        why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool ParseJsonStrict(std::string_view text, Json& out, JsonError& error) {
    out = Json();
    Json parsed;
    StrictSax sax(parsed);
    // The final `true` demands the end of input after the document, so text such as "{} {}" is an
    // error.
    if (!Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                         true)) {
        error = sax.error();
        if (error.expected.empty()) error = {"/", "valid JSON"};
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace engine
