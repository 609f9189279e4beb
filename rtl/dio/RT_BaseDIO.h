// One digital input or output signal of a digital-I/O instrument, and the text and bit
// conventions that signal links, instrument controls and their editors share:
//
//   signal name with range   Name[High..Low] or Name[Bit]; bounds are integers (optional
//                            sign, decimal, or hex after "$" or "0x"), blanks around them
//                            ignored, anything after "]" ignored, never reordered.
//   stored signal entries    Output<i>Name, Output<i>Width, Output<i>InitValue (Input<i>...
//                            for inputs) in a "Name=Value|..." parameter string; the name is
//                            escaped: "[" {1}, "]" {2}, "=" {3}, "|" {4}.
//   nested parameter text    a whole parameter string kept in the one design parameter
//                            "ConfigurationParameters": "{}" for "|", Key[Value] for Key=Value.
//
// Bit numbers are 0..31; the helpers answer 0 (or all bits) outside that range rather than
// shift by 32 or more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class QObject;

// The value of every signal, link and control: the low bits of a 32-bit word.
using TSignalValueType = uint32_t;

// Turns a number into display text (the radio group's item captions).
using TGetStringFromIntegerEvent = std::function<void(QObject* Sender, int32_t Value, QString& Text)>;

// "Output" for an output signal, "Input" for an input signal.
QString GetKindName(bool AIsInput);

class TBaseDIOSignal {
public:
    TBaseDIOSignal(const QString& AName, int32_t AWidth, TSignalValueType AInitValue, bool AIsInput);
    TBaseDIOSignal(const TBaseDIOSignal&) = delete;
    TBaseDIOSignal& operator=(const TBaseDIOSignal&) = delete;
    virtual ~TBaseDIOSignal() = default;

    // Status form: 0 on success, the value through AValue. Drivers override them to reach
    // the hardware; the base keeps the value in InternalValue.
    virtual HRESULT GetValue(TSignalValueType& AValue);
    virtual HRESULT SetValue(TSignalValueType AValue);
    // A new object of the same class with these fields; descendants override it so that
    // Clone keeps the class.
    virtual std::unique_ptr<TBaseDIOSignal> Create(const QString& AName, int32_t AWidth,
                                                   TSignalValueType AInitValue, bool AIsInput) const;
    std::unique_ptr<TBaseDIOSignal> Clone() const;
    // Same name (exact case), width, value and kind.
    virtual bool Equals(const TBaseDIOSignal& Other) const;
    virtual void ExportTo_ParamString(int32_t Index, QString& ParamString) const;
    // Keys that are missing, or values that do not convert, leave their field unchanged.
    // The object's own kind chooses the keys.
    virtual void ImportFrom_ParamString(int32_t Index, const QString& ParamString);

    // The Value property: a failing status of GetValue or SetValue is raised
    // (ESafecallException).
    TSignalValueType Value();
    void SetValueProperty(TSignalValueType AValue);

    QString Name;
    int32_t Width;
    TSignalValueType InternalValue;
    bool IsInput;
};

// Splits Name[High..Low] or Name[Bit]. False for text without a well-formed range; Name is
// then the whole text (no "[") or the text before "[", and a bound that did not convert is 0.
bool ParseSignalNameAndRange(const QString& Text, QString& Name, int32_t& High, int32_t& Low);
QString EncodeSignalName(const QString& Name);
QString DecodeSignalName(const QString& Text);
// The nested text of a "ConfigurationParameters" design parameter as a parameter string.
QString DecodeSignalParameterText(const QString& Text);

// High - Low + 1 one-bits (all 32 when that is 32 or more; none when High < Low), moved up
// by Low places when Shifted. Bits that would land above bit 31 are dropped.
TSignalValueType MakeBitMask(int32_t High, int32_t Low, bool Shifted);
// Bits Low..High of Value moved down to bit 0; 0 when Low is outside 0..31.
TSignalValueType ExtractBits(TSignalValueType Value, int32_t High, int32_t Low);
// Digit Index (0 least significant) of Value written in Base (at least 2); 0 above the most
// significant digit.
int32_t GetDigit(uint32_t Value, uint32_t Base, int32_t Index);
// Value with digit Index replaced by Digit, in 32-bit unsigned arithmetic.
uint32_t ReplaceDigit(uint32_t Value, uint32_t Base, int32_t Index, int32_t Digit);

// Workspace lookups: nil or "" whenever a service, project, document, component or
// parameter is missing; failures of the services themselves are raised.
InterfacePtr<IProject> FindOwnerProject(const InterfacePtr<IProject>& Project);
InterfacePtr<IProject> GetFPGAProjectOfFocusedScriptProject();

// What the signal lookups need of the schematic editor: one component of a sheet, walked
// with a first-level component iterator.
class TSchDIOComponent {
public:
    virtual ~TSchDIOComponent() = default;
    virtual QString DesignatorText() = 0;
    virtual bool CompilationMasked() = 0;
    // The text of the component's parameter of that name (any case); false when it has none.
    virtual bool FindParameterText(const QString& AName, QString& AText) = 0;
};
class TSchDIOComponentIterator {
public:
    virtual ~TSchDIOComponentIterator() = default;
    // The next component; nullptr after the last. The component stays the sheet's.
    virtual TSchDIOComponent* Next() = 0;
};
class TSchDIOSheet {
public:
    virtual ~TSchDIOSheet() = default;
    virtual std::unique_ptr<TSchDIOComponentIterator> CreateComponentIterator() = 0;
};
// The schematic server as the lookups reach it; the schematic module installs it while it is
// loaded (and removes it with nullptr). Not owned.
class TSchDIOServer {
public:
    virtual ~TSchDIOServer() = default;
    // The open sheet of that path, or nullptr; the sheet stays the server's.
    virtual TSchDIOSheet* GetSchDocumentByPath(const QString& APath) = 0;
};
void SetSchDIOServer(TSchDIOServer* AServer);
TSchDIOServer* SchDIOServer();

// The first component of the sheet with that designator (any case) that is not masked.
TSchDIOComponent* FindSchComponentByDesignator(TSchDIOSheet* SchDocument, const QString& Designator);
// The signal parameter text of a digital-I/O core: its own "ConfigurationParameters", else
// that parameter of its schematic component, decoded into a parameter string.
QString GetSignalParameterText(const InterfacePtr<IKorvoCore>& Core);
// The "ConfigurationParameters" text of the core's schematic component as it stands (not
// decoded); the sheet is opened, and compiled first when it is not shown.
QString GetSchComponentConfigurationText(const InterfacePtr<IKorvoCore>& Core);
