// The interactive run's wizard: three pages (the introduction 102, the program linked to
// the "DVD playback" profile 103, the Energy Star choice 104) on the property-sheet
// controls. Those controls are not on this system yet, so the wizard cannot be shown.
#pragma once

#include <vector>

#include "AQWProfile.h"

enum WizardEnd {
    WIZARD_FINISHED,   // the link in the list is set, the Energy Star choice written
    WIZARD_CANCELLED,  // nothing changed
};

// Runs the wizard over the profile list. Until the property sheets exist it shows nothing
// and answers WIZARD_CANCELLED, so the interactive run on a current installation changes
// nothing; the silent run ("/S") does the whole work.
WizardEnd RunWizard(std::vector<AQW_PROFILE>* pList);
