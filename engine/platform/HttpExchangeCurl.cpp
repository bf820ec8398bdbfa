// The desktop family's HTTP: libcurl, with TLS peers and host names verified against the
// system's certificates.
#include "engine/platform/HttpExchange.h"

#include <curl/curl.h>

#include <mutex>

namespace engine {
namespace {

// Handed to both curl callbacks as their user pointer. It points into HttpExchange's own request
// and response, so it must not outlive that call. `overflow` tells a stop for size apart from
// other write errors.
struct Transfer {
    const HttpRequest* request = nullptr;
    std::string* body = nullptr;
    bool overflow = false;
};

// Called once per chunk. The limit is checked before appending, so the body never grows past
// maxBytes: with maxBytes 10 and 8 bytes held, a chunk of 2 is kept, while one of 3 (11 > 10) ends
// the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t.body->size() + bytes > t.request->maxBytes) {
        t.overflow = true;
        return 0;  // curl stops with CURLE_WRITE_ERROR
    }
    t.body->append(data, bytes);
    return bytes;
}

// A nonzero return makes curl end with CURLE_ABORTED_BY_CALLBACK. When Perform falls back to
// curl_easy_perform, this is the only place a cancel is noticed.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& t = *static_cast<const Transfer*>(user);
    return (t.request->cancelled && t.request->cancelled()) ? 1 : 0;
}

// curl_easy_perform, but looking at `cancelled` every few milliseconds: curl's own progress
// callback may wait a second between calls while a server sends nothing, and a cancel (a game
// quitting) must not.
CURLcode Perform(CURL* curl, const HttpRequest& request) {
    if (!request.cancelled) return curl_easy_perform(curl);
    CURLM* multi = curl_multi_init();
    if (!multi || curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return curl_easy_perform(curl);
    }
    constexpr int kCancelCheckMs = 20;
    // Remains the result when the loop ends on a cancel or a multi error, since no finished
    // message then replaces it.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (!request.cancelled() && curl_multi_perform(multi, &running) == CURLM_OK && running > 0)
        curl_multi_poll(multi, nullptr, 0, kCancelCheckMs, nullptr);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    // The easy handle must leave the multi handle before that is destroyed; HttpExchange still
    // reads the answer's details from it and frees it.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return code;
}

}  // namespace

HttpResponse HttpExchange(const HttpRequest& request) {
    static std::once_flag once;
    // Workers may arrive here together, and global initialisation is not thread-safe in every
    // libcurl build, so exactly one of them runs it while the others wait.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP client cannot start";
        return response;
    }
    Transfer transfer{&request, &response.body, false};
    curl_slist* headers = nullptr;
    if (!request.contentType.empty())
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its timeouts, which does not work in a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Refuses an answer whose announced length is too large before its body is read; WriteBody's
    // count catches those that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (!request.userAgent.empty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
        // curl keeps this pointer without copying, so the body must stay alive until Perform
        // returns. The explicit size lets it hold NUL bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = Perform(curl, request);
    if (code != CURLE_OK) {
        // Part of the body may already have arrived, and an unanswered response must carry none.
        response.body.clear();
        response.tooLarge = code == CURLE_FILESIZE_EXCEEDED || transfer.overflow;
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        response.error = curl_easy_strerror(code);
    } else {
        // Any HTTP status counts as answered, a 404 or a 302 included; judging it is left to the
        // caller.
        response.answered = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        const char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        if (type) response.contentType = type;
        const char* location = nullptr;
        // Filled in because following is off. Like the content type, the string belongs to the
        // curl handle, so it is copied before the cleanup below.
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (location) response.location = location;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine
