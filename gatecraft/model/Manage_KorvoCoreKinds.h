// The kinds of cores: block memories, clock managers, processors, logic analysers and custom
// instruments. Each reads and writes its own parameters after the common ones, answers the
// parameter questions of the panels, compares itself with another core, and gives the
// generation string ("|Name=Value" entries) from which the core generator makes its netlist.
#pragma once

#include <memory>
#include <vector>

#include "gatecraft/model/Manage_KorvoCores.h"
#include "rtl/idl/GatecraftKorvoCoreKinds.h"

namespace gatecraft {

class TLogicAnalyser_Configuration;
class TKorvoCore_LogicAnalyser;

class TKorvoCore_Memory : public TKorvoCore {
public:
    bool MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) override;
    bool SupportsParameter(const QString& Name) override;
    QString GetParameterValue(const QString& Name) override;
    QString Export_ToParameterString() override;
    QString Export_CoreGenParametersToString() override;

protected:
    void Import(const QString& Parameters) override;

    QString FMemoryType;
    bool FClockEdgeFalling = false;
    bool FEnablePin = false;
    bool FResetPin = false;
    bool FByteWrites = false;
    bool FPreloadDone = false;
    QString FMemoryUse;
    QString FByteIndex;
    QString FHalfIndex;
};

// A block memory whose size is given by integer parameters, in a fixed key order; the
// single-port memory has one depth and width, the dual-port memory one of each per port.
class TKorvoCore_SizedMemory : public TKorvoCore_Memory {
public:
    bool MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) override;
    bool SupportsParameter(const QString& Name) override;
    QString GetParameterValue(const QString& Name) override;
    QString Export_ToParameterString() override;
    QString Export_CoreGenParametersToString() override;

protected:
    struct TSizeKey {
        const char* Parameter;  // in the core's parameter string
        const char* Generation; // in the generation string
    };
    explicit TKorvoCore_SizedMemory(std::vector<TSizeKey> Keys);
    void Import(const QString& Parameters) override;

private:
    std::vector<TSizeKey> FKeys;
    std::vector<int32_t> FSizes;
};

class TKorvoCore_SinglePortMemory : public TKorvoCore_SizedMemory {
public:
    TKorvoCore_SinglePortMemory();
};

class TKorvoCore_DualPortMemory : public TKorvoCore_SizedMemory {
public:
    TKorvoCore_DualPortMemory();
};

class TKorvoCore_ClockManager : public TKorvoCore {
public:
    bool MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) override;
    bool SupportsParameter(const QString& Name) override;
    QString GetParameterValue(const QString& Name) override;
    QString Export_ToParameterString() override;
    QString Export_CoreGenParametersToString() override;

protected:
    void Import(const QString& Parameters) override;

private:
    int32_t FClockCount = 0;
    QString FInputFrequency = QStringLiteral("50");
    QString FOperations[4] = {QStringLiteral(">>0"), QStringLiteral(">>0"), QStringLiteral(">>0"),
                              QStringLiteral(">>0")};
};

class TKorvoCore_Processor : public TKorvoCore {
public:
    QString GetHexFilePath() override { return GetHexFilename(); }
    QString GetHexFilename() override;
    TFlowState GetHexFileState() override;
    void UpdateHexFileState() override;
    void DownloadProgramMemory(const InterfacePtr<IKorvoDevice>& Device) override;

protected:
    void Import(const QString& Parameters) override;
};

class TKorvoCore_LogicAnalyser : public TInterfacedExtends<TKorvoCore, ILogicAnalyserCore> {
public:
    TKorvoCore_LogicAnalyser();
    ~TKorvoCore_LogicAnalyser() override;

    QString GetLibraryReference() override;
    bool MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) override;
    bool SupportsParameter(const QString& Name) override;
    QString GetParameterValue(const QString& Name) override;
    TKorvoCore_LogicAnalyser* GetLogicAnalyserCore() override { return this; }
    const TLogicAnalyser_Configuration& Configuration() const { return *FConfiguration; }

protected:
    void Import(const QString& Parameters) override;

private:
    // The value of a "Set%d", "Set%d_Signal%d" or "Style_Set%d_Signal%d" name; null when the
    // configuration has no such set or signal.
    QString SignalSetValue(const QString& Name) const;

    std::unique_ptr<TLogicAnalyser_Configuration> FConfiguration;
};

class TKorvoCore_CustomInstrument : public TKorvoCore {
public:
    bool MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) override;
    QString Export_ToParameterString() override;
    QString GetConfigurationParameters() const { return FConfigurationParameters; }

protected:
    void Import(const QString& Parameters) override;

private:
    QString FConfigurationParameters;
};

} // namespace gatecraft
