// A client of desktopd that speaks the protocol by hand, for the tests of what
// the server does with clients that do not follow it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "desktop/protocol/Wire.h"

namespace qw::test {

// One frame of `record` (its own code unless told).
template <class Record>
std::string Frame(const Record& record, uint16_t code = static_cast<uint16_t>(Record::kCode)) {
    std::string out;
    desktop::proto::AppendFrame(out, code, record);
    return out;
}

// A frame header as given, for frames that no encoder makes.
std::string Header(uint32_t size, uint16_t code, uint16_t reserved = 0);

class RawClient {
public:
    explicit RawClient(const std::filesystem::path& socket);  // throws when nobody listens
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void Write(const std::string& bytes);  // a test failure when not all of it goes
    // False when the server has hung up.
    bool TryWrite(const std::string& bytes);
    // Writes `bytes` with `fd` as ancillary data (a test failure when not all of it goes).
    void WriteWithFd(const std::string& bytes, int fd);
    // Reads until `size` bytes came, the server hung up, or 5 s passed without any.
    std::string Read(size_t size);
    // True when the server closes the connection (within 5 s); what comes before is skipped.
    bool HungUp();
    // True when the server has closed the connection already and sent nothing before.
    bool HungUpAlready();
    // Reads one frame with recvmsg, keeping a descriptor that comes with it in *fd.
    template <class Reply>
    Reply AnswerWithFd(int* fd) {
        Reply reply;
        std::string body = FrameBody(fd);
        Decoded(desktop::proto::Decode(body.data(), body.size(), reply));
        return reply;
    }
    // Reads one frame and decodes it as `Reply` (a test failure when it does not decode).
    template <class Reply>
    Reply Answer() {
        Reply reply;
        std::string body = FrameBody(nullptr);
        Decoded(desktop::proto::Decode(body.data(), body.size(), reply));
        return reply;
    }

private:
    std::string FrameBody(int* fd);
    static void Decoded(bool ok);

    int fd_;
};

}  // namespace qw::test
