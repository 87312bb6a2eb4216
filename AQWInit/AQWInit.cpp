// AQWInit.exe, the initial-state restorer: returns the product to its state right after
// installation. "/S" silent, with "/D PATH" the program linked to the "DVD playback"
// profile and "/E 0|15|30" the Energy Star standby choice; without "/S" the interactive run.
#include <qwsubsystem.h>
#include <winuser.h>

#include <string>
#include <vector>

#include "Arguments.h"
#include "LinkedProgram.h"
#include "Registry.h"
#include "Texts.h"
#include "Wizard.h"
#include "resource.h"

QW_SUBSYSTEM_WINDOWS;

namespace {

// The silent rewrite; a failure has been shown when it returns one, and the program ends.
ResultCode SilentRewrite(const std::vector<std::string>& args) {
    std::string link;
    if (ResultCode r = ParseLink(args, &link)) {
        ShowResult(r);
        return r;
    }
    bool bEnergyStar = false;
    int nMinutes = 0;
    // An invalid "/E" stops the program before anything is written.
    if (ResultCode r = ParseEnergyStar(args, &bEnergyStar, &nMinutes)) {
        ShowResult(r);
        return r;
    }
    std::vector<AQW_PROFILE> list;
    if (ResultCode r = ReadProfileList(&list)) {
        ShowResult(r);
        return r;
    }
    SetLinkedProgram(&list, link);
    if (ResultCode r = WriteProfileList(list)) {
        ShowResult(r);
        return r;
    }
    if (bEnergyStar) {
        if (ResultCode r = WriteEnergyStar(static_cast<USHORT>(nMinutes * 60))) {
            ShowResult(r);
            return r;
        }
    }
    return RESULT_SUCCESS;
}

int Run() {
    bool bNew = false;
    ResultCode result = ReadVersionIsNew(&bNew);
    std::vector<std::string> args;
    bool bSilent = false;
    if (result == RESULT_SUCCESS) result = ReadArguments(&args);
    if (result == RESULT_SUCCESS) result = ParseSilent(args, &bSilent);
    if (result != RESULT_SUCCESS) {
        ShowResult(result);
        return result;
    }

    if (bSilent) {
        if (bNew) {
            if (ResultCode r = SilentRewrite(args)) return r;
        }
        result = RunRemoval();
        if (result != RESULT_SUCCESS) ShowResult(result);
        return result;
    }

    if (!bNew) {
        if (ShowText(IDS_CONFIRM, MB_OKCANCEL) != IDOK) return RESULT_SUCCESS;
    } else {
        std::vector<AQW_PROFILE> list;
        if (ResultCode r = ReadProfileList(&list)) {
            ShowResult(r);
            return r;
        }
        ResultCode failure = RESULT_SUCCESS;
        WizardEnd end = RunWizard(&list, &failure);
        if (end == WIZARD_CANCELLED) return RESULT_SUCCESS;
        if (end == WIZARD_FAILED) return failure;
        if (ResultCode r = WriteProfileList(list)) {
            ShowResult(r);
            return r;
        }
    }
    result = RunRemoval();
    if (result == RESULT_SUCCESS)
        ShowText(IDS_COMPLETED, MB_OK);
    else
        ShowResult(result);
    return result;
}

}  // namespace

int main() {
    return Run();
}
