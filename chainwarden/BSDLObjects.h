// Boundary-scan descriptions: the entity model a BSDL file is read into (scan pins, pin
// mappings, boundary cells, instruction opcodes, register associations), the reader that
// fills it from the VHDL structure of the file, and the routines that find a BSDL file,
// also inside a ".Zip" archive of the same name.
//
// Ownership: the entity owns every part object; parts refer to each other and to the
// entity by plain pointers. Interface references never keep anything alive: whoever holds
// the entity object (a JTAG device, a test) decides when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "chainwarden/RT_ParseVHDL.h"
#include "platform/Interfaces.h"
#include "platform/StringList.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

// A boundary register that cannot be built (cell or control-cell numbers out of range).
RACKMERE_DECLARE_EXCEPTION(EBSDLError, Exception)

class TBSDLEntity;
class TBoundaryCell;
class TPinMapping;

// Name tables by ordinal.
QString CellKindName(TCellKind Kind);
QString CellFunctionName(TCellFunction Function);
QString BitName(TBitValue Bit);
QString DisableResultName(TDisableResult Result);
QString HaltModeName(TScanClockHaltMode Mode);

class TBSDLObject {
public:
    explicit TBSDLObject(TBSDLEntity* Owner)
        : FOwner(Owner) {}
    virtual ~TBSDLObject() = default;
    TBSDLObject(const TBSDLObject&) = delete;
    TBSDLObject& operator=(const TBSDLObject&) = delete;

    virtual QString Description() const { return QString(); }
    virtual QString ShortDescription() const { return QString(); }
    // A number per class that nothing here reads.
    virtual int32_t ClassNumber() const { return 4; }
    TBSDLEntity* Owner() const { return FOwner; }

protected:
    InterfacePtr<IBSDLEntity> OwnerInterface() const;

private:
    TBSDLEntity* FOwner;
};

// One port bit of the device.
class TScanPin : public TBSDLObject, public TNonRefCountedObject<IScanPinImpl, IBSDLValueSetter> {
public:
    using TBSDLObject::TBSDLObject;
    QString Description() const override;
    QString ShortDescription() const override;
    int32_t ClassNumber() const override { return 19; }

    QString GetDescription() override { return Description(); }
    QString GetShortDescription() override { return ShortDescription(); }
    InterfacePtr<IBSDLEntity> GetEntity() override { return OwnerInterface(); }
    TPinElectrical GetDirection() override { return Direction; }
    QString GetPinName() override { return Name; }
    QString GetPinNumber() override { return PinNumber; }
    TScanPinKind GetKind() override { return Kind; }
    InterfacePtr<IPinMapping> GetPinMapping() override;
    int32_t GetBoundaryCellCount() override { return int32_t(Cells.size()); }
    InterfacePtr<IBoundaryCell> GetBoundaryCell(int32_t Index) override;
    int32_t GetCurrentValue() override { return CurrentValue; }
    void SetCurrentValue(int32_t Value) override { CurrentValue = Value; }

    TPinElectrical Direction = eElectricPassive;
    QString Name;
    QString PinNumber;
    TScanPinKind Kind = eScanPinKind_Normal;
    TPinMapping* Mapping = nullptr;
    int32_t CurrentValue = 0;
    std::vector<TBoundaryCell*> Cells;
};

// One entry of the pin map.
class TPinMapping : public TBSDLObject, public TNonRefCountedObject<IPinMappingImpl> {
public:
    using TBSDLObject::TBSDLObject;
    QString GetDescription() override { return Description(); }
    QString GetShortDescription() override { return ShortDescription(); }
    InterfacePtr<IBSDLEntity> GetEntity() override { return OwnerInterface(); }
    QString GetPinName() override { return PinName; }
    QString GetPinNumber() override { return PinNumber; }
    InterfacePtr<IScanPin> GetScanPin() override { return InterfacePtr<IScanPin>(ScanPin); }

    QString PinName;
    QString PinNumber;
    TScanPin* ScanPin = nullptr;
};

class TBoundaryCell : public TBSDLObject, public TNonRefCountedObject<IBoundaryCellImpl, IBSDLValueSetter> {
public:
    using TBSDLObject::TBSDLObject;
    QString Description() const override;
    QString ShortDescription() const override { return Description(); }
    int32_t ClassNumber() const override { return 41; }

    QString GetDescription() override { return Description(); }
    QString GetShortDescription() override { return ShortDescription(); }
    InterfacePtr<IBSDLEntity> GetEntity() override { return OwnerInterface(); }
    int32_t GetCellNumber() override { return CellNumber; }
    TCellKind GetCellKind() override { return CellKind; }
    QString GetPortId() override { return PortId; }
    TCellFunction GetCellFunction() override { return CellFunction; }
    TBitValue GetSafeBit() override { return SafeBit; }
    int32_t GetControlCellNumber() override { return ControlCellNumber; }
    TBitValue GetDisableValue() override { return DisableValue; }
    TDisableResult GetDisableResult() override { return DisableResult; }
    InterfacePtr<IScanPin> GetPin() override { return InterfacePtr<IScanPin>(Pin); }
    InterfacePtr<IBoundaryCell> GetControlCell() override { return InterfacePtr<IBoundaryCell>(ControlCell); }
    InterfacePtr<IBoundaryCell> GetTargetCell() override { return InterfacePtr<IBoundaryCell>(TargetCell); }
    int32_t GetCurrentValue() override { return CurrentValue; }
    void SetCurrentValue(int32_t Value) override { CurrentValue = Value; }

    int32_t CellNumber = -1;
    TCellKind CellKind = eCellKind_Undefined;
    QString PortId = QStringLiteral("*");
    TBitValue SafeBit = eBit_X;
    int32_t ControlCellNumber = -1;
    TBitValue DisableValue = eBit_0;
    TDisableResult DisableResult = eDisableResult_Undefined;
    TScanPin* Pin = nullptr;
    TBoundaryCell* ControlCell = nullptr;
    TBoundaryCell* TargetCell = nullptr;
    TCellFunction CellFunction = eCellFunction_Undefined;
    int32_t CurrentValue = 0;
};

class TInstructionOpCode : public TBSDLObject, public TNonRefCountedObject<IInstructionOpCodeImpl> {
public:
    using TBSDLObject::TBSDLObject;
    QString Description() const override { return InstructionName + u'(' + OpCodePattern + u')'; }
    QString ShortDescription() const override { return Description(); }
    int32_t ClassNumber() const override { return 72; }

    QString GetDescription() override { return Description(); }
    QString GetShortDescription() override { return ShortDescription(); }
    InterfacePtr<IBSDLEntity> GetEntity() override { return OwnerInterface(); }
    QString GetInstructionName() override { return InstructionName; }
    QString GetOpCodePattern() override { return OpCodePattern; }

    QString InstructionName;
    QString OpCodePattern;
    uint32_t OpCode = 0;
};

class TRegisterAssociation : public TBSDLObject, public TNonRefCountedObject<IRegisterAssociationImpl> {
public:
    using TBSDLObject::TBSDLObject;
    QString Description() const override;
    QString ShortDescription() const override { return Description(); }
    int32_t ClassNumber() const override { return 99; }

    QString GetDescription() override { return Description(); }
    QString GetShortDescription() override { return ShortDescription(); }
    InterfacePtr<IBSDLEntity> GetEntity() override { return OwnerInterface(); }
    QString GetRegisterName() override { return RegisterName; }
    int32_t GetRegisterLength() override { return RegisterLength; }
    int32_t GetInstructionOpcodeCount() override { return int32_t(Instructions.size()); }
    InterfacePtr<IInstructionOpCode> GetInstructionOpcode(int32_t Index) override;

    QString RegisterName;
    int32_t RegisterLength = 0;
    // Each instruction name with the entity's opcode of that name, or nil.
    std::vector<std::pair<QString, TInstructionOpCode*>> Instructions;
};

// The entity of a BSDL file: the VHDL entity with the boundary-scan data read from it.
class TBSDLEntity : public TEntity, public TNonRefCountedObject<IBSDLEntityImpl> {
public:
    explicit TBSDLEntity(TVHDLParser* Parser);
    ~TBSDLEntity() override;

    // Reads the boundary register when it has not been read (once it has succeeded).
    // Raises EBSDLError when the register does not fit its numbers.
    void EnsureBoundaryRegister();

    QString GetName() override { return Name; }
    int32_t GetInstructionLength() override { return InstructionLength; }
    uint32_t GetIdCode() override { return IdCode; }
    int32_t GetBoundaryLength() override;
    InterfacePtr<IScanPin> GetPin(int32_t Index) override;
    InterfacePtr<IPinMapping> GetPinMapping(int32_t Index) override;
    InterfacePtr<IBoundaryCell> GetBoundaryCell(int32_t Index) override;
    InterfacePtr<IInstructionOpCode> GetInstructionOpcode(int32_t Index) override;
    InterfacePtr<IRegisterAssociation> GetRegisterAssociation(int32_t Index) override;
    int32_t GetPinCount() override { return int32_t(ScanPins.size()); }
    int32_t GetPinMappingCount() override { return int32_t(PinMappings.size()); }
    int32_t GetBoundaryCellCount() override;
    int32_t GetInstructionOpcodeCount() override { return int32_t(InstructionOpCodes.size()); }
    int32_t GetRegisterAssociationCount() override { return int32_t(RegisterAssociations.size()); }
    InterfacePtr<IScanPin> GetPin_TDI() override { return InterfacePtr<IScanPin>(PinTDI); }
    InterfacePtr<IScanPin> GetPin_TDO() override { return InterfacePtr<IScanPin>(PinTDO); }
    InterfacePtr<IScanPin> GetPin_TMS() override { return InterfacePtr<IScanPin>(PinTMS); }
    InterfacePtr<IScanPin> GetPin_TCK() override { return InterfacePtr<IScanPin>(PinTCK); }
    InterfacePtr<IScanPin> GetPin_TRST() override { return InterfacePtr<IScanPin>(PinTRST); }
    uint32_t GetInstruction_BYPASS() override { return OpBYPASS; }
    uint32_t GetInstruction_EXTEST() override { return OpEXTEST; }
    uint32_t GetInstruction_SAMPLE() override { return OpSAMPLE; }
    uint32_t GetInstruction_IDCODE() override { return OpIDCODE; }
    uint32_t GetInstruction_USERCODE() override { return OpUSERCODE; }
    uint32_t GetInstruction_CLAMP() override { return OpCLAMP; }
    uint32_t GetInstruction_HIGHZ() override { return OpHIGHZ; }
    double GetScanClockMaxSpeed() override { return ScanClockMaxFrequency; }
    TScanClockHaltMode GetScanClockHaltMode() override { return ScanClockHaltMode; }
    QString GetConformanceStatement() override { return ConformanceStatement; }
    // The compliance patterns are held, so they are answered.
    QString GetCompliancePattern() override { return CompliancePatterns; }
    QString GetDesignWarning() override { return DesignWarning; }
    QString GetFilename() override { return FileName; }

    uint32_t IdCode = 0;
    std::vector<std::unique_ptr<TScanPin>> ScanPins;
    std::vector<std::unique_ptr<TPinMapping>> PinMappings;
    // Position i holds cell number i, or nil where no cell gave that number.
    std::vector<TBoundaryCell*> BoundaryCells;
    std::vector<std::unique_ptr<TInstructionOpCode>> InstructionOpCodes;
    std::vector<std::unique_ptr<TRegisterAssociation>> RegisterAssociations;
    QString InstructionCapture;
    QStringList PrivateInstructions;
    int32_t BoundaryLength = 0;
    int32_t InstructionLength = 0;
    TScanPin* PinTDI = nullptr;
    TScanPin* PinTDO = nullptr;
    TScanPin* PinTMS = nullptr;
    TScanPin* PinTCK = nullptr;
    TScanPin* PinTRST = nullptr;
    double ScanClockMaxFrequency = 0;
    TScanClockHaltMode ScanClockHaltMode = eScanClockHaltMode_None;
    QString IdCodeRegisterPattern;
    QString UserCodeRegisterPattern;
    QString ConformanceStatement;
    QString CompliancePatterns;
    QString DesignWarning;
    QString FileName;
    uint32_t OpBYPASS = 0xFFFFFFFFu, OpEXTEST = 0xFFFFFFFFu, OpSAMPLE = 0xFFFFFFFFu, OpIDCODE = 0xFFFFFFFFu,
             OpUSERCODE = 0xFFFFFFFFu, OpCLAMP = 0xFFFFFFFFu, OpHIGHZ = 0xFFFFFFFFu;
    bool BoundaryRegisterRead = false;
    bool IsBSDLEntity = true;

private:
    // Every cell read, owned; BoundaryCells indexes into it.
    std::vector<std::unique_ptr<TBoundaryCell>> FCellObjects;
    friend void ReadBoundaryRegister(TBSDLEntity& Entity);
};

// The boundary-register step of the reader: BOUNDARY_LENGTH and BOUNDARY_REGISTER.
void ReadBoundaryRegister(TBSDLEntity& Entity);

// Appends the entity's text description, one item per line.
void DescribeBSDLEntity(TBSDLEntity& Entity, TStringList& Lines);

// The VHDL parser making BSDL entities.
class TBSDLParser : public TVHDLParser {
public:
    using TVHDLParser::TVHDLParser;
    QString LogFileName() const override { return QStringLiteral("BSDL Parser.log"); }
    std::unique_ptr<TEntity> CreateEntityObject() override;
};

// One read of one file.
class TReaderBSDL {
public:
    explicit TReaderBSDL(QString FileName);
    // Reads the file: a missing file gives no entities and no error. Lines sent to the
    // parser's log listener come from the attribute steps as well.
    void Read();
    // Reads lines given directly (the file name is used for reports and the entities).
    void ReadLines(const TStringList& Lines);

    TEntityList& Entities() { return FEntities; }
    bool ErrorFlag() const { return FErrorFlag; }
    const QString& ErrorMessage() const { return FErrorMessage; }
    int32_t ErrorLine() const { return FErrorLine; }
    int32_t ErrorColumn() const { return FErrorColumn; }
    std::function<void(const QString&)> OnLogLine;

private:
    void ReadAttributes(TBSDLEntity& Entity);
    void Log(const QString& Text);

    TEntityList FEntities;
    QString FFileName;
    bool FErrorFlag = false;
    QString FErrorMessage;
    int32_t FErrorLine = -1;
    int32_t FErrorColumn = -1;
};

// The first entity (by upper-case name) of the file with its file name set, or nil for a
// missing file or one without entities; ErrorFlag tells whether the parse stopped at a
// syntax error (the entity then holds what was read until then).
std::unique_ptr<TBSDLEntity> ReadBSDLFile(const QString& FileName, bool& ErrorFlag,
                                          QString* ErrorMessage = nullptr);

// The library folder the BSDL routines use unless a test set another: "Library/" of the
// installation whose "System/" folder holds the JTAG library, else "<program>/Library/".
QString BSDLLibraryFolder();
void SetBSDLLibraryFolder(const QString& Folder);
// Where the program keeps what it writes about BSDL files (the readers' reports, the user's
// JTAG-ID mappings): "BSDL/" of the local application data, made when missing. The library
// folder is the installation's and is only read.
QString BSDLUserDataFolder();

// A relative file name lies in <base or library>/BSDL/<vendor>/<family>/; an absolute one
// is kept. Backslashes of stored names are read as "/".
QString BuildBSDLFilePath(const QString& FileName, const QString& VendorFolder, const QString& FamilyFolder,
                          const QString& BaseFolder = QString());

// The path when the file exists; else, when an archive of the same name with the
// extension ".Zip" exists, the file unpacked from it into a folder private to this process.
// Empty when neither gives the file. Archive entries that would land outside the folder
// (".." parts, absolute names, links) are refused.
QString LocateBSDLFile(const QString& Path);

// The IDCODE of an IDCODE_REGISTER value; Pattern is cut before its first ",".
uint32_t IdCodeFromRegisterPattern(QString& Pattern);

// Splits text as the string lists' comma text does: commas and blanks separate items,
// double quotes group.
QStringList SplitCommaText(QStringView Text);

// The differential port pairs of the entity's PORT_GROUPING attribute (its DIFFERENTIAL_VOLTAGE
// and DIFFERENTIAL_CURRENT groups), each as (positive port, negative port), in file order; a
// port "D(3)" of a vector is written without blanks. None without the attribute.
std::vector<std::pair<QString, QString>> DifferentialPortPairs(TBSDLEntity& Entity);

} // namespace chainwarden
