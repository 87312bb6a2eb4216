#include "RawClient.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "desktop/protocol/UnixSocket.h"

namespace qw::test {

using desktop::proto::kHeaderSize;

std::string Header(uint32_t size, uint16_t code, uint16_t reserved) {
    std::string h(kHeaderSize, '\0');
    std::memcpy(&h[0], &size, 4);
    std::memcpy(&h[4], &code, 2);
    std::memcpy(&h[6], &reserved, 2);
    return h;
}

RawClient::RawClient(const std::filesystem::path& socket) : fd_(desktop::ConnectUnix(socket)) {
    if (fd_ < 0) throw std::runtime_error("cannot connect");
}

RawClient::~RawClient() {
    close(fd_);
}

void RawClient::Write(const std::string& bytes) {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

void RawClient::WriteWithFd(const std::string& bytes, int fd) {
    iovec iov{const_cast<char*>(bytes.data()), bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    ASSERT_EQ(sendmsg(fd_, &msg, MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

bool RawClient::TryWrite(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string RawClient::Read(size_t size) {
    std::string got;
    while (got.size() < size) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        char buf[4096];
        ssize_t n = recv(fd_, buf, std::min(sizeof buf, size - got.size()), 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

bool RawClient::HungUp() {
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        char buf[4096];
        ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n == 0) return true;
        if (n < 0) return errno == ECONNRESET;
    }
}

bool RawClient::HungUpAlready() {
    char byte;
    ssize_t n = recv(fd_, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

std::string RawClient::FrameBody(int* fd) {
    if (fd != nullptr) *fd = -1;
    std::string got;
    auto bodySize = [&] {
        uint32_t size = 0;
        if (got.size() >= 4) std::memcpy(&size, got.data(), 4);
        return size_t(size);
    };
    // One byte at a time up to the header, then exactly the body: nothing of the
    // next frame is read (and no descriptor of its).
    while (got.size() < kHeaderSize || got.size() < kHeaderSize + bodySize()) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        size_t want = got.size() < kHeaderSize ? kHeaderSize - got.size()
                                               : kHeaderSize + bodySize() - got.size();
        std::string buf(want, '\0');
        iovec iov{buf.data(), want};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        ssize_t n = recvmsg(fd_, &msg, MSG_CMSG_CLOEXEC);
        if (n <= 0) break;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_type != SCM_RIGHTS) continue;
            int received = -1;
            std::memcpy(&received, CMSG_DATA(c), sizeof received);
            if (fd != nullptr && *fd < 0)
                *fd = received;
            else
                close(received);
        }
        got.append(buf.data(), static_cast<size_t>(n));
    }
    EXPECT_GE(got.size(), kHeaderSize);
    return got.size() < kHeaderSize ? std::string() : got.substr(kHeaderSize);
}

void RawClient::Decoded(bool ok) {
    EXPECT_TRUE(ok) << "the answer does not decode";
}

}  // namespace qw::test
