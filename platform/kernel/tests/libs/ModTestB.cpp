// A library without an ordinal table that links against QwModTestA.dll.
#include <wintypes.h>

extern "C" int QwAnswer();

DECLSPEC_EXPORT int QwTwice() {
    return 2 * QwAnswer();
}

#include <qwresource.h>

// The same number as the test program's own table, with another text.
QW_STRINGTABLE({1, "библиотека"});
