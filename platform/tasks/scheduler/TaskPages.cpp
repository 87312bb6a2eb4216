/*
 * Builds the property pages that edit a work item and shows them together in a sheet. Each page
 * gets a PageContext on the heap, which reaches the page procedure through the page record, stays
 * in the window's user data and is freed by the page's callback. Controls are filled once from the
 * ITask; after that, user changes mark the sheet as changed, and applying writes the controls back
 * and saves the item if the page persists. The pages of one sheet share one ITask, so each writes
 * only the properties it shows.
 */
#include "tasks/scheduler/TaskPages.h"

#include <commdlg.h>
#include <fileapi.h>
#include <minwinbase.h>
#include <objbase.h>
#include <objidl.h>
#include <winerror.h>
#include <winuser.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "kernel/CodePage.h"
#include "kernel/ModuleTable.h"
#include "tasks/scheduler/TaskPageIds.h"
#include "tasks/scheduler/TriggerText.h"

namespace qw::tasks::scheduler {
namespace {

constexpr char kTitle[] = "Task Scheduler";
constexpr DWORD kHour = 3600000, kMinute = 60000;

// What one page keeps: the work item it edits and whether it saves it.
struct PageContext {
    // A counted reference, taken in MakeTaskPage and given back in PageCallback.
    ITask* task;
    TASKPAGE kind;
    bool persist;
    bool ready = false;           // the controls are filled: changes from here on are the user's
    bool accountChanged = false;  // the account name or a password was entered
    // The trigger kind, time or date was touched; without that, ApplySchedule leaves the trigger
    // alone.
    bool scheduleChanged = false;
};

// Finds the module by the address of a function in it, so the dialog templates come from the
// library that holds this code and not from the program that called it.
HINSTANCE Self() {
    return modules::ModuleFromAddress(reinterpret_cast<const void*>(&MakeTaskPage));
}

// Null until WM_INITDIALOG has stored the context, so messages that arrive earlier must be checked
// for it.
PageContext* ContextOf(HWND page) {
    return reinterpret_cast<PageContext*>(GetWindowLongPtrA(page, DWLP_USER));
}

std::u16string Wide(const std::string& ansi) {
    return codepage::AnsiToWide(ansi);
}

// A text the work item hands out in task memory (`get` asks for it), as ANSI ("" when it
// has none).
template <typename Get>
std::string Take(Get get) {
    LPWSTR text = nullptr;
    HRESULT hr = get(&text);
    std::string ansi;
    if (SUCCEEDED(hr) && text) ansi = codepage::WideToAnsi(text);
    // Freed apart from the success test, so a text that came with a failure code is not leaked.
    if (text) CoTaskMemFree(text);
    return ansi;
}

std::string ItemText(HWND page, int id) {
    HWND control = GetDlgItem(page, id);
    int length = GetWindowTextLengthA(control);
    // One character more than the text gives GetWindowTextA room for its terminating null, which
    // the last resize drops again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The "Run:" line of a program and its arguments: the program in quotes when it holds a blank.
std::string RunLine(const std::string& program, const std::string& arguments) {
    // C:\My Apps\a.exe with /s becomes "C:\My Apps\a.exe" /s. The quotes let SplitRunLine find the
    // end of the program again.
    std::string line = program.find(' ') != std::string::npos ? "\"" + program + "\"" : program;
    if (!arguments.empty()) line += " " + arguments;
    return line;
}

// The "Run:" line split into program and arguments: a quoted program, else the whole line
// when it names a file, else up to the first blank.
void SplitRunLine(const std::string& line, std::string* program, std::string* arguments) {
    std::string text = Trim(line);
    program->clear();
    arguments->clear();
    if (text.empty()) return;
    if (text[0] == '"') {
        // In "C:\My Apps\a.exe" /s the closing quote is at index 17, so 16 characters from index 1
        // are the program. Without a closing quote the rest of the line is the program and there
        // are no arguments.
        size_t close = text.find('"', 1);
        *program = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos) *arguments = Trim(text.substr(close + 1));
        return;
    }
    size_t blank = text.find(' ');
    // An existing C:\My Apps\a.exe typed without quotes is kept whole. With /s behind it the line
    // names no file and is cut at the first blank, so a path with blanks needs quotes once
    // arguments follow.
    if (blank == std::string::npos || GetFileAttributesA(text.c_str()) != INVALID_FILE_ATTRIBUTES) {
        *program = text;
        return;
    }
    *program = text.substr(0, blank);
    *arguments = Trim(text.substr(blank + 1));
}

void SetCheck(HWND page, int id, bool on) {
    CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// Flags `bits` of the work item set as `on`, the others kept.
HRESULT PutFlags(ITask* task, DWORD bits, DWORD on) {
    // The pages share one flags word, so it is read and merged: bits outside `bits` keep their
    // value even if `on` has them set. If reading fails, nothing is written.
    DWORD flags = 0;
    if (HRESULT hr = task->GetFlags(&flags); FAILED(hr)) return hr;
    return task->SetFlags((flags & ~bits) | (on & bits));
}

HRESULT Persist(const PageContext& ctx) {
    if (!ctx.persist) return S_OK;
    IPersistFile* file = nullptr;
    HRESULT hr = ctx.task->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(hr)) return hr;
    // A null file name saves the item to the file it already belongs to.
    hr = file->Save(nullptr, TRUE);
    file->Release();
    return hr;
}

void Refuse(HWND page, const char* text) {
    MessageBoxA(GetParent(page), text, kTitle, MB_OK | MB_ICONERROR);
}

// ---- The password dialog: the two entries must agree; the password is not kept.

INT_PTR CALLBACK PasswordProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK: {
            // The entries are compared before they are overwritten, since clearing them destroys
            // what the comparison needs.
            std::string password = ItemText(dialog, IDC_PASSWORD);
            std::string confirm = ItemText(dialog, IDC_CONFIRM);
            bool same = password == confirm;
            for (char& c : password) c = '\0';
            for (char& c : confirm) c = '\0';
            // The dialog is not ended here, so the user can type both entries again.
            if (!same) {
                MessageBoxA(dialog, "The passwords do not match.", kTitle, MB_OK | MB_ICONERROR);
                return TRUE;
            }
            // The result tells Command that the account was entered; the password itself goes
            // nowhere.
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- The task page

void FillTask(HWND page, PageContext& ctx) {
    ITask* task = ctx.task;
    std::string program = Take([task](LPWSTR* t) { return task->GetApplicationName(t); });
    std::string arguments = Take([task](LPWSTR* t) { return task->GetParameters(t); });
    SetDlgItemTextA(page, IDC_RUN, RunLine(program, arguments).c_str());
    SetDlgItemTextA(page, IDC_START_IN,
                    Take([task](LPWSTR* t) { return task->GetWorkingDirectory(t); }).c_str());
    SetDlgItemTextA(page, IDC_COMMENT,
                    Take([task](LPWSTR* t) { return task->GetComment(t); }).c_str());
    SetDlgItemTextA(page, IDC_RUN_AS,
                    Take([task](LPWSTR* t) { return task->GetAccountInformation(t); }).c_str());
    DWORD flags = 0;
    // The box shows the opposite of the flag. If the flags cannot be read they stay 0 and the task
    // is shown as enabled.
    ctx.task->GetFlags(&flags);
    SetCheck(page, IDC_ENABLED, !(flags & TASK_FLAG_DISABLED));
}

// Each step runs only if the one before succeeded. A failure leaves the earlier values set in the
// work item in memory, but Apply then does not save them.
HRESULT ApplyTask(HWND page, PageContext& ctx) {
    std::string program, arguments;
    SplitRunLine(ItemText(page, IDC_RUN), &program, &arguments);
    HRESULT hr = ctx.task->SetApplicationName(Wide(program).c_str());
    if (SUCCEEDED(hr)) hr = ctx.task->SetParameters(Wide(arguments).c_str());
    if (SUCCEEDED(hr))
        hr = ctx.task->SetWorkingDirectory(Wide(Trim(ItemText(page, IDC_START_IN))).c_str());
    if (SUCCEEDED(hr)) hr = ctx.task->SetComment(Wide(ItemText(page, IDC_COMMENT)).c_str());
    if (SUCCEEDED(hr))
        hr = PutFlags(ctx.task, TASK_FLAG_DISABLED,
                      Checked(page, IDC_ENABLED) ? 0 : TASK_FLAG_DISABLED);
    // Every program of the machine runs as its one user: the account's name is kept, a
    // password never is.
    if (SUCCEEDED(hr) && ctx.accountChanged)
        hr = ctx.task->SetAccountInformation(Wide(Trim(ItemText(page, IDC_RUN_AS))).c_str(), u"");
    return hr;
}

void Browse(HWND page) {
    char file[MAX_PATH] = "";
    std::string program, arguments;
    SplitRunLine(ItemText(page, IDC_RUN), &program, &arguments);
    // The current program is the dialog's starting choice if it fits with its null; otherwise the
    // dialog starts with an empty name.
    if (program.size() < sizeof file) std::snprintf(file, sizeof file, "%s", program.c_str());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetParent(page);
    // Pairs of label and pattern, each ended by a null; the literal's own null supplies the second
    // one that ends the list.
    ofn.lpstrFilter = "Programs\0*.exe;*.com;*.bat;*.cmd\0All Files\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Browse";
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
    // The chosen program replaces the whole line, arguments included; cancelling leaves the line
    // alone. Setting the text raises EN_CHANGE, and through it Command marks the page as changed.
    if (GetOpenFileNameA(&ofn)) SetDlgItemTextA(page, IDC_RUN, RunLine(file, "").c_str());
}

// ---- The schedule page

struct Kind {
    const char* name;
    TASK_TRIGGER_TYPE type;
};
// FillSchedule adds the names in this order and ApplySchedule uses the selected index to look up
// the type, so the combo box must keep the order and not sort it.
const Kind kKinds[] = {
    {"Daily", TASK_TIME_TRIGGER_DAILY},
    {"Weekly", TASK_TIME_TRIGGER_WEEKLY},
    {"Monthly", TASK_TIME_TRIGGER_MONTHLYDATE},
    {"Once", TASK_TIME_TRIGGER_ONCE},
    {"At System Startup", TASK_EVENT_TRIGGER_AT_SYSTEMSTART},
    {"At Logon", TASK_EVENT_TRIGGER_AT_LOGON},
    {"When idle", TASK_EVENT_TRIGGER_ON_IDLE},
};

// The first trigger of the work item; false when it has none.
bool FirstTrigger(ITask* task, TASK_TRIGGER* trigger) {
    // The page shows and edits trigger 0 alone; further triggers of the item are neither shown nor
    // changed.
    WORD count = 0;
    if (FAILED(task->GetTriggerCount(&count)) || count == 0) return false;
    ITaskTrigger* first = nullptr;
    if (FAILED(task->GetTrigger(0, &first))) return false;
    *trigger = TASK_TRIGGER{};
    // ITaskTrigger::GetTrigger expects the structure's size to be filled in before the call.
    trigger->cbTriggerSize = sizeof *trigger;
    HRESULT hr = first->GetTrigger(trigger);
    first->Release();
    return SUCCEEDED(hr);
}

void FillSchedule(HWND page, PageContext& ctx) {
    HWND combo = GetDlgItem(page, IDC_TRIGGER_KIND);
    for (const Kind& kind : kKinds)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind.name));
    TASK_TRIGGER trigger{};
    bool has = FirstTrigger(ctx.task, &trigger);
    // An item without a trigger gets "Once" at the present time as a proposal. It is not marked as
    // a change, so applying the untouched page creates no trigger.
    if (!has) {
        std::time_t clock = std::time(nullptr);
        std::tm now{};
        localtime_r(&clock, &now);
        trigger.TriggerType = TASK_TIME_TRIGGER_ONCE;
        // tm counts years from 1900 and months from 0: June 2024 arrives as 124 and 5.
        trigger.wBeginYear = static_cast<WORD>(now.tm_year + 1900);
        trigger.wBeginMonth = static_cast<WORD>(now.tm_mon + 1);
        trigger.wBeginDay = static_cast<WORD>(now.tm_mday);
        trigger.wStartHour = static_cast<WORD>(now.tm_hour);
        trigger.wStartMinute = static_cast<WORD>(now.tm_min);
    }
    // Index 0, "Daily", stands if no kind matches. A monthly trigger by day of the week has no
    // entry of its own and is shown as "Monthly".
    int selected = 0;
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        bool same = kKinds[i].type == trigger.TriggerType ||
                    (kKinds[i].type == TASK_TIME_TRIGGER_MONTHLYDATE &&
                     trigger.TriggerType == TASK_TIME_TRIGGER_MONTHLYDOW);
        if (same) selected = static_cast<int>(i);
    }
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetDlgItemTextA(page, IDC_START_TIME,
                    TimeText(trigger.wStartHour, trigger.wStartMinute).c_str());
    SetDlgItemTextA(page, IDC_START_DATE,
                    DateText(trigger.wBeginYear, trigger.wBeginMonth, trigger.wBeginDay).c_str());
    SetDlgItemTextA(page, IDC_TRIGGER_TEXT,
                    has ? DescribeTrigger(trigger).c_str() : "The task is not scheduled.");
}

// "9:05 AM", "9:05 PM" or "21:05".
bool ParseTime(const std::string& text, WORD* hour, WORD* minute) {
    unsigned h = 0, m = 0;
    char half[3] = "";
    // At most two characters of the suffix are read, which with the null fill `half`. Two matched
    // items mean a 24-hour time, three a time with a suffix.
    int n = std::sscanf(text.c_str(), "%u:%u %2s", &h, &m, half);
    if (n < 2 || m > 59) return false;
    std::string suffix = half;
    if (suffix == "AM" || suffix == "am" || suffix == "PM" || suffix == "pm") {
        if (h < 1 || h > 12) return false;
        // The remainder turns 12 into 0 before the afternoon's 12 is added: 12:30 AM gives 0:30,
        // 12:30 PM gives 12:30 and 9:05 PM gives 21:05.
        h %= 12;
        if (suffix[0] == 'P' || suffix[0] == 'p') h += 12;
    } else if (n == 3 || h > 23) {
        return false;
    }
    *hour = static_cast<WORD>(h);
    *minute = static_cast<WORD>(m);
    return true;
}

// "M/D/YYYY", a real day.
bool ParseDate(const std::string& text, WORD* year, WORD* month, WORD* day) {
    unsigned m = 0, d = 0, y = 0;
    char rest = 0;
    // The final %c matches only if something follows the year, so "6/1/2024x" yields four items
    // and is refused.
    if (std::sscanf(text.c_str(), "%u/%u/%u%c", &m, &d, &y, &rest) != 3) return false;
    // The month has to be checked here, before it is used as an index into the table of lengths.
    if (y < 1601 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const unsigned kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // 2/29/2024 passes, as 28 + 1 days are allowed; 2/29/1900 fails, as 1900 divides by 100 but
    // not by 400.
    if (d > kLengths[m - 1] + (m == 2 && leap ? 1u : 0u)) return false;
    *year = static_cast<WORD>(y);
    *month = static_cast<WORD>(m);
    *day = static_cast<WORD>(d);
    return true;
}

// 0 Sunday ... 6 Saturday.
int Weekday(WORD year, WORD month, WORD day) {
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day comes at the end of the
    // counted year. For 2/29/2024 y is 2023, and 2023 + 505 - 20 + 5 + 3 + 29 = 2545, which leaves
    // 4, a Thursday.
    int y = year - (month < 3 ? 1 : 0);
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
}

HRESULT ApplySchedule(HWND page, PageContext& ctx) {
    // The trigger built below carries only what the page shows, so an unchanged page must not
    // write it over a richer one, such as a weekly trigger on several days.
    if (!ctx.scheduleChanged) return S_OK;
    TASK_TRIGGER trigger{};
    if (!ParseTime(Trim(ItemText(page, IDC_START_TIME)), &trigger.wStartHour,
                   &trigger.wStartMinute)) {
        Refuse(page, "The start time is not valid.");
        return E_INVALIDARG;
    }
    if (!ParseDate(Trim(ItemText(page, IDC_START_DATE)), &trigger.wBeginYear, &trigger.wBeginMonth,
                   &trigger.wBeginDay)) {
        Refuse(page, "The start date is not valid.");
        return E_INVALIDARG;
    }
    LRESULT selected = SendDlgItemMessageA(page, IDC_TRIGGER_KIND, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected; the first kind, "Daily", is taken then.
    if (selected < 0 || selected >= static_cast<LRESULT>(std::size(kKinds))) selected = 0;
    trigger.cbTriggerSize = sizeof trigger;
    trigger.TriggerType = kKinds[selected].type;
    switch (trigger.TriggerType) {
        case TASK_TIME_TRIGGER_DAILY:
            trigger.Type.Daily.DaysInterval = 1;
            break;
        case TASK_TIME_TRIGGER_WEEKLY:
            trigger.Type.Weekly.WeeksInterval = 1;
            // The page has no choice of weekdays, so the start date's own is used: 2/29/2024 is a
            // Thursday, 4, and sets bit 4, 0x10.
            trigger.Type.Weekly.rgfDaysOfTheWeek = static_cast<WORD>(
                1u << Weekday(trigger.wBeginYear, trigger.wBeginMonth, trigger.wBeginDay));
            break;
        case TASK_TIME_TRIGGER_MONTHLYDATE:
            // Day 1 is bit 0 and day 31 is bit 30. ParseDate has limited the day to that range, so
            // the shift stays within the mask; the twelve low bits below stand for the months.
            trigger.Type.MonthlyDate.rgfDays = 1ul << (trigger.wBeginDay - 1);
            trigger.Type.MonthlyDate.rgfMonths = 0xFFF;
            break;
        // The remaining kinds need no data in the Type union, which stays zero.
        default:
            break;
    }
    WORD count = 0;
    ITaskTrigger* first = nullptr;
    HRESULT hr = ctx.task->GetTriggerCount(&count);
    if (SUCCEEDED(hr)) {
        WORD index = 0;
        // An existing first trigger is overwritten in place, and one is created only when the item
        // has none, so applying twice does not add a second.
        hr = count ? ctx.task->GetTrigger(0, &first) : ctx.task->CreateTrigger(&index, &first);
    }
    if (FAILED(hr)) return hr;
    hr = first->SetTrigger(&trigger);
    first->Release();
    // The mark is cleared only on success, so after a failure the next apply tries again.
    if (SUCCEEDED(hr)) {
        SetDlgItemTextA(page, IDC_TRIGGER_TEXT, DescribeTrigger(trigger).c_str());
        ctx.scheduleChanged = false;
    }
    return hr;
}

// ---- The settings page

constexpr DWORD kSettingsFlags = TASK_FLAG_DELETE_WHEN_DONE | TASK_FLAG_START_ONLY_IF_IDLE |
                                 TASK_FLAG_KILL_ON_IDLE_END | TASK_FLAG_DONT_START_IF_ON_BATTERIES |
                                 TASK_FLAG_KILL_IF_GOING_ON_BATTERIES | TASK_FLAG_SYSTEM_REQUIRED;

struct FlagBox {
    int id;
    DWORD flag;
};
// The flags here and in kSettingsFlags must be the same set. A flag missing from the mask would
// never be written, and one missing from this table would be cleared at each apply.
const FlagBox kFlagBoxes[] = {
    {IDC_DELETE_WHEN_DONE, TASK_FLAG_DELETE_WHEN_DONE},
    {IDC_IDLE_ONLY, TASK_FLAG_START_ONLY_IF_IDLE},
    {IDC_KILL_ON_IDLE_END, TASK_FLAG_KILL_ON_IDLE_END},
    {IDC_NO_BATTERY_START, TASK_FLAG_DONT_START_IF_ON_BATTERIES},
    {IDC_KILL_ON_BATTERY, TASK_FLAG_KILL_IF_GOING_ON_BATTERIES},
    {IDC_WAKE, TASK_FLAG_SYSTEM_REQUIRED},
};

void FillSettings(HWND page, PageContext& ctx) {
    DWORD flags = 0;
    ctx.task->GetFlags(&flags);
    for (const FlagBox& box : kFlagBoxes) SetCheck(page, box.id, (flags & box.flag) != 0);
    // Starting from INFINITE, a failed read shows the item as having no limit.
    DWORD maxRun = INFINITE;
    ctx.task->GetMaxRunTime(&maxRun);
    SetCheck(page, IDC_STOP_AFTER, maxRun != INFINITE);
    // Without a limit the fields propose 72 hours, which take effect only if the box gets ticked.
    DWORD shown = maxRun == INFINITE ? 72 * kHour : maxRun;
    SetDlgItemInt(page, IDC_STOP_HOURS, shown / kHour, FALSE);
    // 5400000 ms are 90 minutes and show as 1 hour and 30 minutes; a part below a minute is not
    // shown.
    SetDlgItemInt(page, IDC_STOP_MINUTES, (shown / kMinute) % 60, FALSE);
    WORD idle = 0, deadline = 0;
    ctx.task->GetIdleWait(&idle, &deadline);
    SetDlgItemInt(page, IDC_IDLE_MINUTES, idle, FALSE);
    SetDlgItemInt(page, IDC_IDLE_DEADLINE, deadline, FALSE);
}

HRESULT ApplySettings(HWND page, PageContext& ctx) {
    DWORD on = 0;
    for (const FlagBox& box : kFlagBoxes)
        if (Checked(page, box.id)) on |= box.flag;
    // GetDlgItemInt sets these to FALSE for an empty field or one that is no number. Its last
    // argument asks for unsigned values, so a minus sign is refused too.
    BOOL hoursOk = FALSE, minutesOk = FALSE, idleOk = FALSE, deadlineOk = FALSE;
    UINT hours = GetDlgItemInt(page, IDC_STOP_HOURS, &hoursOk, FALSE);
    UINT minutes = GetDlgItemInt(page, IDC_STOP_MINUTES, &minutesOk, FALSE);
    UINT idle = GetDlgItemInt(page, IDC_IDLE_MINUTES, &idleOk, FALSE);
    UINT deadline = GetDlgItemInt(page, IDC_IDLE_DEADLINE, &deadlineOk, FALSE);
    bool stop = Checked(page, IDC_STOP_AFTER);
    // The time is checked only when the limit is on. The bounds also keep the product in range:
    // 999 hours and 59 minutes are 59999 minutes or 3599940000 ms, which still fits a DWORD.
    if (stop &&
        (!hoursOk || !minutesOk || minutes > 59 || hours > 999 || hours * 60 + minutes == 0)) {
        Refuse(page, "The run time is not valid.");
        return E_INVALIDARG;
    }
    // Checked whether or not the idle box is ticked, because both values are written in any case;
    // up to 999 they fit the WORDs they are cast to.
    if (!idleOk || !deadlineOk || idle > 999 || deadline > 999) {
        Refuse(page, "The idle time is not valid.");
        return E_INVALIDARG;
    }
    // The first write comes after all checks, so refused input leaves the item unchanged.
    HRESULT hr = PutFlags(ctx.task, kSettingsFlags, on);
    if (SUCCEEDED(hr))
        hr = ctx.task->SetMaxRunTime(stop ? (hours * 60 + minutes) * kMinute : INFINITE);
    if (SUCCEEDED(hr))
        hr = ctx.task->SetIdleWait(static_cast<WORD>(idle), static_cast<WORD>(deadline));
    return hr;
}

// ---- The pages' procedure

void Fill(HWND page, PageContext& ctx) {
    switch (ctx.kind) {
        case TASKPAGE_TASK:
            FillTask(page, ctx);
            break;
        case TASKPAGE_SCHEDULE:
            FillSchedule(page, ctx);
            break;
        case TASKPAGE_SETTINGS:
            FillSettings(page, ctx);
            break;
    }
}

HRESULT Apply(HWND page, PageContext& ctx) {
    HRESULT hr = E_INVALIDARG;
    switch (ctx.kind) {
        case TASKPAGE_TASK:
            hr = ApplyTask(page, ctx);
            break;
        case TASKPAGE_SCHEDULE:
            hr = ApplySchedule(page, ctx);
            break;
        case TASKPAGE_SETTINGS:
            hr = ApplySettings(page, ctx);
            break;
    }
    // Saving happens per page, after that page's values are in the item; a refused page is not
    // saved.
    if (SUCCEEDED(hr)) hr = Persist(ctx);
    return hr;
}

void Command(HWND page, PageContext& ctx, int id, int code) {
    if (id == IDC_BROWSE && code == BN_CLICKED) {
        Browse(page);
        return;
    }
    if (id == IDC_SET_PASSWORD && code == BN_CLICKED) {
        if (DialogBoxParamA(Self(), MAKEINTRESOURCEA(IDD_SET_PASSWORD), GetParent(page),
                            PasswordProc, 0) == IDOK) {
            // The dialog changes no text on the page, so the mark is set by hand; ApplyTask then
            // sets the account name again.
            ctx.accountChanged = true;
            PropSheet_Changed(GetParent(page), page);
        }
        return;
    }
    // Filling the edit fields raises EN_CHANGE as typing does; without this test a page would
    // count as changed as soon as it opened.
    if (!ctx.ready) return;
    bool change = code == EN_CHANGE || code == CBN_SELCHANGE ||
                  (code == BN_CLICKED && id != IDC_BROWSE && id != IDC_SET_PASSWORD);
    if (!change) return;
    if (id == IDC_RUN_AS) ctx.accountChanged = true;
    if (id == IDC_TRIGGER_KIND || id == IDC_START_TIME || id == IDC_START_DATE)
        ctx.scheduleChanged = true;
    PropSheet_Changed(GetParent(page), page);
}

INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto* record = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
            // For a property page, lParam points to the page's record, whose own lParam is the
            // context that MakeTaskPage put there.
            auto* ctx = reinterpret_cast<PageContext*>(record->lParam);
            // Stored before Fill, so that notifications raised while filling find a context whose
            // `ready` is still false.
            SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
            Fill(page, *ctx);
            ctx->ready = true;
            return TRUE;
        }
        case WM_COMMAND:
            if (PageContext* ctx = ContextOf(page))
                Command(page, *ctx, LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            PageContext* ctx = ContextOf(page);
            if (!ctx || header->code != static_cast<UINT>(PSN_APPLY)) return FALSE;
            HRESULT hr = Apply(page, *ctx);
            // A dialog procedure returns a notification's answer through DWLP_MSGRESULT, and TRUE
            // says that it is set. The failure value keeps the sheet open with the user's entries.
            SetWindowLongPtrA(page, DWLP_MSGRESULT,
                              SUCCEEDED(hr) ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// The page's end: the work item it held goes with it.
UINT CALLBACK PageCallback(HWND, UINT msg, PROPSHEETPAGEA* record) {
    // The release also comes for a page destroyed without having been shown, so the context is
    // freed on that path as well.
    if (msg == PSPCB_RELEASE && record) {
        auto* ctx = reinterpret_cast<PageContext*>(record->lParam);
        if (ctx) {
            ctx->task->Release();
            delete ctx;
            record->lParam = 0;
        }
    }
    // When the page is about to be created, 0 would prevent it; for the release the value is
    // ignored.
    return 1;
}

// Indexed by TASKPAGE, so the order has to follow the enumeration; MakeTaskPage checks the range
// first.
const int kTemplates[] = {IDD_TASK_PAGE, IDD_SCHEDULE_PAGE, IDD_SETTINGS_PAGE};

}  // namespace

HPROPSHEETPAGE MakeTaskPage(ITask* task, TASKPAGE kind, bool persist) {
    if (!task || kind < TASKPAGE_TASK || kind > TASKPAGE_SETTINGS) return nullptr;
    auto* ctx = new PageContext{task, kind, persist};
    task->AddRef();
    PROPSHEETPAGEA record{};
    record.dwSize = sizeof record;
    record.dwFlags = PSP_USECALLBACK;
    record.hInstance = Self();
    record.pszTemplate = MAKEINTRESOURCEA(kTemplates[kind]);
    record.pfnDlgProc = PageProc;
    record.lParam = reinterpret_cast<LPARAM>(ctx);
    record.pfnCallback = PageCallback;
    HPROPSHEETPAGE page = CreatePropertySheetPageA(&record);
    // No page exists whose callback could free the context, so the reference and the memory are
    // given back here.
    if (!page) {
        task->Release();
        delete ctx;
    }
    return page;
}

HRESULT EditTask(ITask* task, HWND owner, const std::string& caption) {
    HPROPSHEETPAGE pages[3] = {};
    for (int kind = TASKPAGE_TASK; kind <= TASKPAGE_SETTINGS; ++kind) {
        pages[kind] = MakeTaskPage(task, static_cast<TASKPAGE>(kind), true);
        if (!pages[kind]) {
            // Entries not yet made are null and skipped; destroying the others runs PageCallback,
            // which frees their contexts.
            for (HPROPSHEETPAGE made : pages)
                if (made) DestroyPropertySheetPage(made);
            return E_OUTOFMEMORY;
        }
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.hwndParent = owner;
    header.pszCaption = caption.c_str();
    header.nPages = 3;
    header.phpage = pages;
    // The sheet destroys its pages when it closes, so no cleanup follows. Pages save themselves
    // when applied, and S_OK means only that the sheet was shown, even if the user cancelled.
    return PropertySheetA(&header) < 0 ? E_FAIL : S_OK;
}

}  // namespace qw::tasks::scheduler
