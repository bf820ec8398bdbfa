#pragma once
// One HTTP request and its answer, blocking, for worker threads (the web view's fetcher, the
// attribution sender). Redirects are not followed: the caller checks each hop itself. The
// family's backend does the talking: libcurl on desktop, the browser's fetch in the web build
// (where the browser follows redirects itself and applies its CORS rules).
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

struct HttpRequest {
    std::string method = "GET";    ///< "GET" or "POST"
    std::string url;               ///< http or https, already checked by the caller
    std::string body;              ///< POST only
    std::string contentType;       ///< of `body`; empty sends none
    std::string userAgent;         ///< empty: the backend's default
    std::size_t maxBytes = 8u * 1024u * 1024u;  ///< a longer answer fails with `tooLarge`
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::function<bool()> cancelled;  ///< polled during the transfer; true aborts it
};

struct HttpResponse {
    bool answered = false;    ///< an HTTP answer arrived; false: `error` says why
    long status = 0;          ///< HTTP status when answered
    std::string contentType;  ///< as the server sent it ("text/html; charset=utf-8"), may be empty
    std::string location;     ///< a redirect's absolute target, when the backend leaves it to us
    std::string body;         ///< empty when not answered
    std::string error;        ///< one phrase when not answered
    bool tooLarge = false;    ///< the body passed maxBytes
    bool timedOut = false;
};

/// Performs `request`. Thread-safe; never call it on the main thread (it blocks).
HttpResponse HttpExchange(const HttpRequest& request);

}  // namespace engine
