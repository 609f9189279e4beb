#include "atlasdesk/projects/ProjectAnnotation.h"

#include <charconv>

#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/TextCompare.h"
#include "platform/IniFiles.h"

namespace atlasdesk {

namespace {

const QString cAnnotate = QStringLiteral("Annotate");

// Without QString::number, whose locale machinery costs more than the rest: the numbered
// keys are asked for every project read.
QString Key(const char* Family, int32_t N) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof(digits), N).ptr;
    const QLatin1String family(Family);
    QString key;
    key.reserve(family.size() + (end - digits));
    key += family;
    key += QLatin1String(digits, end);
    return key;
}

uint8_t ScopeOfName(const QString& Name) {
    for (uint8_t scope = eAnnotateAll; scope <= eAnnotateOnlySelected; ++scope)
        if (SameText(Name, AnnotationScopeName(scope))) return scope;
    return eAnnotateAll;
}

} // namespace

TAnnotateOptions::TAnnotateOptions() {
    Reset();
}

void TAnnotateOptions::AddMatchParameter(const QString& Name, bool Strict) {
    FMatchParameters.push_back({Name, Strict});
}

bool TAnnotateOptions::GetMatchParameter(int32_t Index, QString& Name, bool& Strict) const {
    if (Index < 0 || Index >= MatchParameterCount()) {
        Name.clear();
        Strict = true;
        return false;
    }
    Name = FMatchParameters[size_t(Index)].Name;
    Strict = FMatchParameters[size_t(Index)].Strict;
    return true;
}

TPhysicalAnnotateOption* TAnnotateOptions::FindSheetOption(const QString& UniqueIDPath,
                                                           const QString& DocumentName) const {
    for (const auto& option : FSheetOptions)
        if (SameText(option->UniqueIDPath, UniqueIDPath) && SameText(option->DocumentName, DocumentName))
            return option.get();
    return nullptr;
}

TPhysicalAnnotateOption* TAnnotateOptions::GetOrAddSheetOption(const QString& UniqueIDPath,
                                                               const QString& DocumentName,
                                                               const QString& Suffix, int32_t IndexStartValue,
                                                               bool IndexEnabled, int32_t Order,
                                                               uint8_t SelectionScope, bool IsEnabled) {
    if (TPhysicalAnnotateOption* found = FindSheetOption(UniqueIDPath, DocumentName)) return found;
    auto option = std::make_unique<TPhysicalAnnotateOption>();
    option->UniqueIDPath = UniqueIDPath;
    option->DocumentName = DocumentName;
    option->Suffix = Suffix;
    option->IndexStartValue = IndexStartValue;
    option->IndexEnabled = IndexEnabled;
    option->Order = Order;
    option->SelectionScope = SelectionScope;
    option->IsEnabled = IsEnabled;
    FSheetOptions.push_back(std::move(option));
    return FSheetOptions.back().get();
}

TPhysicalAnnotateOption* TAnnotateOptions::GetSheetOption(int32_t Index) const {
    return Index >= 0 && Index < SheetOptionCount() ? FSheetOptions[size_t(Index)].get() : nullptr;
}

void TAnnotateOptions::Assign(TAnnotateOptions& Target) const {
    if (&Target == this) return;
    Target.SortOrder = SortOrder;
    Target.CompleteExistingPackages = CompleteExistingPackages;
    for (const TMatchParameter& parameter : FMatchParameters)
        Target.AddMatchParameter(parameter.Name, parameter.Strict);
    Target.PhysicalNamingFormat = PhysicalNamingFormat;
    Target.GlobalIndexSortOrder = GlobalIndexSortOrder;
    Target.ClearSheetOptions();
    for (const auto& o : FSheetOptions)
        Target.GetOrAddSheetOption(o->UniqueIDPath, o->DocumentName, o->Suffix, o->IndexStartValue,
                                   o->IndexEnabled, o->Order, o->SelectionScope, o->IsEnabled);
}

void TAnnotateOptions::Reset() {
    SortOrder = 3;
    CompleteExistingPackages = 0;
    PhysicalNamingFormat = QStringLiteral("$Component_$RoomName");
    GlobalIndexSortOrder = 3;
    FMatchParameters = {{QStringLiteral("Comment"), true}, {QStringLiteral("Library Reference"), true}};
    FSheetOptions.clear();
}

const QString& TAnnotateOptions::Section() {
    return cAnnotate;
}

void TAnnotateOptions::LoadFromIni(const TCustomIniFile& Ini) {
    // Most project files have no annotation keys: without them every read would answer its
    // default, and none is made.
    const bool stored = Ini.SectionExists(cAnnotate);
    if (stored) SortOrder = uint8_t(Ini.ReadInteger(cAnnotate, QStringLiteral("SortOrder"), SortOrder));
    FMatchParameters.clear();
    for (int32_t n = 1; stored; ++n) {
        const QString name = Ini.ReadString(cAnnotate, Key("MatchParameter", n), QString());
        if (name.isEmpty()) break;
        AddMatchParameter(name, Ini.ReadBool(cAnnotate, Key("MatchStrictly", n), true));
    }
    if (FMatchParameters.empty()) {
        AddMatchParameter(QStringLiteral("Comment"), true);
        AddMatchParameter(QStringLiteral("Library Reference"), true);
    }
    if (stored) {
        PhysicalNamingFormat =
            Ini.ReadString(cAnnotate, QStringLiteral("PhysicalNamingFormat"), PhysicalNamingFormat);
        GlobalIndexSortOrder =
            uint8_t(Ini.ReadInteger(cAnnotate, QStringLiteral("GlobalIndexSortOrder"), GlobalIndexSortOrder));
    }
    FSheetOptions.clear();
    for (int32_t n = 0; stored; ++n) {
        const QString path = Ini.ReadString(cAnnotate, Key("UniqueIDPath", n), QString());
        const QString document = Ini.ReadString(cAnnotate, Key("DocumentName", n), QString());
        if (path.isEmpty() && document.isEmpty()) break;
        GetOrAddSheetOption(path, document, Ini.ReadString(cAnnotate, Key("Suffix", n), QString()),
                            Ini.ReadInteger(cAnnotate, Key("IndexStartValue", n), 1),
                            Ini.ReadBool(cAnnotate, Key("IndexEnabled", n), false),
                            Ini.ReadInteger(cAnnotate, Key("Order", n), -1),
                            ScopeOfName(Ini.ReadString(cAnnotate, Key("SelectionScope", n), QString())),
                            Ini.ReadBool(cAnnotate, Key("IsEnabled", n), true));
    }
}

void TAnnotateOptions::SaveToIni(TCustomIniFile& Ini) const {
    Ini.EraseSection(cAnnotate);
    Ini.WriteInteger(cAnnotate, QStringLiteral("SortOrder"), SortOrder);
    for (size_t i = 0; i < FMatchParameters.size(); ++i) {
        Ini.WriteString(cAnnotate, Key("MatchParameter", int32_t(i) + 1), FMatchParameters[i].Name);
        Ini.WriteBool(cAnnotate, Key("MatchStrictly", int32_t(i) + 1), FMatchParameters[i].Strict);
    }
    Ini.WriteString(cAnnotate, QStringLiteral("PhysicalNamingFormat"), PhysicalNamingFormat);
    Ini.WriteInteger(cAnnotate, QStringLiteral("GlobalIndexSortOrder"), GlobalIndexSortOrder);
    for (size_t i = 0; i < FSheetOptions.size(); ++i) {
        const TPhysicalAnnotateOption& o = *FSheetOptions[i];
        const int32_t n = int32_t(i);
        Ini.WriteString(cAnnotate, Key("UniqueIDPath", n), o.UniqueIDPath);
        Ini.WriteString(cAnnotate, Key("DocumentName", n), o.DocumentName);
        Ini.WriteBool(cAnnotate, Key("IsEnabled", n), o.IsEnabled);
        Ini.WriteString(cAnnotate, Key("SelectionScope", n), AnnotationScopeName(o.SelectionScope));
        Ini.WriteInteger(cAnnotate, Key("Order", n), o.Order);
        Ini.WriteBool(cAnnotate, Key("IndexEnabled", n), o.IndexEnabled);
        Ini.WriteInteger(cAnnotate, Key("IndexStartValue", n), o.IndexStartValue);
        Ini.WriteString(cAnnotate, Key("Suffix", n), o.Suffix);
    }
}

bool TAnnotateOptions::operator==(const TAnnotateOptions& Other) const {
    if (SortOrder != Other.SortOrder || PhysicalNamingFormat != Other.PhysicalNamingFormat ||
        GlobalIndexSortOrder != Other.GlobalIndexSortOrder || FMatchParameters != Other.FMatchParameters ||
        FSheetOptions.size() != Other.FSheetOptions.size())
        return false;
    for (size_t i = 0; i < FSheetOptions.size(); ++i)
        if (!(*FSheetOptions[i] == *Other.FSheetOptions[i])) return false;
    return true;
}

} // namespace atlasdesk
