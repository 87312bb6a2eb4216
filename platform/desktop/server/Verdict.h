// What a handler makes of a request: answered now (Verdict::Ok), answered
// afterwards by whoever completes it (Verdict::Later), or not what an honest
// client sends (Misbehaved("which > 1")): then the sender loses its connection
// and desktopd.log names the check that failed.
#pragma once

#include <string>
#include <utility>

namespace qw::desktop::server {

class Verdict {
public:
    static const Verdict Ok;
    static const Verdict Later;

    bool operator==(const Verdict& other) const { return kind_ == other.kind_; }
    bool Dropped() const { return kind_ == Kind::Drop; }
    // The check that failed, for a dropped sender.
    const std::string& Check() const { return check_; }

private:
    enum class Kind { Ok, Later, Drop };
    explicit Verdict(Kind kind, std::string check = {}) : kind_(kind), check_(std::move(check)) {}
    friend Verdict Misbehaved(std::string check);

    Kind kind_;
    std::string check_;
};

inline const Verdict Verdict::Ok{Verdict::Kind::Ok};
inline const Verdict Verdict::Later{Verdict::Kind::Later};

// The sender broke the protocol: `check` says how, briefly ("which > 1").
inline Verdict Misbehaved(std::string check) {
    return Verdict(Verdict::Kind::Drop, std::move(check));
}

}  // namespace qw::desktop::server
