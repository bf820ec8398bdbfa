// The web family's HTTP: the browser's fetch, used synchronously from a worker thread (the
// callers already run on their own threads). The browser follows redirects itself, under its
// CORS rules, and hides where they led; it cannot abort a request half-way, so cancelling
// waits for the request's own timeout.
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>

#include "engine/platform/HttpExchange.h"

namespace engine {
namespace {

// "content-type: text/html\r\n..." -> "text/html".
std::string HeaderValue(const std::string& headers, std::string_view name) {
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find('\n', start);
        if (end == std::string::npos) end = headers.size();
        const std::string_view line(headers.data() + start, end - start);
        const std::size_t colon = line.find(':');
        if (colon == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < colon && same; ++i)
                same = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
            if (same) {
                std::string_view value = line.substr(colon + 1);
                while (!value.empty() && (value.front() == ' ')) value.remove_prefix(1);
                while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
                    value.remove_suffix(1);
                return std::string(value);
            }
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

HttpResponse HttpExchange(const HttpRequest& request) {
    HttpResponse response;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
    attr.timeoutMSecs = static_cast<unsigned long>(request.totalTimeoutMs);
    const char* headers[] = {"Content-Type", request.contentType.c_str(), nullptr};
    if (!request.contentType.empty()) attr.requestHeaders = headers;
    if (request.method == "POST") {
        attr.requestData = request.body.data();
        attr.requestDataSize = request.body.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
    if (!fetch) {
        response.error = "the browser refused the request";
        return response;
    }
    // Status 0: no answer the page may read (network failure, a CORS refusal, a timeout).
    if (fetch->status == 0) {
        response.error = "no answer (network failure or refused by the browser's CORS rules)";
    } else if (fetch->numBytes > request.maxBytes) {
        response.tooLarge = true;
        response.error = "larger than allowed";
    } else {
        response.answered = true;
        response.status = fetch->status;
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
        std::string all(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, all.data(), all.size());
        all.resize(length);
        response.contentType = HeaderValue(all, "content-type");
    }
    emscripten_fetch_close(fetch);
    return response;
}

}  // namespace engine
