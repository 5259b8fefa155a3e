// The phone remote's HTTP server, the only file that includes the HTTP library. It runs on
// threads of its own while the remote is on: "the listener" (accepting connections) and a pool
// of four workers (one request or one event stream each). None of them touches the game: a
// command goes to the window's thread through the Inbox, the state comes from the StateHub.
#include "server.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "address.h"
#include "httplib.h"
#include "policy.h"
#include "seatrush_remote_page.h"
#include "socket_options.h"

namespace seatrush::remote {

namespace {

// Served for the page route without a known session and when a pairing code no longer matches, so
// the phone's browser shows how to recover.
constexpr const char* kScanAgain =
    "<!doctype html><meta charset=utf-8><meta name=viewport content=\"width=device-width\">"
    "<title>Seatrush</title><body style=\"font:1.4em sans-serif;margin:2em\">"
    "<p>Seatrush does not know this phone: scan the code again.</p>"
    "<p>At the computer, press R to show a new code.</p>";

// Installed as default headers, so every answer carries them. The policy allows only inline script
// and style and fetches back to this origin, which is all the embedded page uses.
httplib::Headers answerHeaders() {
    return {
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"X-Content-Type-Options", "nosniff"},
        {"Content-Security-Policy",
         "default-src 'none'; connect-src 'self'; script-src 'unsafe-inline'; "
         "style-src 'unsafe-inline'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
    };
}

// The headers are a multimap, so repeated headers stay separate entries; the policy needs each one
// to refuse duplicate Host and Origin headers.
std::vector<std::string> all(const httplib::Request& req, const char* name) {
    std::vector<std::string> out;
    const auto [from, to] = req.headers.equal_range(name);
    for (auto it = from; it != to; ++it) {
        out.push_back(it->second);
    }
    return out;
}

Request policyRequest(const httplib::Request& req) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    r.hosts = all(req, "Host");
    r.origins = all(req, "Origin");
    r.cookies = all(req, "Cookie");
    // A single X-Seatrush header equal to "1" among any number is enough; other values are
    // ignored.
    for (const std::string& value : all(req, kCommandHeader.data())) {
        r.commandHeader |= value == "1";
    }
    if (req.has_header("Content-Length")) {
        r.contentLength = req.get_header_value("Content-Length");
    }
    return r;
}

// Any status without a text here, 404 included, is answered as "Not found".
const char* reasonText(int status) {
    switch (status) {
        case 400:
            return "Bad request\n";
        case 403:
            return "Forbidden\n";
        case 413:
            return "Too large\n";
        case 421:
            return "Wrong address\n";
        case 503:
            return "Too many streams\n";
        default:
            return "Not found\n";
    }
}

// The library's server with its one-request entry open, so that a request can also be answered
// from memory, with no socket.
class RouteServer final : public httplib::Server {
  public:
    using httplib::Server::process_request;
};

// One request's bytes in, the answer's bytes out.
class MemoryStream final : public httplib::Stream {
  public:
    // in_ is a view, so the request text must outlive the stream; once all input is consumed, read
    // returns 0, which ends the input for the library.
    explicit MemoryStream(std::string_view in) : in_(in) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, in_.size() - at_);
        std::copy_n(in_.data() + at_, n, ptr);
        at_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    // Fixed endpoints, because the library asks for them and there is no socket to ask.
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "10.0.0.2";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "10.0.0.1";
        port = 8765;
    }
    socket_t socket() const override { return 0; }
    std::string out;

  private:
    std::string_view in_;
    std::size_t at_ = 0;
};

}  // namespace

// hub, pairing and inbox belong to the caller and must outlive the server; http and listener exist
// only between start and stop, and advertised is read by handle on the worker threads.
struct Server::Impl {
    Impl(StateHub& h, Pairing& p, Inbox& i, ServerLimits l)
        : hub(h), pairing(p), inbox(i), limits(l) {}

    StateHub& hub;
    Pairing& pairing;
    Inbox& inbox;
    ServerLimits limits;
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    std::string advertised;
    // Open event streams: incremented in stream and decremented by the provider's release
    // callback, from any worker.
    std::atomic<int> streams{0};

    // false for a request the policy lets through to a route that needs its body read.
    bool handle(const httplib::Request& req, httplib::Response& res);
    void changeSettings(const httplib::Request& req, httplib::Response& res);
    void answerWithStateAfter(std::uint64_t seen, httplib::Response& res);
    void stream(httplib::Response& res);
    std::unique_ptr<RouteServer> configured();
};

// Runs as the pre-routing handler, so the policy sees every request before any route. true means
// the response is final; false comes only for the settings route, which the library then routes to
// the Post handler once the body is read.
bool Server::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    const Decision d = decide(policyRequest(req), advertised,
                              [this](std::string_view s) { return pairing.knows(s); });
    res.status = d.status;
    if (d.status == 401) {
        if (d.route == Route::page) {
            res.set_content(kScanAgain, "text/html; charset=utf-8");
        } else {
            res.set_content("Not paired\n", "text/plain");
        }
        return true;
    }
    if (d.status != 200) {
        res.set_content(reasonText(d.status), "text/plain");
        return true;
    }
    switch (d.route) {
        case Route::pair: {
            // redeem replaces the code once it matches, so a link pairs one phone; scanning the
            // same link again gets 403 and the recovery page.
            const std::string session = pairing.redeem(d.code);
            if (session.empty()) {
                res.status = 403;
                res.set_content(kScanAgain, "text/html; charset=utf-8");
                return true;
            }
            // The 303 makes the browser fetch "/" with a GET, now carrying the new cookie.
            res.status = 303;
            // The code leaves the address bar, and with it the history.
            res.set_header("Location", "/");
            // HttpOnly keeps the page's script from reading the session, and SameSite=Strict keeps
            // the browser from sending it with cross-site requests.
            res.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session +
                                             "; HttpOnly; SameSite=Strict; Path=/");
            inbox.paired();
            return true;
        }
        case Route::page: {
            const auto page = seatrush_remote_page();
            res.set_content(reinterpret_cast<const char*>(page.data()), page.size(),
                            "text/html; charset=utf-8");
            return true;
        }
        case Route::state:
            res.set_content(toJson(hub.current()), "application/json");
            return true;
        case Route::events:
            stream(res);
            return true;
        case Route::command: {
            // The version is read before the command is handed over, so the answer waits for a
            // publication that follows it; reading it afterwards could miss the window's answer.
            const std::uint64_t seen = hub.current().version;
            inbox.command(*d.command);
            answerWithStateAfter(seen, res);
            return true;
        }
        case Route::settings:
            return false;  // its body is read first, then changeSettings answers
        case Route::refused:
            break;
    }
    res.status = 404;
    res.set_content(reasonText(404), "text/plain");
    return true;
}

// The body is already bounded by the payload limit; a change the parser rejects gets 400 with the
// rule text.
void Server::Impl::changeSettings(const httplib::Request& req, httplib::Response& res) {
    const std::optional<SettingsChange> change = settingsChangeFrom(req.body);
    if (!change) {
        res.status = 400;
        res.set_content(settingsRule(), "text/plain");
        return;
    }
    const std::uint64_t seen = hub.current().version;
    inbox.settings(*change);
    answerWithStateAfter(seen, res);
}

// The state once the window has handled what it was handed (its next publication), or as it
// stands when that takes too long.
void Server::Impl::answerWithStateAfter(std::uint64_t seen, httplib::Response& res) {
    Snapshot after;
    // limits.commandWait bounds the wait: with the default 1000 ms, a window that does not publish
    // in time leaves the answer with the state as it stands.
    hub.waitNewer(seen, StateHub::Clock::now() + limits.commandWait, after);
    res.set_content(toJson(after), "application/json");
}

void Server::Impl::stream(httplib::Response& res) {
    // fetch_add returns the count before this stream: with the default limit of 2, a third stream
    // sees 2, undoes its increment and gets 503.
    if (streams.fetch_add(1) >= limits.streams) {
        streams.fetch_sub(1);
        res.status = 503;
        res.set_content(reasonText(503), "text/plain");
        return;
    }
    // Kept behind a shared_ptr captured by value, so it outlives stream() and persists across the
    // provider's calls; each call sends at most one event.
    struct State {
        bool started = false;
        Snapshot last;
        StateHub::Clock::time_point end;
        StateHub::Clock::time_point beat;
    };
    auto state = std::make_shared<State>();
    state->end = StateHub::Clock::now() + limits.lifetime;
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, state](std::size_t, httplib::DataSink& sink) {
            const auto send = [&](const std::string& text) {
                return sink.write(text.data(), text.size());
            };
            const auto now = StateHub::Clock::now();
            // The first call sends the retry delay and the current snapshot at once, without
            // waiting.
            if (!state->started) {
                state->started = true;
                state->last = hub.current();
                state->beat = now + limits.heartbeat;
                // A quick reconnect after each end keeps the countdown's figures coming.
                return send("retry: 100\n\ndata: " + toJson(state->last) + "\n\n");
            }
            // An expired lifetime or a hub closed by stop ends the stream; done finishes the
            // chunked body.
            if (now >= state->end || hub.closed()) {
                sink.done();
                return true;
            }
            Snapshot next;
            // Wakes on a newer version, at the end of the lifetime or at the heartbeat time,
            // whichever comes first.
            const bool open =
                hub.waitNewer(state->last.version, std::min(state->end, state->beat), next);
            if (!open) {
                sink.done();
                return true;
            }
            // A newer version with an unchanged state only moves last on, so the phone hears only
            // real changes, and the heartbeat keeps counting.
            if (next.version > state->last.version) {
                const bool changed = !next.sameState(state->last);
                state->last = next;
                if (changed) {
                    state->beat = StateHub::Clock::now() + limits.heartbeat;
                    return send("data: " + toJson(next) + "\n\n");
                }
            }
            // After limits.heartbeat (15 s by default) without an event, a beat event is sent so
            // that a dead connection shows up as a failed write.
            if (StateHub::Clock::now() >= state->beat) {
                state->beat = StateHub::Clock::now() + limits.heartbeat;
                return send("event: beat\ndata: 1\n\n");
            }
            return true;
        },
        [this](bool) { streams.fetch_sub(1); });
}

Server::Server(StateHub& hub, Pairing& pairing, Inbox& inbox, ServerLimits limits)
    : impl_(std::make_unique<Impl>(hub, pairing, inbox, limits)) {}

Server::~Server() {
    stop();
}

std::unique_ptr<RouteServer> Server::Impl::configured() {
    auto http = std::make_unique<RouteServer>();
    const int count = limits.workers;
    // The library calls this to make its pool, sized from limits.workers; count is captured by
    // value, not this.
    http->new_task_queue = [count] {
        return new httplib::ThreadPool(static_cast<std::size_t>(count));
    };
    // One request per connection: an idle kept-alive connection would hold a worker and
    // delay the stop by its timeout.
    http->set_keep_alive_max_count(1);
    http->set_keep_alive_timeout(1);
    // These timeouts bound how long stop waits for a worker stuck on a slow or silent client.
    http->set_read_timeout(2, 0);
    http->set_write_timeout(2, 0);
    // The library refuses larger bodies too, matching the policy's check of the declared length.
    http->set_payload_max_length(kMaxBody);
    // Bounds the listener's wait between accepts, so it notices stop without a new connection.
    http->set_idle_interval(0, acceptWakeMicroseconds());
    http->set_default_headers(answerHeaders());
    http->set_socket_options(
        [](socket_t s) { setListeningOptions(static_cast<std::uintptr_t>(s)); });
    // Answering in the pre-routing handler puts every request through the policy, whatever routes
    // are registered.
    http->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        return handle(req, res) ? httplib::Server::HandlerResponse::Handled
                                : httplib::Server::HandlerResponse::Unhandled;
    });
    // Reached only through the policy above, which answers every other request itself.
    http->Post("/api/settings", [this](const httplib::Request& req, httplib::Response& res) {
        changeSettings(req, res);
    });
    return http;
}

// Stops any running server first, so a second start rebinds. The hub is reopened because a
// previous stop closed it, and streams could not wait otherwise. With port 8765 and tries 3, ports
// 8765 to 8767 are tried, never past 65535.
int Server::start(std::uint32_t address, int port, int tries) {
    stop();
    impl_->hub.reopen();
    std::unique_ptr<RouteServer> http = impl_->configured();
    const std::string host = dotted(address);
    for (int p = port; p < port + tries && p <= 65535; ++p) {
        if (http->bind_to_port(host, p)) {
            impl_->advertised = host + ":" + std::to_string(p);
            impl_->http = std::move(http);
            httplib::Server* running = impl_->http.get();
            // running stays valid because impl_->http owns the server until stop resets it, which
            // happens only after the join.
            impl_->listener = std::thread([running] { running->listen_after_bind(); });
            // A stop before the loop runs would find nothing to stop and leave it running.
            const auto until = StateHub::Clock::now() + std::chrono::seconds(2);
            // Waits at most two seconds, then returns the port even if the loop has not reported
            // that it runs.
            while (!running->is_running() && StateHub::Clock::now() < until) {
                std::this_thread::yield();
            }
            return p;
        }
    }
    return 0;
}

void Server::stop() {
    if (!impl_->http) {
        return;
    }
    // Streams first: each wakes from its wait and ends, so that the pool can be joined.
    impl_->hub.close();
    // The order matters: the server is stopped before the join, and reset only after it, since the
    // listener thread still uses the server.
    impl_->http->stop();
    if (impl_->listener.joinable()) {
        impl_->listener.join();
    }
    impl_->http.reset();
    impl_->advertised.clear();
}

bool Server::running() const {
    return impl_->http != nullptr;
}

std::string Server::advertised() const {
    return impl_->advertised;
}

// Returns empty while running, because it sets advertised, which the live server's workers read. A
// fresh configured server answers the request on this thread through the same pre-routing handler,
// and advertised is cleared afterwards.
std::string Server::answerWithoutSocket(std::string_view request, std::string_view advertised) {
    if (running()) {
        return {};
    }
    impl_->advertised = advertised;
    std::unique_ptr<RouteServer> http = impl_->configured();
    MemoryStream stream(request);
    bool closed = false;
    // true asks the library to treat the connection as closing after this one request; the closed
    // flag is not used.
    http->process_request(stream, true, closed, nullptr);
    impl_->advertised.clear();
    return std::move(stream.out);
}

}  // namespace seatrush::remote
