// A small client of the browser's DevTools protocol over its WebSocket, and a plain
// HTTP request, for the live view's tests: enough to open a page, evaluate script in
// it, move and click the mouse and take a screenshot.
#pragma once

#include <memory>
#include <string>

namespace qw::test {

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::string body;
};
// One request to 127.0.0.1:port.
HttpAnswer Http(int port, const std::string& method, const std::string& target,
                const std::string& body = {});

class Cdp {
public:
    // Connects to the first page target of the browser whose DevTools listen on `port`.
    explicit Cdp(int port);
    ~Cdp();

    // Sends a command and waits for its answer: the answer's text (JSON).
    std::string Call(const std::string& method, const std::string& params = "{}");
    // Evaluates `expression` in the page; its value as JSON text ("null" on failure).
    std::string Eval(const std::string& expression);
    // The mouse at page point x, y: "mouseMoved", "mousePressed", "mouseReleased".
    void Mouse(const std::string& type, int x, int y, const std::string& button = "none");
    void Click(int x, int y, const std::string& button = "left");
    // The page as PNG bytes.
    std::string Screenshot();

private:
    struct Socket;
    std::unique_ptr<Socket> socket_;
    int next_ = 1;
};

// A JSON string literal.
std::string JsonQuote(const std::string& text);
std::string Base64Decode(const std::string& text);

}  // namespace qw::test
