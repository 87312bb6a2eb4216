// The interactive run's wizard: three pages (the introduction 102, the program linked to
// the "DVD playback" profile 103, the Energy Star choice 104) on a wizard property sheet,
// each page from the template of the machine's interface language (English where the
// program has none in that language).
#pragma once

#include <vector>

#include "AQWProfile.h"
#include "ResultCode.h"

enum WizardEnd {
    WIZARD_FINISHED,   // the link in the list is set, the Energy Star choice written
    WIZARD_CANCELLED,  // nothing changed
    WIZARD_FAILED,     // a failure, its message shown; *pResult says which
};

// Runs the wizard modally over the profile list: the program page shows the sixth
// profile's link and, on Finish, the text given there becomes that link; with the custom
// Energy Star choice its standby is written on Finish.
WizardEnd RunWizard(std::vector<AQW_PROFILE>* pList, ResultCode* pResult);
