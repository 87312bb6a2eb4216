// A library without an ordinal table that links against QwModTestA.dll.
#include <wintypes.h>

extern "C" int QwAnswer();

DECLSPEC_EXPORT int QwTwice() {
    return 2 * QwAnswer();
}
