// GetUserDefaultUILanguage and GetSystemDefaultUILanguage: one language per machine, the one
// the resources are chosen by.
#include <winnls.h>

#include "kernel/ResourceDirectory.h"

LANGID WINAPI GetUserDefaultUILanguage(void) {
    return qw::resources::UiLanguage();
}

LANGID WINAPI GetSystemDefaultUILanguage(void) {
    return qw::resources::UiLanguage();
}
