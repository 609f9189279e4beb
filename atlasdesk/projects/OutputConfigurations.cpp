#include "atlasdesk/projects/OutputConfigurations.h"

#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

constexpr int32_t cOutputConfigurationKind = 83;

bool SameName(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

} // namespace

TOutputConfiguration::TOutputConfiguration(TOutputGroup* AGroup, const QString& AName,
                                           const QString& AGeneratorName)
    : TConnective(AGroup ? AGroup->OwnerDocument : nullptr)
    , Group(AGroup)
    , Name(AName)
    , FGeneratorName(AGeneratorName) {
    ObjectId = cOutputConfigurationKind;
}

std::unique_ptr<TOutputConfiguration> CreateOutputConfiguration(TOutputGroup* Group, const QString& Name,
                                                                const QString& ModuleName,
                                                                const QString& DefinitionName) {
    // The module decides first: a module named "PCB Print" always gives the PCB kind.
    if (SameName(ModuleName, "PCB Print"))
        return std::make_unique<TOutputConfig_PCBPrint>(Group, Name, ModuleName);
    if (SameName(DefinitionName, "Schematic Print"))
        return std::make_unique<TOutputConfig_SCHPrint>(Group, Name, ModuleName);
    return std::make_unique<TOutputConfiguration>(Group, Name, ModuleName);
}

TOutputGroup::TOutputGroup(TProject* AProject)
    : TConnective(nullptr)
    , Project(AProject) {}

TOutputGroup::~TOutputGroup() = default;

TOutputConfiguration* TOutputGroup::AddOutputConfiguration(std::unique_ptr<TOutputConfiguration> Output) {
    Output->Group = this;
    FOutputs.push_back(std::move(Output));
    return FOutputs.back().get();
}

TOutputConfiguration* TOutputGroup::AddOutputConfiguration(const QString& Name,
                                                           const TPredefinedOutput& Output) {
    TOutputConfiguration* added =
        AddOutputConfiguration(CreateOutputConfiguration(this, Name, Output.GeneratorName, Output.Name));
    added->PredefinedOutput = &Output;
    return added;
}

namespace {

struct TPageInteger {
    const char* Key;
    int32_t TOutputPageOptions::*Field;
};
constexpr TPageInteger cPageIntegers[] = {
    {"PrintKind", &TOutputPageOptions::PrintKind},     {"BorderSize", &TOutputPageOptions::BorderSize},
    {"LeftOffset", &TOutputPageOptions::LeftOffset},   {"BottomOffset", &TOutputPageOptions::BottomOffset},
    {"Orientation", &TOutputPageOptions::Orientation}, {"PaperLength", &TOutputPageOptions::PaperLength},
    {"PaperWidth", &TOutputPageOptions::PaperWidth},   {"Scale", &TOutputPageOptions::Scale},
    {"PaperSource", &TOutputPageOptions::PaperSource}, {"PrintQuality", &TOutputPageOptions::PrintQuality},
    {"MediaType", &TOutputPageOptions::MediaType},     {"DitherType", &TOutputPageOptions::DitherType},
};
struct TPageReal {
    const char* Key;
    double TOutputPageOptions::*Field;
};
constexpr TPageReal cPageReals[] = {
    {"PrintScale", &TOutputPageOptions::PrintScale},
    {"XCorrection", &TOutputPageOptions::XCorrection},
    {"YCorrection", &TOutputPageOptions::YCorrection},
};
struct TPageBool {
    const char* Key;
    bool TOutputPageOptions::*Field;
};
constexpr TPageBool cPageBools[] = {
    {"CenterHorizontal", &TOutputPageOptions::CenterHorizontal},
    {"CenterVertical", &TOutputPageOptions::CenterVertical},
};
struct TPrinterInteger {
    const char* Key;
    int32_t TPrinterOptions::*Field;
};
constexpr TPrinterInteger cPrinterIntegers[] = {
    {"Copies", &TPrinterOptions::Copies},
    {"Duplex", &TPrinterOptions::Duplex},
    {"TrueTypeOptions", &TPrinterOptions::TrueTypeOptions},
    {"Collate", &TPrinterOptions::Collate},
    {"PrintWhat", &TPrinterOptions::PrintWhat},
};

QString Pair(const char* Key, const QString& Value) {
    return u'|' + QLatin1String(Key) + u'=' + Value;
}

// The integer of the pair when it is there and a number.
bool ReadInteger(const QString& Text, const char* Key, int32_t& Value) {
    QString text;
    if (!GetState_ParameterFromString(Text, QLatin1String(Key), text)) return false;
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok);
    if (ok) Value = value;
    return ok;
}

} // namespace

QString TOutputPageOptions::ToText() const {
    QString text = QStringLiteral("Record=PageOptions");
    for (const TPageBool& b : cPageBools)
        text += Pair(b.Key, this->*b.Field ? QStringLiteral("True") : QStringLiteral("False"));
    for (const TPageReal& r : cPageReals)
        text += Pair(r.Key, QString::number(this->*r.Field, 'f', 2));
    for (const TPageInteger& i : cPageIntegers)
        text += Pair(i.Key, QString::number(this->*i.Field));
    text += Pair("PaperKind", PaperKind);
    text += Pair("PrintScaleMode", QString::number(PrintScaleMode));
    return text;
}

bool TOutputPageOptions::FromText(const QString& Text) {
    bool any = false;
    QString value;
    for (const TPageBool& b : cPageBools)
        if (GetState_ParameterFromString(Text, QLatin1String(b.Key), value)) {
            this->*b.Field = value.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            any = true;
        }
    for (const TPageReal& r : cPageReals)
        if (GetState_ParameterFromString(Text, QLatin1String(r.Key), value)) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            // A scale must be positive; a correction of nothing would draw nothing.
            if (ok && number > 0) {
                this->*r.Field = number;
                any = true;
            }
        }
    for (const TPageInteger& i : cPageIntegers)
        any |= ReadInteger(Text, i.Key, this->*i.Field);
    if (GetState_ParameterFromString(Text, QStringLiteral("PaperKind"), value)) {
        PaperKind = value;
        any = true;
    }
    int32_t mode = PrintScaleMode;
    if (ReadInteger(Text, "PrintScaleMode", mode) && (mode == eScaledPrint || mode == eFitDocumentOnPage)) {
        PrintScaleMode = mode;
        any = true;
    }
    return any;
}

QString TPrinterOptions::ToText() const {
    QString text = QStringLiteral("Record=PrinterOptions");
    for (const TPrinterInteger& i : cPrinterIntegers)
        text += Pair(i.Key, QString::number(this->*i.Field));
    return text;
}

void TPrinterOptions::FromText(const QString& Text) {
    for (const TPrinterInteger& i : cPrinterIntegers)
        ReadInteger(Text, i.Key, this->*i.Field);
}

TOutputConfiguration* TOutputGroup::Outputer(int32_t Index) const {
    return Index >= 0 && Index < OutputerCount() ? FOutputs[size_t(Index)].get() : nullptr;
}

} // namespace atlasdesk
