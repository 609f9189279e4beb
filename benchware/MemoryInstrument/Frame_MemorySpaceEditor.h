// One memory view of a device as a page: the hex grid over a memory data set of the view's
// memory space, with the address of the top left cell, the display width and byte order,
// refresh, test patterns over the selected cells, loading a program file into memory,
// saving memory to a file, software breakpoints and the view's properties.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QWidget>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class TAbstractMemorySpaceOptions;
class TKorvoMemDataSet;
class TXPHistoryEdit;

namespace benchware {

class TXPDataSetHexEditor;

// The width classes of the width box: 0 "Auto" (the view's configured layout), then
// "8-bit", "12-bit", "16-bit Big Endian", "16-bit Little Endian", "32-bit Big Endian",
// "32-bit Little Endian".
QString WidthClassText(int32_t Class);

// Values of a test pattern: constant (0), counting up (1) or down (2), 32 bits wrapping.
class TNumGenerator {
public:
    TNumGenerator(uint32_t Start, uint8_t Mode)
        : Value(Start)
        , Mode(Mode) {}
    uint32_t Next() {
        const uint32_t result = Value;
        if (Mode == 1) ++Value;
        if (Mode == 2) --Value;
        return result;
    }
    uint32_t Value;
    uint8_t Mode;
};

// One instruction's text for the trace listing, from its address and its word.
using TTraceDisassembler = std::function<QString(uint32_t Pc, uint32_t Code)>;
// The listing of the 32-bit soft core's trace buffer at Address (a header word with the write
// index, 2047 program-counter words, the stack-pointer words 8192 bytes on), followed by a
// dump of the stack around the last stack pointer; the buffer's first 8192 bytes are cleared
// to 0xFF afterwards.
QStringList ConvertTraceBuffer(IMemorySpace& Space, uint32_t Address, const TTraceDisassembler& Disassemble);

class TMemorySpaceEditor : public QWidget {
public:
    // Options: the memory view (not owned, outlives the frame).
    TMemorySpaceEditor(QWidget* Owner, bool ABreakpointsAllowed, const QString& AProjectPath,
                       TAbstractMemorySpaceOptions* AOptions, const InterfacePtr<IKorvoDevice>& ADevice);
    ~TMemorySpaceEditor() override;

    InterfacePtr<IKorvoDevice> GetDevice() const { return FDevice; }
    InterfacePtr<IMemorySpace> GetMemorySpace() const { return FMemorySpace; }
    TKorvoMemDataSet* DataSet() const { return FDataSet.get(); }
    TXPDataSetHexEditor* Grid() const { return FGrid; }
    TAbstractMemorySpaceOptions* Options() const { return FOptions; }
    uint8_t AutoWidthClass() const { return FAutoWidthClass; }
    bool Attached() const { return FAttached; }

    void RefreshView(bool WithHourglass, bool UpdateOffset);
    void ApplyWidthChoice();
    bool ConfigureView();
    std::function<void(TMemorySpaceEditor& Sender, TAbstractMemorySpaceOptions& Options)>
        OnConfigurationChanged;

    // ---- Commands ----
    void Edit_OffsetSelect();
    void FillPattern(uint32_t Start, uint8_t Mode);
    void CreateIncrementingTestPatternClick() { FillPattern(0, 1); }
    void CreateDecrementingTestPatternClick() { FillPattern(255, 2); }
    void FillWithZeroesClick() { FillPattern(0, 0); }
    void FillWithOnesClick() { FillPattern(1, 0); }
    void FillWithFFClick() { FillPattern(255, 0); }
    void LoadFileClick(bool Ask);
    // The file box's name as a load takes it; relative names are looked up for the project.
    QString ResolveFileName(const QString& Name) const;
    QString DefaultFileName() const;
    void SaveMemoryContentsClick();
    void AddBreakpointClick();
    void ClearBreakpointClick();
    void ClearAllBreakpointsClick();
    // Lists the soft core's trace buffer at the offset box's address in the Output panel and
    // clears it.
    void ConvertTraceClick();
    void FlashMemoryControllerClick();

    TXPHistoryEdit* Edit_Offset = nullptr;
    TXPHistoryEdit* Edit_ObjectCodeFilename = nullptr;
    QToolButton* Button_LoadFile = nullptr;
    QComboBox* Edit_Width = nullptr;
    QPushButton* Button_Refresh = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* MenuItem_AddBreakpoint = nullptr;
    QAction* MenuItem_ClearBreakpoint = nullptr;
    QAction* MenuItem_ClearAllBreakpoints = nullptr;
    QAction* MenuItem_BreakpointSeparator = nullptr;

private:
    void CreateDataSet();
    void FillWidthBox();
    void UpdateBreakpointItems();
    void WriteOffset();
    void TakeTopLeftAddress();
    void Attach();

    InterfacePtr<IKorvoDevice> FDevice;
    InterfacePtr<IMemorySpace> FMemorySpace;
    TAbstractMemorySpaceOptions* FOptions;
    QString FProjectPath;
    QString ProjectOutputFolder() const;
    QString WorkspaceProgramFile() const;
    bool FBreakpointsAllowed;
    std::unique_ptr<TKorvoMemDataSet> FDataSet;
    TXPDataSetHexEditor* FGrid = nullptr;
    uint8_t FAutoWidthClass = 0;
    uint32_t FTopLeftAddress = 0;
    int64_t FLoadOffset = 0;
    bool FAttached = false;
    bool FInOffsetSelect = false;
};

} // namespace benchware
