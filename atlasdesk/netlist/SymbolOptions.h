// The options of one symbol generation: what the body looks like, which document and
// entity give the pins, where the component goes, and the hidden parameters it carries.
// Lengths are in schematic units (10000 to a mil).
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Color.h"

class TCustomIniFile;

namespace atlasdesk {

struct TSymbolParameter {
    QString Name;
    QString Value;
    QString TypeName;
    bool operator==(const TSymbolParameter&) const = default;
};

struct TSymbolOptions {
    // With the defaults of the current document's unit system.
    TSymbolOptions();
    void SetDefaults();

    void AddParameter(const QString& Name, const QString& Value, const QString& TypeName);
    int32_t ParameterCount() const { return int32_t(Parameters.size()); }
    // An index outside 0..ParameterCount()-1 raises EListError.
    const TSymbolParameter& GetParameter(int32_t Index) const;
    void ClearParameters() { Parameters.clear(); }

    // Reads the options and the numbered symbol parameters of a "Name=Value|..." text:
    // Booleans are true only for "True", numbers that do not parse and absent names leave
    // an option as it was, texts are cut to 255 characters, and the parameters are
    // replaced by SymbolParameterName1.. up to the first gap. DocumentPath is never read.
    void LoadFromParameters(const QString& Text);

    std::vector<TSymbolParameter> Parameters;
    QString DocumentPath;
    QString Entity;
    bool AutoWidth = true;
    bool AutoHeight = true;
    bool CoreGraphics = false;
    bool UseColor = false;
    bool UseExistingLibrary = true;
    bool ReverseIO = false;
    int32_t LabelOffset = 0;
    TColor LabelColor = 0;
    int32_t PinLength = 0;
    int32_t SymbolWidth = 0;
    int32_t SymbolHeight = 0;
    TColor InnerRectColor = 0;
    TColor OuterRectColor = 0;
    QString ComponentName;
    QString Label;
    QString Description;
    QString LibraryPath;
    QString SortKind = QStringLiteral("InputOutput");
    bool operator==(const TSymbolOptions&) const = default;
};

// A length kept as two integers: its whole part (value / 100000, toward zero) under Key
// and the rest, with the value's sign, under Key + "_Frac".
void WriteCoordinate(TCustomIniFile& Ini, const QString& Section, const QString& Key, int32_t Value);
int32_t ReadCoordinate(const TCustomIniFile& Ini, const QString& Section, const QString& Key,
                       int32_t Default);

} // namespace atlasdesk
