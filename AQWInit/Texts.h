// The restorer's texts from the string table of the machine's interface language.
#pragma once

#include <wintypes.h>

#include <string>

#include "ResultCode.h"

// String `uID` in the machine's code page: the table of the user's interface language,
// the English one when the program has none in that language.
std::string LoadText(UINT uID);
// The message box of a result code (string 1 as caption, OK only).
void ShowResult(ResultCode code);
// A message box with string `uText`; returns the button chosen.
int ShowText(UINT uText, UINT uType);
