#include "engine/assets/AssetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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
        f.key = k;
        if (!f.keys.insert(k).second) {
            m_error = {Pointer(), "each key once in an object, found '" + k + "' twice",
                       JsonError::Kind::DuplicateKey};
            return false;
        }
        return m_dom.key(k);
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        if (e.id == 406) {
            // The lexer read a number that no double holds: name the value, not just a byte.
            m_error = {Pointer(true),
                       "a number within the range of a double, found '" + token.substr(0, 40) + "'",
                       JsonError::Kind::NumberOutOfRange};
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
        Value();
        if (m_frames.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            m_error = {
                Pointer(),
                "arrays and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep",
                JsonError::Kind::TooDeep};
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
            const size_t index = pending && last ? f.index : (f.index == 0 ? 0 : f.index - 1);
            p += "/" + (f.object ? EscapePointerToken(f.key) : std::to_string(index));
        }
        return p.empty() ? "/" : p;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    std::vector<Frame> m_frames;
    JsonError m_error;
};

// "256 MiB", "64 KiB" or "100 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t(1) << 20) && bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& why,
                   std::size_t maxBytes) {
    bytes.clear();
    const auto cannotRead = [&](int error) {
        why = std::string("cannot be read (") + std::strerror(error) + ")";
        return false;
    };
    struct CloseFd {
        int fd;
        ~CloseFd() {
            if (fd >= 0) ::close(fd);
        }
    } in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (in.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            why = "no such file";
            return false;
        }
        return cannotRead(errno);
    }
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) return cannotRead(errno);
    if (S_ISDIR(info.st_mode)) {
        why = "a directory, not a file";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return false;
    }
    const auto tooLarge = [&] {
        bytes.clear();
        why = "larger than " + SizeText(maxBytes);
        return false;
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
    // A regular file never blocks; the flag only kept the open from waiting on a FIFO.
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t have = 0;
    for (;;) {
        // One byte of room past the cap, so that a file that grew since fstat is seen to.
        if (have == bytes.size()) bytes.resize(std::min(maxBytes + 1, have + (1 << 16)));
        if (have == bytes.size()) return tooLarge();
        const ssize_t n = ::read(in.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.clear();
            return cannotRead(errno);
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
        if (have > maxBytes) return tooLarge();
    }
    bytes.resize(have);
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
