// How a library publishes its export ordinals, so that GetProcAddress(module,
// MAKEINTRESOURCE(n)) finds its procedures. A shared object has named symbols only; the
// library names each ordinal's symbol in one table, written once in one of its sources:
//
//     QW_EXPORT_ORDINALS({1, "Tracer"}, {2, "Verify"}, {3, "SplitPath"});
//
// The table is an exported C array named QwOrdinalExports, ended by {0, nullptr}.
// GetProcAddress reads the table of that module only (never one of a library it links
// against) and then looks the name up as GetProcAddress(module, name) does.
#pragma once
#include "wintypes.h"

struct QW_EXPORT_ORDINAL {
    WORD ordinal;      // 1..65535
    const char* name;  // the exported C symbol
};

#define QW_ORDINAL_TABLE_SYMBOL "QwOrdinalExports"

#define QW_EXPORT_ORDINALS(...)                             \
    extern "C" __attribute__((visibility("default"), used)) \
    const QW_EXPORT_ORDINAL QwOrdinalExports[] = {__VA_ARGS__, {0, nullptr}}

// A library whose exports depend on the machine (a hardware library that lacks an
// entry point on some machines) publishes, once, the question whether one is there:
//
//     static int Present(const char* name) { ... }
//     QW_EXPORT_FILTER(Present);
//
// GetProcAddress asks it for every name it would find, by name or by ordinal, and
// fails with ERROR_PROC_NOT_FOUND for a name it answers 0 for.
#define QW_EXPORT_FILTER_SYMBOL "QwExportPresent"
typedef int (*QW_EXPORT_PRESENT)(const char* name);

#define QW_EXPORT_FILTER(fn)                                                     \
    extern "C" __attribute__((visibility("default"), used)) int QwExportPresent( \
        const char* name) {                                                      \
        return fn(name);                                                         \
    }
