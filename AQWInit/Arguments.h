// The restorer's command line: the wide command line split into arguments, each in the
// OEM code page, and its three switches.
#pragma once

#include <string>
#include <vector>

#include "ResultCode.h"

// Every argument, the program's own path first, in the ANSI code page. An argument that the
// code page cannot hold makes the whole line invalid (RESULT_INVALID_PARAMETER).
ResultCode ReadArguments(std::vector<std::string>* pArgs);

// "/S" or "-S": *pbSilent; given twice: RESULT_INVALID_PARAMETER.
ResultCode ParseSilent(const std::vector<std::string>& args, bool* pbSilent);
// "/D PATH": the program to link, in its long form when it has one; empty without "/D".
ResultCode ParseLink(const std::vector<std::string>& args, std::string* pPath);
// "/E 0|15|30": *pbGiven and the standby minutes.
ResultCode ParseEnergyStar(const std::vector<std::string>& args, bool* pbGiven, int* pnMinutes);

// The path check of "/D" and of the wizard's program page: shorter than 260 characters,
// with a drive, a directory, a file name and an extension, none empty.
bool IsValidProgramPath(const std::string& path);
// The long form of the path when the file exists, else the path as given.
std::string LongForm(const std::string& path);
