// A library with an ordinal table, one ordinal naming a procedure it lacks.
#include <qwexports.h>

namespace {
int calls = 0;
}

DECLSPEC_EXPORT int QwAnswer() {
    return 42;
}
DECLSPEC_EXPORT int QwCounter() {
    return ++calls;
}

QW_EXPORT_ORDINALS({1, "QwAnswer"}, {2, "QwCounter"}, {9, "QwNotDefined"});
