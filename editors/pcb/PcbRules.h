// The design rules of a KiCad board as the PCB editor hands them to scripts and to the
// workspace: each net class of the board (the project file's, or the board's own in older
// files) gives a clearance, a width, a differential pairs and a via style rule scoped to its nets, the
// "Default" class the rules that hold for every other net; the custom rules file gives a rule of each kind
// its constraints give, and the board setup's limits and mask margins rules of the whole board. A rule of
// each kind answers its kind's own interface and holds what a script sets on it; PCBRuleFactory makes free
// rules of any kind.
#pragma once

#include <vector>

#include "editors/pcb/PcbBoard.h"

#include "rtl/idl/PCBServerInterfaces.h"

namespace pcb_editor {

// The board's rule of the kind that governs the primitive: the last custom rule of the kind
// whose condition holds, else its net class's, else the default class's (clearance, width, differential
// pairs, vias), else the board setup's; nil when the board has none of that kind or the primitive is not of
// this editor.
InterfacePtr<IPCB_Rule> FindDominantRule(TPcbBoard& ABoard, const InterfacePtr<IPCB_Primitive>& APrimitive,
                                         TRuleKind AKind);
// The board's rules, the default class's first, then the others' in the file's order.
std::vector<InterfacePtr<IPCB_Rule>> BoardRules(TPcbBoard& ABoard);
// The violations of the board's last design rule check as violation objects, in the
// report's order: each names KiCad's check and text, the board's rule it broke (nil for a
// check of no rule of this board) and the board's objects it concerns, found where the
// report places them (nil where the report names no object of the board there).
std::vector<InterfacePtr<IPCB_Primitive>> BoardViolations(TPcbBoard& ABoard);
// A new rule of the kind on no board: scope "All", checked, its values 0.
InterfacePtr<IPCB_Rule> NewFreeRule(TRuleKind AKind);

} // namespace pcb_editor
