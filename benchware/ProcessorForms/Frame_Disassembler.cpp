#include "benchware/ProcessorForms/Frame_Disassembler.h"

#include <vector>

#include <QVBoxLayout>

#include "benchware/ProcessorForms/PlantedBreakpoints.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"

uint32_t BackStepOfFamily(const QString& FamilyName, uint32_t Default) {
    static const QStringList cTwo = {QStringLiteral("MRW165")};
    static const QStringList cOne = {QStringLiteral("MRW51"), QStringLiteral("MRW52"),
                                     QStringLiteral("MRW80")};
    static const QStringList cFour = {
        QStringLiteral("MRW3000"), QStringLiteral("MICROBLAZE"), QStringLiteral("NIOS2"),
        QStringLiteral("PPC405A"), QStringLiteral("PPC405"),     QStringLiteral("BLUESTREAK"),
        QStringLiteral("COREMP7"), QStringLiteral("LPC2100"),    QStringLiteral("LPC2200"),
        QStringLiteral("LPC2300"), QStringLiteral("LPC2400"),    QStringLiteral("LPC2800")};
    if (cTwo.contains(FamilyName)) return 2;
    if (cOne.contains(FamilyName)) return 1;
    if (cFour.contains(FamilyName)) return 4;
    return Default;
}

// ---------------------------------------------------------------------------------------
// Memory reader

HRESULT TMemoryReader::Raw_ReadUnits(uint32_t* Units, uint64_t Address, uint32_t Count) noexcept {
    try {
        if (!FFrame) return E_FAIL;
        FFrame->ReadProgramMemory(Units, Address, Count);
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}

// ---------------------------------------------------------------------------------------
// Frame

TDisassemblerFrame::TDisassemblerFrame(QWidget* Owner)
    : TServerFrame(Owner)
    , FView(new TDisassemblyView(this)) {
    setObjectName(QStringLiteral("DisassemblerFrame"));
    setMinimumHeight(50);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    FView->setFont(font);
    FView->OnGetState = [this](uint32_t& ProgramCounter, bool& Running) {
        GetState(ProgramCounter, Running);
    };
    FView->OnGetLine = [this](QString& Text, uint32_t& Size, uint64_t Address) {
        return GetLine(Text, Size, Address);
    };
    FView->OnIsBreakpoint = [this](uint64_t Address) { return IsBreakpoint(Address); };
    Loaded();
}

TDisassemblerFrame::~TDisassemblerFrame() {
    if (FReader) FReader->Detach();
    if (FRawDisassembler) FRawDisassembler->Raw_UnloadModule();
}

void TDisassemblerFrame::SetDevice(const InterfacePtr<IKorvoDevice>& ADevice) {
    if (FReader) FReader->Detach();
    if (FRawDisassembler) FRawDisassembler->Raw_UnloadModule();
    FRawDisassembler.Reset();
    FDevice = ADevice;
    if (!FDevice) return;
    QString processor = FDevice->GetFamilyName();
    if (processor == QLatin1String("Generic")) {
        processor = FDevice->GetDeviceName();
        if (processor == QLatin1String("GenericARM7Device") ||
            processor == QLatin1String("GenericARM920TDevice"))
            FView->SetBackStep(4);
    } else {
        FView->SetBackStep(BackStepOfFamily(processor, FView->BackStep()));
    }
    FReader = InterfacePtr<TMemoryReader>(new TMemoryReader(this));
    FRawDisassembler =
        benchware::CreateRawDisassembler(processor, InterfacePtr<IMemoryReader>(FReader.Get()), ModuleFolder);
    if (FRawDisassembler && Failed(FRawDisassembler->Raw_LoadModule())) FRawDisassembler.Reset();
}

void TDisassemblerFrame::UpdateDisplay(bool Clear) {
    FView->UpdateFromTarget(Clear);
}

void TDisassemblerFrame::GetState(uint32_t& ProgramCounter, bool& Running) {
    ProgramCounter = 0;
    Running = false;
    if (!FDevice) return;
    Running = FDevice->ProcessorIsRunning() != 0;
    if (!Running)
        if (InterfacePtr<IProcessorRegister> pc = FDevice->GetProcessorRegister_PC())
            ProgramCounter = pc->GetValue();
}

bool TDisassemblerFrame::GetLine(QString& Text, uint32_t& Size, uint64_t Address) {
    if (!FDevice || !FRawDisassembler) return false;
    if (InterfacePtr<IKorvoDriver> driver = FDevice->KorvoDriver()) {
        FRawDisassembler->Raw_SetReducedInstructionSet(driver->ProcessorIsUsingReducedInstructionSet());
        FRawDisassembler->Raw_SetLittleEndian(FDevice->LittleEndian());
    }
    uint64_t next = Address;
    if (Failed(FRawDisassembler->Raw_Disassemble(uint32_t(-1), &next, &Text))) return false;
    Text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    Size = uint32_t(next - Address);
    return true;
}

bool TDisassemblerFrame::IsBreakpoint(uint64_t Address) {
    if (!FDevice) return false;
    InterfacePtr<IMemorySpace> program = FDevice->GetMemorySpace_Program();
    if (!program) return false;
    return bool(FDevice->GetSoftBreakpointAtAddress(program->GetIndex(), int64_t(Address)));
}

void TDisassemblerFrame::ReadProgramMemory(uint32_t* Units, uint64_t Address, uint32_t Count) {
    if (!FDevice) throw Exception(QStringLiteral("No device"));
    InterfacePtr<IMemorySpace> program = FDevice->GetMemorySpace_Program();
    if (!program) throw Exception(QStringLiteral("The device has no program memory"));
    const int64_t size = program->GetSize();
    if (int64_t(Address) < 0 || int64_t(Address) > size || int64_t(Count) > size - int64_t(Address))
        throw Exception(QStringLiteral("Program memory ends at %1").arg(size));
    program->ReadMemory(Units, int64_t(Address), int32_t(Count));
    benchware::PutBackReplacedUnits(*FDevice, *program, Units, Address, Count);
}
