// Messages whose parameters point at memory: what crosses to another thread
// with them. Within one process pointers stay valid, so only the messages that
// Windows marshals are copied; to another process, a pointer message that is
// not copied here is refused (ERROR_NOT_SUPPORTED) rather than sent raw.
#pragma once

#include <winuser.h>

#include <string>

#include "desktop/protocol/PointerMessages.h"

namespace qw::desktop::marshal {

using proto::Kind;
using proto::KindOf;

// Windows refuses to post these (ERROR_MESSAGE_SYNC_ONLY): the pointer would dangle.
inline bool PostAllowed(UINT msg) {
    return KindOf(msg) == Kind::None;
}

// Sender: the bytes that travel with the message. False (last error set) when the
// message cannot go to another process.
bool Pack(UINT msg, WPARAM wParam, LPARAM lParam, bool sameProcess, std::string* data);

// Receiver: the parameters the window procedure sees, pointing into this record.
struct Unpacked {
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::string storage;
    COPYDATASTRUCT copyData{};
};
bool Unpack(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& data, Unpacked* out);
// Receiver, after the call: what goes back to the sender.
std::string PackResult(UINT msg, const Unpacked& unpacked, LRESULT result);
// Sender, with the answer: copies results into the caller's buffers.
void UnpackResult(UINT msg, WPARAM wParam, LPARAM lParam, const std::string& data, LRESULT* result);

}  // namespace qw::desktop::marshal
