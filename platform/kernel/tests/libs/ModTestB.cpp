// A library without an ordinal table that links against QwModTestA.dll; its resources
// are in ModTestB.rc.
#include <wintypes.h>

extern "C" int QwAnswer();

DECLSPEC_EXPORT int QwTwice() {
    return 2 * QwAnswer();
}
