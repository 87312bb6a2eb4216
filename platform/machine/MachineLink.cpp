#include "machine/MachineLink.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#include "desktop/client/Connection.h"
#include "desktop/client/DesktopConnector.h"
#include "desktop/protocol/SharedMachineFacts.h"
#include "kernel/Machine.h"

namespace qw::machine {
namespace {

// A control connection hears no events.
class Link {
public:
    static Link& Get() {
        static Link* link = new Link;  // threads may still use it while the process exits
        return *link;
    }

    template <class Request>
    bool Call(const Request& request, typename proto::ReplyOf<Request>::type* reply) {
        std::lock_guard guard(lock_);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!connection_ || connection_->Lost()) Connect();
            if (connection_ && connection_->Call(request, reply, frames_)) return true;
            connection_.reset();
        }
        return false;
    }

    // The facts from the desktop's shared page, without a round trip; false when
    // there is no page, the desktop is gone, or machine.ini changed since the
    // desktop read it (then the desktop must be asked, and reads it again).
    bool LocalFacts(proto::HardwareFacts* facts) {
        std::string encoded;
        desktop::IniStamp published;
        {
            std::lock_guard guard(lock_);
            if (!connection_ || connection_->Lost()) Connect();
            if (!connection_ || page_ == nullptr) return false;
            pollfd p{connection_->Fd(), POLLRDHUP, 0};
            if (poll(&p, 1, 0) != 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
                return false;
            if (!page_->Load(&encoded, &published)) return false;
        }
        if (iniPath_.empty()) return false;
        struct stat st {};
        if (::stat(iniPath_.c_str(), &st) != 0 || !(desktop::IniStamp::Of(st) == published))
            return false;
        proto::HardwareFacts decoded;
        if (!proto::Decode(encoded.data(), encoded.size(), decoded)) return false;
        *facts = std::move(decoded);
        return true;
    }

private:
    void Unmap() {
        if (page_ != nullptr)
            munmap(const_cast<desktop::SharedMachineFacts*>(page_),
                   sizeof(desktop::SharedMachineFacts));
        page_ = nullptr;
    }

    void MapFacts() {
        proto::MachineFactsShareReply share;
        int fd = -1;
        if (!connection_->Call(proto::MachineFactsShareRequest{}, &share, frames_, &fd)) {
            connection_.reset();
            return;
        }
        if (fd < 0) return;
        void* p = mmap(nullptr, sizeof(desktop::SharedMachineFacts), PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED) return;
        page_ = static_cast<const desktop::SharedMachineFacts*>(p);
        if (qw::Machine* m = qw::Machine::TryCurrent()) iniPath_ = m->IniPath().string();
    }

    void Connect() {
        Unmap();
        connection_.reset();
        int fd = desktop::DesktopConnector::Get().Connect();
        if (fd < 0) return;
        auto connection = std::make_unique<desktop::Connection>(fd);
        proto::HelloReply hello;
        int tableFd = -1;
        if (!connection->Greet(static_cast<uint32_t>(getpid()), 0, &hello, &tableFd)) return;
        if (tableFd >= 0) close(tableFd);
        connection_ = std::move(connection);
        MapFacts();
    }

    std::mutex lock_;
    std::unique_ptr<desktop::Connection> connection_;
    proto::IgnoreEvents sink_;
    desktop::EventFrames frames_{sink_};
    const desktop::SharedMachineFacts* page_ = nullptr;
    std::string iniPath_;
};

}  // namespace

bool Facts(proto::HardwareFacts* facts) {
    if (Link::Get().LocalFacts(facts)) return true;
    proto::MachineFactsReply reply;
    if (!Link::Get().Call(proto::MachineFactsRequest{}, &reply)) return false;
    *facts = std::move(reply.facts);
    return true;
}

bool Change(const std::vector<proto::SettingChange>& changes, proto::MachineChangeReply* reply) {
    return Link::Get().Call(proto::MachineChangeRequest{changes}, reply);
}

bool ChangeSeen(const std::vector<proto::SettingChange>& changes,
                proto::MachineChangeWithFactsReply* reply) {
    return Link::Get().Call(proto::MachineChangeWithFactsRequest{changes}, reply);
}

bool Transition(uint32_t op, proto::PowerTransitionReply* reply) {
    return Link::Get().Call(proto::PowerTransitionRequest{op}, reply);
}

bool CallHardware(const std::string& entry, const std::vector<int64_t>& args,
                  proto::HardwareCallReply* reply) {
    return Link::Get().Call(proto::HardwareCallRequest{entry, args}, reply);
}

bool HardwareCalls(uint64_t after, std::vector<proto::HardwareCallRecord>* calls) {
    proto::HardwareCallsReply reply;
    if (!Link::Get().Call(proto::HardwareCallsRequest{after}, &reply)) return false;
    *calls = std::move(reply.calls);
    return true;
}

bool NextLoad(proto::LoadSampleReply* reply) {
    return Link::Get().Call(proto::LoadSampleRequest{}, reply);
}

bool ClockControl(const proto::ClockControlRequest& request, proto::ClockFacts* clock) {
    proto::ClockControlReply reply;
    if (!Link::Get().Call(request, &reply)) return false;
    *clock = reply.clock;
    return true;
}

}  // namespace qw::machine
