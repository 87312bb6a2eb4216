// The live view's web server: one page and its streams on 127.0.0.1 only, every
// address under /TOKEN/ (a wrong or missing token gets 404 and nothing else), a
// thread per connection, at most 64 at once (Boost.Beast over Asio).
//
//   GET  /TOKEN/           the page (ViewPage.h)
//   GET  /TOKEN/events     server-sent events: tile, status, events, trace
//   POST /TOKEN/input      one input line (ViewInput.h); 204, or 400 with why not
//   POST /TOKEN/hardware   one hardware action (ViewMachine.h); 204, or 400 with why not
#pragma once

#include <cstdint>
#include <string>

#include "ViewMachine.h"

namespace qw::cli::view {

// A new token: 128 random bits in hex.
std::string MakeToken();

class ViewServer {
public:
    ViewServer(ViewMachine& machine, std::string token)
        : machine_(machine), token_(std::move(token)) {}
    // Listens on 127.0.0.1:port (0: any free one); false with the reason when it cannot.
    bool Listen(uint16_t port, std::string* fault);
    uint16_t Port() const { return port_; }
    const std::string& Token() const { return token_; }
    // Serves until the machine stops.
    void Serve();

private:
    void Connection(void* socket);
    ViewMachine& machine_;
    std::string token_;
    uint16_t port_ = 0;
    void* acceptor_ = nullptr;
};

}  // namespace qw::cli::view
