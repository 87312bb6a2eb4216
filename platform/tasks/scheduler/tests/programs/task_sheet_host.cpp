// A program that shows the task scheduler's pages of "Low Battery Alarm Program" as the
// power applet does: the scheduler's work item of that name (made with the process's
// account and an empty password when there is none), its three self-saving pages in a
// modeless sheet without parent, its own message loop through PSM_ISDIALOGMESSAGE, and the
// sheet destroyed by the program once PSM_GETCURRENTPAGEHWND answers no page.
// It prints "shown SHEET" once the sheet is up, "closed" when the user ended it and
// "released N" with the scheduler's objects still alive (0) before it ends. A message
// WM_APP+81 posted to the sheet asks it to answer "settled" once it has dealt with all
// that came before and drawn what that changed, so a test looks only then.
#include <mstask.h>
#include <objbase.h>
#include <prsht.h>
#include <sysinfoapi.h>
#include <winuser.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel/CodePage.h"
#include "qwsubsystem.h"
#include "tasks/scheduler/ComObject.h"

namespace {

constexpr UINT kSettle = WM_APP + 81;
constexpr char16_t kName[] = u"Low Battery Alarm Program";

int Fail(const char* what, HRESULT hr) {
    std::printf("failed %s 0x%08X\n", what, static_cast<unsigned>(hr));
    std::fflush(stdout);
    return 1;
}

// The work item of that name when the enumeration has it, else a new one.
HRESULT OpenItem(ITaskScheduler* scheduler, ITask** task) {
    IEnumWorkItems* items = nullptr;
    HRESULT hr = scheduler->Enum(&items);
    if (FAILED(hr)) return hr;
    bool found = false;
    for (;;) {
        LPWSTR* names = nullptr;
        ULONG fetched = 0;
        if (items->Next(1, &names, &fetched) != S_OK || fetched == 0) break;
        found = std::u16string(names[0]) == std::u16string(kName) + u".job";
        CoTaskMemFree(names[0]);
        CoTaskMemFree(names);
        if (found) break;
    }
    items->Release();
    if (found) return scheduler->Activate(kName, IID_ITask, reinterpret_cast<IUnknown**>(task));
    hr = scheduler->NewWorkItem(kName, CLSID_CTask, IID_ITask, reinterpret_cast<IUnknown**>(task));
    if (FAILED(hr)) return hr;
    char computer[64] = "";
    DWORD size = sizeof computer;
    GetComputerNameA(computer, &size);
    std::string account = std::string(computer) + "\\user";
    return (*task)->SetAccountInformation(qw::codepage::AnsiToWide(account).c_str(), u"");
}

}  // namespace

QW_SUBSYSTEM_WINDOWS;

int main() {
    if (HRESULT hr = CoInitialize(nullptr); FAILED(hr)) return Fail("CoInitialize", hr);
    ITaskScheduler* scheduler = nullptr;
    HRESULT hr =
        CoCreateInstance(CLSID_CTaskScheduler, nullptr,
                         CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                         IID_ITaskScheduler, reinterpret_cast<void**>(&scheduler));
    if (FAILED(hr)) return Fail("CoCreateInstance", hr);
    ITask* task = nullptr;
    if (hr = OpenItem(scheduler, &task); FAILED(hr)) return Fail("open", hr);
    IProvideTaskPage* provider = nullptr;
    hr = task->QueryInterface(IID_IProvideTaskPage, reinterpret_cast<void**>(&provider));
    if (FAILED(hr)) return Fail("IProvideTaskPage", hr);
    HPROPSHEETPAGE pages[3] = {};
    const TASKPAGE kinds[] = {TASKPAGE_TASK, TASKPAGE_SCHEDULE, TASKPAGE_SETTINGS};
    for (int i = 0; i < 3; ++i)
        if (hr = provider->GetPage(kinds[i], TRUE, &pages[i]); FAILED(hr))
            return Fail("GetPage", hr);
    provider->Release();

    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_MODELESS;
    header.pszCaption = "Low Battery Alarm Program";
    header.nPages = 3;
    header.phpage = pages;
    auto sheet = HWND(static_cast<uint32_t>(PropertySheetA(&header)));
    if (!sheet) return Fail("PropertySheetA", E_FAIL);
    std::printf("shown 0x%08X\n", static_cast<unsigned>(sheet));
    std::fflush(stdout);

    MSG msg;
    bool settling = false;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kSettle) {
            settling = true;
        } else if (!SendMessageA(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) break;
        MSG next;
        if (settling && !PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE)) {
            RedrawWindow(sheet, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            settling = false;
            std::printf("settled\n");
            std::fflush(stdout);
        }
    }
    std::printf("closed\n");
    std::fflush(stdout);
    DestroyWindow(sheet);
    task->Release();
    scheduler->Release();
    CoUninitialize();
    std::printf("released %ld\n", static_cast<long>(qw::tasks::scheduler::LiveObjects()));
    std::fflush(stdout);
    return 0;
}
