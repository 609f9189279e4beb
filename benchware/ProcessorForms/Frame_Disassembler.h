// The frame that shows a processor device's code around its program counter: it binds a
// disassembly view to the device, loads the disassembler module of the device's processor
// family, and answers the view's questions from the device.
#pragma once

#include <cstdint>

#include <QString>

#include "benchware/Disassemblers/RT_Disassemblers.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class TDisassemblyView;
class TDisassemblerFrame;

// Program memory as the disassembler module reads it: where a soft breakpoint is planted
// the instruction it replaced is read, so that breakpoints never change the text shown.
// A failed read answers E_FAIL and reports nothing: the text shows the unit as 0.
class TMemoryReader : public TInterfacedObject<IMemoryReader> {
public:
    explicit TMemoryReader(TDisassemblerFrame* AFrame)
        : FFrame(AFrame) {}
    HRESULT Raw_ReadUnits(uint32_t* Units, uint64_t Address, uint32_t Count) noexcept override;
    // The frame is gone: reads fail from now on.
    void Detach() { FFrame = nullptr; }

private:
    TDisassemblerFrame* FFrame; // not owned
};

// Address units one instruction takes when scrolling back, by processor family (0 when
// the family's instructions vary in size or the family is unknown).
uint32_t BackStepOfFamily(const QString& FamilyName, uint32_t Default);

class TDisassemblerFrame : public TServerFrame {
public:
    explicit TDisassemblerFrame(QWidget* Owner = nullptr);
    ~TDisassemblerFrame() override;

    // Chooses and loads the processor's disassembler. A processor without a disassembler
    // module leaves the view empty.
    void SetDevice(const InterfacePtr<IKorvoDevice>& ADevice);
    void UpdateDisplay(bool Clear);

    TDisassemblyView* View() const { return FView; }
    bool HasDisassembler() const { return bool(FRawDisassembler); }
    // Where the modules are looked for; empty: the folder of the library holding this code.
    QString ModuleFolder;

private:
    friend class TMemoryReader;
    void GetState(uint32_t& ProgramCounter, bool& Running);
    bool GetLine(QString& Text, uint32_t& Size, uint64_t Address);
    bool IsBreakpoint(uint64_t Address);
    void ReadProgramMemory(uint32_t* Units, uint64_t Address, uint32_t Count);

    TDisassemblyView* FView; // owned by the frame as its child
    InterfacePtr<IKorvoDevice> FDevice;
    InterfacePtr<IRawDisassembler> FRawDisassembler;
    InterfacePtr<TMemoryReader> FReader;
};
