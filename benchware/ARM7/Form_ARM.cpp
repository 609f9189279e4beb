/*
 * Shows a stopped ARM core's PC, SP and optionally LC, with the instruction found at LC or,
 * without that field, at the PC. Refresh takes the status text from the device first and reads
 * registers only when the core is not running. ShowArmInstruction then fetches the instruction
 * through the program memory space and hands the bytes to the disassembler.
 */
#include "benchware/ARM7/Form_ARM.h"

#include <QCloseEvent>

#include "benchware/Disassemblers/RT_OneLineDisassembler.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"

namespace benchware {

namespace {

// Pads with zeros but never cuts: 0x1F with 8 digits gives 0x0000001F.
QString Hex(uint32_t Value, int Digits) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(Digits, u'0');
}

bool HasBoundaryCells(const InterfacePtr<IJTagDevice>& AJTagDevice) {
    return AJTagDevice && AJTagDevice->GetBoundaryCellCount() > 0;
}

} // namespace

const TProcessorControllerLook TARM_ControllerForm::cLook = {
    "ARM_ControllerForm",
    "ARM Controller",
    "ARM 32-Bit RISC Processor Core",
    /*Polling*/ true,
    /*Wide*/ true,
    "arm",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    /*ResetFromDevice*/ true,
    /*StepBeforeContinue*/ false,
    /*FullWidthRegisters*/ true,
    /*ReportRefreshFailures*/ false,
    /*PinsPanel*/ true,
};

TARM_ControllerForm::TARM_ControllerForm(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice,
                                         QWidget* AParent)
    : TARM_ControllerForm(ADevice, AJTagDevice, true, AParent) {}

TARM_ControllerForm::TARM_ControllerForm(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice,
                                         bool WithLC, QWidget* AParent)
    : TProcessorControllerForm(cLook, ADevice, AJTagDevice, HasBoundaryCells(AJTagDevice), AParent, false)
    , FWithLC(WithLC) {
    if (WithLC) {
        PlaceInstrumentLabel(StatusPanel(), "Label_LC", QStringLiteral("LC :"), QRect(242, 4, 30, 16));
        Label_Edit_LC =
            PlaceInstrumentLabel(StatusPanel(), "Label_Edit_LC", QString(), QRect(272, 4, 80, 16));
    }
    // The first refresh once the LC field exists.
    if (ADevice) {
        // Done here and not left to the base constructor, from which virtual calls would not reach
        // this class's overrides.
        setWindowTitle(QStringLiteral("  JTag Index: %1").arg(ADevice->JTagIndex()));
        ClearValues();
        RefreshProcessorStatus();
        UpdateBackgroundPanel();
    }
}

void TARM_ControllerForm::ClearValues() {
    TProcessorControllerForm::ClearValues();
    // The label exists only when the form was built with LC.
    if (Label_Edit_LC) Label_Edit_LC->setText(QString());
}

void TARM_ControllerForm::Refresh() {
    IKorvoDevice* device = FKorvoDevice;
    if (!device) return ClearValues();
    const QString status = device->StatusString();
    const bool running = status.compare(QStringLiteral("Running"), Qt::CaseInsensitive) == 0;
    const bool reset = status.compare(QStringLiteral("Reset"), Qt::CaseInsensitive) == 0;
    // A running core's values would be stale at once, so the fields are emptied; in any other
    // state, reset included, they are filled.
    if (running) {
        ClearValues();
    } else {
        // A register the device does not supply is shown as 0.
        auto valueOf = [](const InterfacePtr<IProcessorRegister>& Register) {
            return Register ? Register->GetValue() : 0u;
        };
        const uint32_t pc = valueOf(device->GetProcessorRegister_PC());
        Label_Edit_PC->setText(Hex(pc, 8));
        Label_Edit_SP->setText(Hex(valueOf(device->GetProcessorRegister_SP()), 8));
        if (FWithLC) {
            const uint32_t lc = valueOf(device->GetProcessorRegister(15));
            Label_Edit_LC->setText(Hex(lc, 8));
            ShowArmInstruction(lc);
        } else {
            ShowArmInstruction(pc);
        }
    }
    CheckBox_Running->SetChecked(running);
    CheckBox_Reset->SetChecked(reset);
}

// Reads two bytes in Thumb state or four in ARM state at Address. Without a driver the fields stay
// as they are; without program memory they are emptied.
void TARM_ControllerForm::ShowArmInstruction(uint32_t Address) {
    IKorvoDevice* device = FKorvoDevice;
    const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver();
    if (!driver) return;
    const InterfacePtr<IMemorySpace> space = device->GetMemorySpace_Program();
    if (!space) {
        Label_Edit_Instruction->setText(QString());
        Label_Edit_Assembler->setText(QString());
        return;
    }
    const bool thumb = driver->ProcessorIsUsingReducedInstructionSet() != 0;
    const bool little = device->LittleEndian() != 0;
    const int count = thumb ? 2 : 4;
    // One element per byte, not packed words.
    uint32_t buffer[4] = {};
    space->ReadMemory(buffer, Address, count);
    uint32_t value = 0;
    // Joins the bytes in the core's order: 1E FF 2F E1 gives 0xE12FFF1E on a little-endian core
    // and 0x1EFF2FE1 on a big-endian one.
    for (int i = 0; i < count; ++i) {
        const int shift = little ? 8 * i : 8 * (count - 1 - i);
        value |= (buffer[i] & 0xFF) << shift;
    }
    QString text;
    TOneLineDisassembler::DisassembleOneInstruction(QStringLiteral("arm"),
                                                    std::span<const uint32_t>(buffer, size_t(count)), text,
                                                    little, thumb, Address, DisassemblerModuleFolder());
    Label_Edit_Instruction->setText(Hex(value, 2 * count));
    Label_Edit_Assembler->setText(text);
}

// Closing only hides the panel, so the object and its fields remain for the next showing.
void TARM_ControllerForm::closeEvent(QCloseEvent* AEvent) {
    AEvent->ignore();
    hide();
}

} // namespace benchware
