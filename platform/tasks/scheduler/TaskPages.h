// The task's property pages (TaskPages.rc): the task (program, folder, comment, account,
// enabled), its schedule (the first trigger) and its settings (completion, idle, power).
// Each page reads the work item when it is made and writes it on PSN_APPLY, saving the
// work item's file itself when asked to persist; Cancel changes nothing.
#pragma once

#include <mstask.h>
#include <prsht.h>
#include <windef.h>

#include <string>

namespace qw::tasks::scheduler {

// The page `kind` of `task`, which the page holds until it goes; null for another kind.
HPROPSHEETPAGE MakeTaskPage(ITask* task, TASKPAGE kind, bool persist);

// The three pages in a modal sheet owned by `owner` with `caption`; saves on OK and Apply.
HRESULT EditTask(ITask* task, HWND owner, const std::string& caption);

}  // namespace qw::tasks::scheduler
