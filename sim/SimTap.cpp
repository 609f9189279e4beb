/*
 * Walks a JTAG TAP controller through its states, one rising TCK edge per call, and gives the
 * states their printable names. Both functions depend on their arguments alone; the current state
 * is kept by the caller, which feeds each result back in as the next call's argument.
 */
#include "sim/SimTap.h"

namespace sim {

// Five edges with TMS high reach Test-Logic-Reset from any state. From Shift-DR they pass
// Exit1-DR, Update-DR, Select-DR-Scan and Select-IR-Scan. An edit that breaks this takes away the
// reset that needs no known starting state.
TapState TapNext(TapState state, bool tms) {
    // Written state by state from the controller diagram, on purpose not as a table.
    switch (state) {
    case TapState::TestLogicReset:
        return tms ? TapState::TestLogicReset : TapState::RunTestIdle;
    case TapState::RunTestIdle:
    case TapState::UpdateDR:
    case TapState::UpdateIR:
        // The update states leave exactly as idle does, so a new scan can follow an update without
        // passing through Run-Test/Idle.
        return tms ? TapState::SelectDRScan : TapState::RunTestIdle;
    case TapState::SelectDRScan:
        return tms ? TapState::SelectIRScan : TapState::CaptureDR;
    case TapState::SelectIRScan:
        return tms ? TapState::TestLogicReset : TapState::CaptureIR;
    case TapState::CaptureDR:
    case TapState::ShiftDR:
    case TapState::Exit2DR:
        // Exit2-DR shares the way back to Shift-DR but not the way out: TMS high goes on to the
        // update, not to Exit1-DR.
        if (state == TapState::Exit2DR) return tms ? TapState::UpdateDR : TapState::ShiftDR;
        return tms ? TapState::Exit1DR : TapState::ShiftDR;
    case TapState::Exit1DR:
        return tms ? TapState::UpdateDR : TapState::PauseDR;
    case TapState::PauseDR:
        return tms ? TapState::Exit2DR : TapState::PauseDR;
    case TapState::CaptureIR:
    case TapState::ShiftIR:
        return tms ? TapState::Exit1IR : TapState::ShiftIR;
    case TapState::Exit2IR:
        return tms ? TapState::UpdateIR : TapState::ShiftIR;
    case TapState::Exit1IR:
        return tms ? TapState::UpdateIR : TapState::PauseIR;
    case TapState::PauseIR:
        return tms ? TapState::Exit2IR : TapState::PauseIR;
    }
    // Reached only by a value outside the sixteen enumerators.
    return TapState::TestLogicReset;
}

std::string TapStateName(TapState state) {
    switch (state) {
    case TapState::TestLogicReset:
        return "Test-Logic-Reset";
    case TapState::RunTestIdle:
        return "Run-Test/Idle";
    case TapState::SelectDRScan:
        return "Select-DR-Scan";
    case TapState::CaptureDR:
        return "Capture-DR";
    case TapState::ShiftDR:
        return "Shift-DR";
    case TapState::Exit1DR:
        return "Exit1-DR";
    case TapState::PauseDR:
        return "Pause-DR";
    case TapState::Exit2DR:
        return "Exit2-DR";
    case TapState::UpdateDR:
        return "Update-DR";
    case TapState::SelectIRScan:
        return "Select-IR-Scan";
    case TapState::CaptureIR:
        return "Capture-IR";
    case TapState::ShiftIR:
        return "Shift-IR";
    case TapState::Exit1IR:
        return "Exit1-IR";
    case TapState::PauseIR:
        return "Pause-IR";
    case TapState::Exit2IR:
        return "Exit2-IR";
    case TapState::UpdateIR:
        return "Update-IR";
    }
    return "?";
}

} // namespace sim
