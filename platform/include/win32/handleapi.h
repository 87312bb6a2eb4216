#pragma once
#include "wintypes.h"

WINBASEAPI BOOL WINAPI CloseHandle(HANDLE hObject);
