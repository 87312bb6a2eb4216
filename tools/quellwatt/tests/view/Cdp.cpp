#include "Cdp.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <stdexcept>

namespace qw::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

asio::io_context& Io() {
    static asio::io_context io;
    return io;
}

// The value of "key":"..." in a JSON text (no escapes inside, as the browser's ids).
std::string StringField(const std::string& json, const std::string& key) {
    std::string mark = "\"" + key + "\":\"";
    size_t at = json.find(mark);
    if (at == std::string::npos) return {};
    at += mark.size();
    return json.substr(at, json.find('"', at) - at);
}

}  // namespace

HttpAnswer Http(int port, const std::string& method, const std::string& target,
                const std::string& body) {
    HttpAnswer answer;
    beast::error_code ec;
    tcp::socket socket(Io());
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port)), ec);
    if (ec) return answer;
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    req.body() = body;
    req.prepare_payload();
    http::write(socket, req, ec);
    if (ec) return answer;
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(socket, buffer, res, ec);
    if (ec && ec != http::error::end_of_stream) return answer;
    answer.status = int(res.result_int());
    answer.body = res.body();
    return answer;
}

struct Cdp::Socket {
    beast::websocket::stream<tcp::socket> ws{Io()};
};

Cdp::Cdp(int port) : socket_(std::make_unique<Socket>()) {
    HttpAnswer list = Http(port, "GET", "/json/list");
    size_t page = list.body.find("\"type\": \"page\"");
    if (page == std::string::npos) page = list.body.find("\"type\":\"page\"");
    if (list.status != 200 || page == std::string::npos)
        throw std::runtime_error("the browser has no page: " + list.body);
    // The page's own object: from the brace before its type to the one after.
    size_t from = list.body.rfind('{', page), to = list.body.find('}', page);
    std::string object = list.body.substr(from, to - from);
    std::string url = StringField(object, "webSocketDebuggerUrl");
    if (url.empty()) {
        std::string spaced = object;
        size_t at = spaced.find("\"webSocketDebuggerUrl\": \"");
        if (at != std::string::npos) {
            at += 25;
            url = spaced.substr(at, spaced.find('"', at) - at);
        }
    }
    std::string prefix = "ws://127.0.0.1:" + std::to_string(port);
    if (url.rfind(prefix, 0) != 0) throw std::runtime_error("no DevTools address in " + object);
    socket_->ws.next_layer().connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), uint16_t(port)));
    socket_->ws.read_message_max(64 << 20);
    socket_->ws.handshake("127.0.0.1:" + std::to_string(port), url.substr(prefix.size()));
}

Cdp::~Cdp() {
    beast::error_code ec;
    socket_->ws.close(beast::websocket::close_code::normal, ec);
}

std::string Cdp::Call(const std::string& method, const std::string& params) {
    int id = next_++;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method +
                          "\",\"params\":" + params + "}";
    socket_->ws.text(true);
    socket_->ws.write(asio::buffer(message));
    std::string mark = "\"id\":" + std::to_string(id) + ",";
    for (;;) {
        beast::flat_buffer buffer;
        socket_->ws.read(buffer);
        std::string text = beast::buffers_to_string(buffer.data());
        // Events have no id; answers start with theirs.
        if (text.rfind("{" + mark, 0) == 0) return text;
    }
}

std::string Cdp::Eval(const std::string& expression) {
    std::string answer = Call("Runtime.evaluate", "{\"expression\":" + JsonQuote(expression) +
                                                      ",\"returnByValue\":true}");
    std::string mark = "\"value\":";
    size_t at = answer.find(mark);
    if (at == std::string::npos) return "null";
    at += mark.size();
    size_t end = answer.rfind("}}}");  // the value, then its result and the answer close
    return answer.substr(at, end - at);
}

void Cdp::Mouse(const std::string& type, int x, int y, const std::string& button) {
    Call("Input.dispatchMouseEvent", "{\"type\":\"" + type + "\",\"x\":" + std::to_string(x) +
                                         ",\"y\":" + std::to_string(y) + ",\"button\":\"" + button +
                                         "\",\"clickCount\":" + (type == "mouseMoved" ? "0" : "1") +
                                         "}");
}

void Cdp::Click(int x, int y, const std::string& button) {
    Mouse("mouseMoved", x, y);
    Mouse("mousePressed", x, y, button);
    Mouse("mouseReleased", x, y, button);
}

std::string Cdp::Screenshot() {
    std::string answer = Call("Page.captureScreenshot", "{\"format\":\"png\"}");
    return Base64Decode(StringField(answer, "data"));
}

std::string JsonQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

std::string Base64Decode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = value(c);
        if (v < 0) continue;
        bits = bits << 6 | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

}  // namespace qw::test
