/*
 * Fills the options of one symbol with defaults that follow the current document's unit system,
 * then with overrides from a parameter text. Construction sets just the three lengths through
 * SetDefaults; the other fields start from their initializers. LoadFromParameters changes the
 * options its text names, but replaces the symbol parameter list outright. The two functions at
 * the end store a length in an ini file as a pair of integers and put it together again.
 */
#include "atlasdesk/netlist/SymbolOptions.h"

#include <algorithm>

#include "platform/Exception.h"
#include "platform/IniFiles.h"
#include "rtl/schematic/Rt_SchematicCoords.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

constexpr int32_t cFraction = 100000;
constexpr qsizetype cShortText = 255;

} // namespace

TSymbolOptions::TSymbolOptions() {
    SetDefaults();
}

void TSymbolOptions::SetDefaults() {
    const bool metric = sch::GetCurrentDocumentUnitSystem() == sch::eMetric;
    // Both columns are round in their own unit: 2952756 / 10000 is 295.2756 mil, or 7.5 mm,
    // against 100 mil. The body is 50 by 25 mm against 2000 by 1000 mil.
    PinLength = metric ? 2952756 : 1000000;
    SymbolWidth = metric ? 19685039 : 20000000;
    SymbolHeight = metric ? 9842520 : 10000000;
}

void TSymbolOptions::AddParameter(const QString& Name, const QString& Value, const QString& TypeName) {
    Parameters.push_back({Name, Value, TypeName});
}

const TSymbolParameter& TSymbolOptions::GetParameter(int32_t Index) const {
    if (Index < 0 || Index >= ParameterCount())
        throw EListError(QStringLiteral("Symbol parameter index out of bounds (%1)").arg(Index));
    return Parameters[size_t(Index)];
}

void TSymbolOptions::LoadFromParameters(const QString& Text) {
    TParameterList list;
    list.SetState_FromString(Text);
    QString value;
    const auto flag = [&](const char* Name, bool& Field) {
        list.GetState_ParameterAsBoolean(QLatin1String(Name), Field);
    };
    const auto number = [&](const char* Name, auto& Field) {
        if (!list.GetState_ParameterAsString(QLatin1String(Name), value)) return;
        bool ok = false;
        // A text such as "12x" fails to parse and leaves the field alone. The cast lets one lambda
        // serve int32_t and TColor fields.
        const int32_t n = value.toInt(&ok);
        if (ok) Field = std::remove_reference_t<decltype(Field)>(n);
    };
    const auto text = [&](const QString& Name, QString& Field) {
        if (list.GetState_ParameterAsString(Name, value)) Field = value.left(cShortText);
    };
    flag("AutoWidth", AutoWidth);
    flag("AutoHeight", AutoHeight);
    flag("CoreGraphics", CoreGraphics);
    flag("UseColor", UseColor);
    flag("UseExistingLibrary", UseExistingLibrary);
    flag("ReverseIO", ReverseIO);
    number("LabelOffset", LabelOffset);
    number("LabelColor", LabelColor);
    number("SymbolWidth", SymbolWidth);
    number("SymbolHeight", SymbolHeight);
    number("PinLength", PinLength);
    number("InnerRectColor", InnerRectColor);
    number("OuterRectColor", OuterRectColor);
    for (const auto& [name, field] :
         {std::pair{"Entity", &Entity}, std::pair{"ComponentName", &ComponentName},
          std::pair{"LibraryPath", &LibraryPath}, std::pair{"Label", &Label},
          std::pair{"Description", &Description}, std::pair{"SortKind", &SortKind}})
        text(QLatin1String(name), *field);

    ClearParameters();
    // With names 1, 2 and 4 present, two parameters are read. A missing value or type leaves that
    // text empty.
    for (int i = 1;; ++i) {
        const QString n = QString::number(i);
        if (!list.GetState_ParameterByName(QStringLiteral("SymbolParameterName") + n)) break;
        TSymbolParameter parameter;
        text(QStringLiteral("SymbolParameterName") + n, parameter.Name);
        text(QStringLiteral("SymbolParameterValue") + n, parameter.Value);
        text(QStringLiteral("SymbolParameterType") + n, parameter.TypeName);
        Parameters.push_back(std::move(parameter));
    }
}

void WriteCoordinate(TCustomIniFile& Ini, const QString& Section, const QString& Key, int32_t Value) {
    // 2952756 is stored as 29 and 52756, -250000 as -2 and -50000.
    const int32_t whole = Value / cFraction;
    Ini.WriteInteger(Section, Key, whole);
    Ini.WriteInteger(Section, Key + QStringLiteral("_Frac"), Value - whole * cFraction);
}

int32_t ReadCoordinate(const TCustomIniFile& Ini, const QString& Section, const QString& Key,
                       int32_t Default) {
    const int32_t whole = Default / cFraction;
    // Each half falls back on its own half of Default. The sum needs 64 bits: a stored whole part
    // of 30000 already passes the int32_t range.
    const int64_t value =
        int64_t(Ini.ReadInteger(Section, Key, whole)) * cFraction +
        Ini.ReadInteger(Section, Key + QStringLiteral("_Frac"), Default - whole * cFraction);
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace atlasdesk
