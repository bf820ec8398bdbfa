/*
 * Runs web requests on one worker thread and hands the results back through a shared State.
 * Request stamps a job with an id and the current epoch and queues it; Run takes jobs one by one,
 * Fetch picks the route by the kind of address, and the result lands in `done` until TakeFinished
 * swaps it out. One mutex guards the queue, the results and the counters, and it is not held while
 * a fetch runs. A cancelled job is recognised by its old epoch, both during a transfer and when
 * its result is due.
 */
#include "engine/web/WebFetcher.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/assets/AssetStore.h"
#include "engine/platform/HttpExchange.h"
#include "engine/platform/WebAddress.h"
#include "engine/web/ImageScaling.h"

namespace engine {
namespace {

// Everything a fetch needs travels in the request by value, so the worker reads nothing of the
// owner's while it runs.
struct FetchRequest {
    uint64_t id = 0;
    std::string url;
    bool decodeImage = false;
    std::string userAgent;
    // Compared with State::epoch: a difference means that CancelAll or the destructor ran after
    // this was queued.
    uint64_t epoch = 0;
    std::filesystem::path bundleRoot;  ///< the asset root when the request was made
};

// Only whole mebibytes are shortened: 8388608 gives "larger than 8 MB", 1000 gives "larger than
// 1000 bytes".
std::string SizePhrase(std::size_t bytes) {
    constexpr std::size_t kMiB = 1024u * 1024u;
    if (bytes >= kMiB && bytes % kMiB == 0)
        return "larger than " + std::to_string(bytes / kMiB) + " MB";
    return "larger than " + std::to_string(bytes) + " bytes";
}

// Changes ASCII letters only, whatever the locale; bytes of UTF-8 sequences pass through
// untouched.
std::string Lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// "Text/HTML; charset=utf-8" -> "text/html".
std::string MimeOf(std::string_view contentType) {
    // Without a ';' find gives npos, and substr then keeps the whole text.
    contentType = contentType.substr(0, contentType.find(';'));
    while (!contentType.empty() && contentType.back() == ' ') contentType.remove_suffix(1);
    while (!contentType.empty() && contentType.front() == ' ') contentType.remove_prefix(1);
    return Lowered(std::string(contentType));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' without two hex digits after it is kept as it stands: "a%20b" becomes "a b", while "50%"
// and "%zz" stay unchanged. A '+' is not turned into a space.
std::string PercentDecoded(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size()) {
            const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
    return out;
}

// Accepts the standard and the URL alphabets, even mixed, and skips padding, spaces and line
// breaks. Any other character makes it return false.
bool Base64Decoded(std::string_view in, std::string& out) {
    out.clear();
    uint32_t bits = 0;
    int count = 0;
    for (const char c : in) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else if (c == '=' || c == ' ' || c == '\n' || c == '\r')
            continue;
        else
            return false;
        // Each character adds six bits, and a byte leaves from the top once eight are held.
        // "TQ==": T is 19 and Q is 16, so bits is 19 * 64 + 16 = 1232 with count 12; count drops
        // to 4 and 1232 >> 4 is 77, 'M'. The four bits left over are dropped. Older bits shifted
        // out of the 32 have already been written.
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xffu);
        }
    }
    return true;
}

// data:[TYPE][;base64],DATA
void FetchData(const WebAddress& address, WebFetchResult& result) {
    const std::string_view url = address.url;
    const std::size_t comma = url.find(',');
    // The header begins after the five characters of "data:".
    std::string_view header = url.substr(5, comma - 5);
    const std::string_view payload = url.substr(comma + 1);
    bool base64 = false;
    // The size test comes first because substr with a start computed from a shorter header would
    // wrap round. The marker is matched in any letter case and cut off before the type is read.
    if (header.size() >= 7 && Lowered(std::string(header.substr(header.size() - 7))) == ";base64") {
        base64 = true;
        header.remove_suffix(7);
    }
    result.mimeType = header.empty() ? "text/plain" : MimeOf(header);
    if (base64) {
        if (!Base64Decoded(payload, result.body)) {
            result.error = "bad base64 in the data address";
            return;
        }
    } else {
        result.body = PercentDecoded(payload);
    }
    result.ok = true;
}

// An unknown extension gives an empty type, which does not fail the fetch.
std::string MimeFromExtension(const std::filesystem::path& file) {
    const std::string ext = Lowered(file.extension().string());
    if (ext == ".html" || ext == ".htm") return "text/html";
    if (ext == ".css") return "text/css";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".txt") return "text/plain";
    return {};
}

// The size is checked before the body is allocated, so an oversized file costs no memory. A file
// of exactly maxBytes is accepted, and an empty one succeeds with an empty body.
void FetchBundle(const WebAddress& address, std::size_t maxBytes, WebFetchResult& result) {
    // The error_code overloads report failure here instead of throwing; an exception leaving the
    // worker's thread function would end the process.
    std::error_code error;
    if (!std::filesystem::is_regular_file(address.file, error)) {
        result.error = "no such bundled document";
        return;
    }
    const auto size = std::filesystem::file_size(address.file, error);
    if (error) {
        result.error = "the bundled document cannot be read";
        return;
    }
    if (size > maxBytes) {
        result.error = SizePhrase(maxBytes);
        return;
    }
    std::ifstream in(address.file, std::ios::binary);
    result.body.resize(static_cast<std::size_t>(size));
    // A file that became shorter since file_size fails the read, so a partly filled body is never
    // reported as a success.
    if (!in || !in.read(result.body.data(), static_cast<std::streamsize>(size))) {
        result.body.clear();
        result.error = "the bundled document cannot be read";
        return;
    }
    result.mimeType = MimeFromExtension(address.file);
    result.ok = true;
}

}  // namespace

// The mutex covers queue, done, inFlight and nextId. The two atomics are also read without it, by
// the cancel check in the middle of a transfer. `limits` is written before the worker starts and
// only read afterwards.
struct WebFetcher::State {
    mutable std::mutex mutex;
    std::condition_variable wake;      ///< the worker waits for requests or the stop
    std::condition_variable finished;  ///< WaitForResult waits for results
    std::deque<FetchRequest> queue;
    std::vector<WebFetchResult> done;
    std::atomic<uint64_t> epoch{0};  ///< bumped by CancelAll: older requests go unreported
    std::atomic<bool> stop{false};
    // Counts queued jobs plus the one being fetched; whoever removes a job must lower it under the
    // mutex.
    std::size_t inFlight = 0;
    uint64_t nextId = 0;
    WebFetchLimits limits;
    std::thread worker;

    void Run();
    WebFetchResult Fetch(const FetchRequest& request);
    void FetchNetwork(const FetchRequest& request, WebFetchResult& result);
    void Decode(WebFetchResult& result) const;
};

void WebFetcher::State::FetchNetwork(const FetchRequest& request, WebFetchResult& result) {
    HttpRequest http;
    http.url = request.url;
    http.userAgent =
        request.userAgent.empty() ? std::string("Tiptoe/") + TIPTOE_VERSION : request.userAgent;
    http.maxBytes = limits.maxBytes;
    http.connectTimeoutMs = limits.connectTimeoutMs;
    http.totalTimeoutMs = limits.totalTimeoutMs;
    // Holds a reference to `request`, which lives in Run's loop body and so outlasts the exchange.
    http.cancelled = [this, &request] { return stop.load() || epoch.load() != request.epoch; };
    // Each turn is one exchange with its own timeouts, so a chain of redirects can take longer in
    // total than totalTimeoutMs.
    for (int hop = 0;; ++hop) {
        HttpResponse answer = HttpExchange(http);
        result.url = http.url;
        if (!answer.answered) {
            result.body.clear();
            if (answer.tooLarge)
                result.error = SizePhrase(limits.maxBytes);
            else if (answer.timedOut)
                result.error = "timed out";
            else
                result.error = answer.error;
            break;
        }
        result.status = answer.status;
        result.mimeType = MimeOf(answer.contentType);
        // A 3xx answer without a location is treated as the final page. Other statuses, 404
        // included, also count as fetched: ok says that an answer came, and `status` tells which.
        if (result.status >= 300 && result.status < 400 && !answer.location.empty()) {
            // The target is classified before anything is sent to it, so a server cannot redirect
            // into the bundle or to a data address.
            const WebAddress next = ClassifyWebAddress(answer.location, request.bundleRoot);
            if (next.kind != WebAddressKind::Network) {
                result.error = "redirect to a refused address " + next.url + " (" +
                               (next.reason.empty() ? "not http or https" : next.reason) + ")";
                break;
            }
            // With maxRedirects 10, the tenth redirect arrives at hop 9 and is followed; the
            // eleventh, at hop 10, ends the fetch.
            if (hop + 1 > limits.maxRedirects) {
                result.error = "too many redirects";
                break;
            }
            http.url = next.url;
            continue;
        }
        result.body = std::move(answer.body);
        result.ok = true;
        break;
    }
}

void WebFetcher::State::Decode(WebFetchResult& result) const {
    if (!result.ok) return;
    DecodedImage image = DecodeImage(result.body, limits.maxImageSide, limits.maxDecodedSide);
    // Cleared before the outcome is looked at, so neither a decoded nor a failed image keeps its
    // encoded bytes.
    result.body.clear();
    if (!image.ok) {
        result.ok = false;
        result.error = std::move(image.error);
        return;
    }
    result.imageWidth = image.width;
    result.imageHeight = image.height;
    result.pixelWidth = image.pixelWidth;
    result.pixelHeight = image.pixelHeight;
    result.rgba = std::move(image.rgba);
}

WebFetchResult WebFetcher::State::Fetch(const FetchRequest& request) {
    WebFetchResult result;
    result.id = request.id;
    result.url = request.url;
    const WebAddress address = ClassifyWebAddress(request.url, request.bundleRoot);
    switch (address.kind) {
        case WebAddressKind::Refused:
            result.error = address.reason;
            break;
        case WebAddressKind::Data:
            FetchData(address, result);
            break;
        case WebAddressKind::Bundle:
            FetchBundle(address, limits.maxBytes, result);
            break;
        case WebAddressKind::Network:
            FetchNetwork(request, result);
            break;
    }
    // Called for failed fetches too; Decode returns at once for those and keeps their error.
    if (request.decodeImage) Decode(result);
    return result;
}

void WebFetcher::State::Run() {
    for (;;) {
        FetchRequest request;
        {
            // The lock covers only the wait and the removal, so the owner can queue, cancel or
            // collect while the fetch runs.
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stop.load() || !queue.empty(); });
            // Tested before the queue is read, since the wait also ends with an empty queue when
            // stopping.
            if (stop.load()) return;
            request = std::move(queue.front());
            queue.pop_front();
        }
        WebFetchResult result = Fetch(request);
        {
            std::lock_guard lock(mutex);
            // Lowered for cancelled jobs as well, because CancelAll subtracts only those still
            // queued. It shares the lock with the push, so once pending() is 0 every result that
            // will be reported is in `done`.
            --inFlight;
            if (request.epoch == epoch.load()) done.push_back(std::move(result));
        }
        finished.notify_all();
    }
}

WebFetcher::WebFetcher(WebFetchLimits limits)
    : m_limits(limits), m_state(std::make_shared<State>()) {
    // Must come before the thread starts, as the worker reads the limits without locking.
    m_state->limits = limits;
    // A plain pointer is enough: the destructor joins the worker before the State can go.
    m_state->worker = std::thread([state = m_state.get()] { state->Run(); });
}

WebFetcher::~WebFetcher() {
    {
        // The flag changes under the mutex so that the worker cannot test it, miss the
        // notification and then sleep for good, which would hang the join.
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
        m_state->epoch.fetch_add(1);
        m_state->queue.clear();
    }
    m_state->wake.notify_all();
    m_state->worker.join();
}

uint64_t WebFetcher::Request(std::string url, bool decodeImage, std::string userAgent) {
    uint64_t id;
    {
        std::lock_guard lock(m_state->mutex);
        // Incremented before use, so the first id is 1.
        id = ++m_state->nextId;
        // The asset root is read here, on the owner's thread: the worker never asks the store.
        m_state->queue.push_back({id, std::move(url), decodeImage, std::move(userAgent),
                                  m_state->epoch.load(), AssetStore::root()});
        ++m_state->inFlight;
    }
    m_state->wake.notify_one();
    return id;
}

void WebFetcher::CancelAll() {
    std::lock_guard lock(m_state->mutex);
    m_state->epoch.fetch_add(1);
    // The job under way is not in the queue and stays counted until Run finishes with it, so
    // pending() may still be 1 right after this.
    m_state->inFlight -= m_state->queue.size();
    m_state->queue.clear();
    m_state->done.clear();
}

std::vector<WebFetchResult> WebFetcher::TakeFinished() {
    std::lock_guard lock(m_state->mutex);
    std::vector<WebFetchResult> out;
    out.swap(m_state->done);
    return out;
}

bool WebFetcher::WaitForResult(long timeoutMs) {
    std::unique_lock lock(m_state->mutex);
    // A cancelled job wakes this too, but the predicate then finds nothing and the wait goes on
    // until the timeout.
    return m_state->finished.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return !m_state->done.empty(); });
}

std::size_t WebFetcher::pending() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->inFlight;
}

}  // namespace engine
