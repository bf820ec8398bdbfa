#pragma once
// Fetches what a web view shows on a worker thread: http and https through HttpExchange, bundled
// documents from the asset folder and inline data: addresses, every address checked against
// WebAddress.h first (redirects too: they are followed by hand, one checked hop at a time).
// Results come back to the owner's thread through a queue that the owner drains (the web view
// does so once a frame), so nothing here calls back into the game.
//
// Limits: a body larger than maxBytes is refused (whether the server announced the length or
// not), transfers are cut after the timeouts, TLS peers and host names are verified against the
// system's certificates, and at most maxRedirects hops are followed.
//
// Requests run one at a time in the order made. Cancelling everything (CancelAll, or destroying
// the fetcher) aborts the transfer under way at its next progress check.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WebFetchLimits {
    std::size_t maxBytes = 8u * 1024u * 1024u;  ///< the largest body accepted, after decompression
    long connectTimeoutMs = 10000;              ///< to set up the connection (TLS included)
    long totalTimeoutMs = 30000;                ///< for the whole transfer of one hop
    int maxRedirects = 10;
    int maxImageSide = 4096;  ///< images wider or taller than this are refused, not decoded
    /// Decoded images are scaled down at once to fit this many pixels a side: no screen shows
    /// more of one, and a page keeps a few of them, not a few full-size ones.
    int maxDecodedSide = 1440;
};

struct WebFetchResult {
    uint64_t id = 0;       ///< Request's answer
    bool ok = false;       ///< false: `error` says why and `body` is empty
    std::string url;       ///< the address fetched, after redirects
    std::string error;     ///< one phrase: "larger than 8 MB", "redirect to a refused address"…
    long status = 0;       ///< the HTTP status of the last hop; 0 for bundled and data addresses
    std::string mimeType;  ///< lower case, parameters cut ("text/html"); may be empty
    std::string body;      ///< the bytes as received (empty for decoded images)
    // Images (decodeImage requests): the image's size, and its pixels as 8-bit RGBA rows from
    // the top at pixelWidth × pixelHeight (smaller when scaled down); empty when decoding failed.
    int imageWidth = 0;
    int imageHeight = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<uint8_t> rgba;
};

class WebFetcher {
public:
    explicit WebFetcher(WebFetchLimits limits = {});
    /// Cancels everything and joins the worker.
    ~WebFetcher();
    WebFetcher(const WebFetcher&) = delete;
    WebFetcher& operator=(const WebFetcher&) = delete;

    /// Queues `url` and returns its id (> 0). A refused address still gets an id: its failed
    /// result arrives like any other. `decodeImage` decodes a PNG or JPEG body into `rgba` on the
    /// worker. `userAgent` empty: the engine's own.
    uint64_t Request(std::string url, bool decodeImage = false, std::string userAgent = {});
    /// Drops every queued request and aborts the one under way; none of them reports.
    void CancelAll();
    /// Finished results, oldest first, leaving the queue empty. Never blocks.
    std::vector<WebFetchResult> TakeFinished();
    /// Blocks until a result is ready or `timeoutMs` passes (tests and tools).
    bool WaitForResult(long timeoutMs);
    /// Requests queued or under way.
    std::size_t pending() const;

    const WebFetchLimits& limits() const { return m_limits; }

private:
    struct State;
    WebFetchLimits m_limits;
    std::shared_ptr<State> m_state;
};

}  // namespace engine
