// Language identifiers: a primary language in the low 10 bits, a sublanguage above.
// Only defines, so resource scripts can include it too (winresrc.h).
#pragma once

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define LANG_RUSSIAN 0x19

#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_RUSSIAN_RUSSIA 0x01
#define SUBLANG_JAPANESE_JAPAN 0x01

#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
