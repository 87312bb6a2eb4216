// The parts and states of the visual style's classes that the system draws.
#pragma once

// "Button"
#define BP_PUSHBUTTON 1
#define PBS_NORMAL 1
#define PBS_HOT 2
#define PBS_PRESSED 3
#define PBS_DISABLED 4
#define PBS_DEFAULTED 5

// "Status"
#define SP_PANE 1
#define SP_GRIPPERPANE 2
#define SP_GRIPPER 3
