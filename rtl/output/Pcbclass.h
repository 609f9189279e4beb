// The PCB editor's boards as output generation reaches them: the editor's flat functions
// (rtl/pcb/RT_PCB.h) and the board wrapper (rtl/pcb/RT_PCBBoard.h). Without the editor's
// module output runs without a board.
#pragma once

#include "rtl/pcb/RT_PCB.h"
#include "rtl/pcb/RT_PCBBoard.h"
