#include "ViewServer.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "ViewPage.h"

namespace qw::cli::view {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr size_t kBodyMax = 4096;    // an input line or an action is a few words
constexpr int kConnectionsMax = 64;  // at once; more are closed unanswered
std::atomic<int> connections{0};

asio::io_context& Io() {
    static asio::io_context io;
    return io;
}

// Compares in time independent of where they differ.
bool SameToken(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A page of another site cannot reach here through a name of its own that points at
// 127.0.0.1: the Host must be this address.
bool OwnHost(std::string_view host, uint16_t port) {
    std::string p = ":" + std::to_string(port);
    return host == "127.0.0.1" + p || host == "localhost" + p;
}

void Answer(tcp::socket& socket, http::status status, const std::string& type, std::string body) {
    http::response<http::string_body> res{status, 11};
    res.set(http::field::content_type, type);
    res.set(http::field::cache_control, "no-store");
    res.set("X-Content-Type-Options", "nosniff");
    res.set("Content-Security-Policy",
            "default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
            "img-src 'self' data:; frame-ancestors 'none'");
    res.keep_alive(false);
    res.body() = std::move(body);
    res.prepare_payload();
    beast::error_code ec;
    http::write(socket, res, ec);
}

}  // namespace

std::string MakeToken() {
    std::random_device random;  // the kernel's random numbers
    static const char hex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 8; ++i) {
        uint32_t v = random();
        for (int k = 0; k < 4; ++k) token += hex[(v >> (k * 4)) & 15];
    }
    return token;
}

bool ViewServer::Listen(uint16_t port, std::string* fault) {
    auto* acceptor = new tcp::acceptor(Io());
    beast::error_code ec;
    tcp::endpoint at{asio::ip::make_address("127.0.0.1"), port};
    acceptor->open(at.protocol(), ec);
    if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor->bind(at, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        *fault = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
        delete acceptor;
        return false;
    }
    port_ = acceptor->local_endpoint().port();
    acceptor_ = acceptor;
    return true;
}

void ViewServer::Serve() {
    auto* acceptor = static_cast<tcp::acceptor*>(acceptor_);
    // The machine gone, the server goes too.
    std::thread watcher([this, acceptor] {
        while (machine_.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        beast::error_code ec;
        acceptor->close(ec);
    });
    for (;;) {
        beast::error_code ec;
        auto* socket = new tcp::socket(Io());
        acceptor->accept(*socket, ec);
        if (ec) {
            delete socket;
            if (!acceptor->is_open() || !machine_.Running()) break;
            continue;
        }
        if (connections.fetch_add(1) >= kConnectionsMax) {
            connections.fetch_sub(1);
            delete socket;
            continue;
        }
        std::thread([this, socket] {
            Connection(socket);
            connections.fetch_sub(1);
        }).detach();
    }
    watcher.join();
}

void ViewServer::Connection(void* raw) {
    std::unique_ptr<tcp::socket> socket(static_cast<tcp::socket*>(raw));
    beast::flat_buffer buffer;
    http::request_parser<http::string_body> parser;
    parser.header_limit(8192);
    parser.body_limit(kBodyMax);
    beast::error_code ec;
    http::read(*socket, buffer, parser, ec);
    if (ec) return;
    const auto& req = parser.get();
    std::string_view target(req.target().data(), req.target().size());
    std::string_view host(req[http::field::host].data(), req[http::field::host].size());
    // Every address is /TOKEN/...: without the right one, nothing at all.
    std::string_view path;
    bool allowed = OwnHost(host, port_) && target.size() > token_.size() + 1 && target[0] == '/' &&
                   target[token_.size() + 1] == '/' &&
                   SameToken(target.substr(1, token_.size()), token_);
    if (allowed) path = target.substr(token_.size() + 1);
    if (!allowed) return Answer(*socket, http::status::not_found, "text/plain", "not found\n");

    if (req.method() == http::verb::get && path == "/")
        return Answer(*socket, http::status::ok, "text/html; charset=utf-8", kPage);
    if (req.method() == http::verb::post && (path == "/input" || path == "/hardware")) {
        std::string why =
            path == "/input" ? machine_.Input(req.body()) : machine_.Hardware(req.body());
        if (why.empty()) return Answer(*socket, http::status::no_content, "text/plain", "");
        return Answer(*socket, http::status::bad_request, "text/plain; charset=utf-8", why + "\n");
    }
    if (req.method() == http::verb::get && path == "/events") {
        std::string head =
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
            "Connection: close\r\n\r\n";
        asio::write(*socket, asio::buffer(head), ec);
        if (ec) return;
        std::shared_ptr<Subscriber> page = machine_.Subscribe();
        while (!page->Closed()) {
            std::vector<std::string> events = page->Take(15000);
            std::string out;
            for (auto& e : events) out += e;
            if (out.empty()) out = ": still here\n\n";  // finds a page that left
            asio::write(*socket, asio::buffer(out), ec);
            if (ec) break;
        }
        page->Close();
        return;
    }
    Answer(*socket, http::status::not_found, "text/plain", "not found\n");
}

}  // namespace qw::cli::view
