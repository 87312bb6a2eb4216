// What a resource script (.rc) includes: the defines it may use, and nothing a C++
// compiler alone would understand (windres preprocesses scripts as C).
#pragma once

#include "winlangid.h"
