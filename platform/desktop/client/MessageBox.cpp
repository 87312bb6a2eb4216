// MessageBoxA/W: the box is the desktop's; the machine's user answers it. A box that
// waits for a person is drawn by the user layer (BoxPresenter.h) as a dialog of the
// caller's; without that layer the caller waits in a modal loop that, as Windows'
// does, keeps dispatching the thread's sent and posted messages, for its other
// windows too.
#include <errhandlingapi.h>
#include <winerror.h>
#include <winuser.h>

#include <string>

#include "desktop/client/BoxPresenter.h"
#include "desktop/client/ThreadQueue.h"
#include "desktop/protocol/BoxButtons.h"
#include "kernel/CodePage.h"

using namespace qw::desktop;

namespace {

int Box(HWND owner, const std::string& ansiText, const std::string& ansiCaption, UINT style) {
    if (proto::BoxButtons(style).empty()) {
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    ThreadQueue& q = ThreadQueue::Current();
    WindowFacts facts;
    if (owner && !q.Facts(owner, &facts)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    proto::OpenBoxRequest request{owner, qw::codepage::AnsiToUtf8(ansiCaption),
                                  qw::codepage::AnsiToUtf8(ansiText), style};
    proto::OpenBoxReply reply;
    if (!q.Call(request, &reply)) return 0;
    if (reply.answer != 0) return static_cast<int>(reply.answer);
    if (BoxPresenter present = FindBoxPresenter())
        return present(BoxRequest{owner, ansiText, ansiCaption, style, reply.id});
    uint32_t answer = 0;
    bool quit = false;
    int quitCode = 0;
    MSG msg;
    while (!q.TakeBoxAnswer(reply.id, &answer)) {
        // With the desktop gone nobody can answer: the box fails, as calls that need the
        // desktop do, and the quit that came with the loss ends the thread's own loop.
        if (!q.Connected()) {
            if (quit) PostQuitMessage(quitCode);
            SetLastError(ERROR_PIPE_NOT_CONNECTED);
            return 0;
        }
        BOOL got = GetMessageA(&msg, HWND{}, 0, 0);
        if (got == -1) return 0;
        if (got == 0) {
            // A quit ends the thread's own loop once the box is answered.
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            continue;
        }
        if (msg.hwnd == HWND{} && msg.message == WM_NULL) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (quit) PostQuitMessage(quitCode);
    return static_cast<int>(answer);
}

}  // namespace

namespace qw::desktop {

void ThreadQueue::On(const proto::BoxAnsweredEvent& e) {
    boxAnswers_[e.id] = e.answer;
    // Wakes the box's modal loop, which waits in GetMessage.
    PostLocal(HWND{}, WM_NULL, 0, 0);
}

bool ThreadQueue::TakeBoxAnswer(uint32_t id, uint32_t* answer) {
    auto it = boxAnswers_.find(id);
    if (it == boxAnswers_.end()) return false;
    *answer = it->second;
    boxAnswers_.erase(it);
    return true;
}

}  // namespace qw::desktop

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    // Windows captions an untitled box "Error".
    return Box(hWnd, lpText == nullptr ? "" : lpText, lpCaption == nullptr ? "Error" : lpCaption,
               uType);
}
