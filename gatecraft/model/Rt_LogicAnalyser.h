// The configuration of a logic-analyser instrument core: capture width, memory size,
// external address width and the signal sets, read from the core's nested
// "ConfigurationParameters" text.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

namespace gatecraft {

struct TLogicAnalyser_SignalData {
    QString Name;
    QString Style;
};

class TLogicAnalyser_SignalSet {
public:
    explicit TLogicAnalyser_SignalSet(const QString& AName = QStringLiteral("SignalSet"))
        : FName(AName) {}

    QString Name() const { return FName; }
    void AddSignal(const QString& AName, const QString& AStyle);
    int32_t SignalCount() const { return static_cast<int32_t>(FSignals.size()); }
    const TLogicAnalyser_SignalData& Signal(int32_t AIndex) const { return FSignals.at(AIndex); }

private:
    QString FName;
    std::vector<TLogicAnalyser_SignalData> FSignals;
};

class TLogicAnalyser_SignalSetList {
public:
    // An empty name gives "Signal Set <n>", n the number of sets before it.
    TLogicAnalyser_SignalSet& AddSet(const QString& AName);
    void Clear() { FSets.clear(); }
    int32_t Count() const { return static_cast<int32_t>(FSets.size()); }
    TLogicAnalyser_SignalSet& Set(int32_t AIndex) const { return *FSets.at(AIndex); }

private:
    std::vector<std::unique_ptr<TLogicAnalyser_SignalSet>> FSets;
};

// Capture widths 8, 16, 32, 64 and memory sizes "1K", "2K", "4K", "ExternalMemory" by index.
int32_t LogicAnalyserCaptureWidth(int32_t AIndex);
QString LogicAnalyserCaptureWidthText(int32_t AIndex);
QString LogicAnalyserMemorySizeText(int32_t AIndex);
// The index of a width (only the four are accepted) or a memory text (without regard to
// case); -1 otherwise.
int32_t LogicAnalyserCaptureWidthIndex(int32_t AWidth);
int32_t LogicAnalyserMemorySizeIndex(const QString& AText);

class TLogicAnalyser_Configuration {
public:
    virtual ~TLogicAnalyser_Configuration() = default;

    // The core writes "=" as "[", drops "]" and writes "|" as "{}" inside its
    // "ConfigurationParameters" value; this gives the parameter string back.
    virtual QString DecodeConfigurationText(const QString& AText) const;
    // Reads the values the text gives; values that are not valid leave what was there.
    void LoadFromParameterText(const QString& AText);
    // Width 8, 1K of memory, address width 10 and one empty set.
    void ResetConfiguration();

    uint8_t CaptureWidthIndex() const { return FCaptureWidth; }
    uint8_t MemorySizeIndex() const { return FMemorySize; }
    int32_t ExtAddrWidth() const { return FExtAddrWidth; }
    TLogicAnalyser_SignalSetList& SignalSets() { return FSignalSets; }
    const TLogicAnalyser_SignalSetList& SignalSets() const { return FSignalSets; }

private:
    uint8_t FCaptureWidth = 0;
    uint8_t FMemorySize = 0;
    int32_t FExtAddrWidth = 10;
    TLogicAnalyser_SignalSetList FSignalSets;
};

} // namespace gatecraft
