#include "machine/MachineLink.h"

#include <unistd.h>

#include <memory>
#include <mutex>

#include "desktop/client/Connection.h"
#include "desktop/client/DesktopConnector.h"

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

private:
    void Connect() {
        connection_.reset();
        int fd = desktop::DesktopConnector::Get().Connect();
        if (fd < 0) return;
        auto connection = std::make_unique<desktop::Connection>(fd);
        proto::HelloReply hello;
        int tableFd = -1;
        if (!connection->Greet(static_cast<uint32_t>(getpid()), 0, &hello, &tableFd)) return;
        if (tableFd >= 0) close(tableFd);
        connection_ = std::move(connection);
    }

    std::mutex lock_;
    std::unique_ptr<desktop::Connection> connection_;
    proto::IgnoreEvents sink_;
    desktop::EventFrames frames_{sink_};
};

}  // namespace

bool Facts(proto::HardwareFacts* facts) {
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

}  // namespace qw::machine
