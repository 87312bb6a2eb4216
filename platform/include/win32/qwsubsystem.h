// The subsystem a program runs in, as a Windows linker records it (/SUBSYSTEM:WINDOWS).
// A program with windows and a message loop says so once, in one of its sources:
//
//     QW_SUBSYSTEM_WINDOWS;
//
// Programs without the mark are console programs: WaitForInputIdle does not wait for them.
// The mark is a section of the program file, so that other processes can read it.
#pragma once

#define QW_SUBSYSTEM_WINDOWS                                                          \
    extern "C" __attribute__((visibility("default"), used, section(".qw_subsystem"))) \
    const char QwSubsystem[] = "windows"
