#include "Wizard.h"

WizardEnd RunWizard(std::vector<AQW_PROFILE>*) {
    return WIZARD_CANCELLED;
}
