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

QString TOutputPageOptions::ToText() const {
    return QStringLiteral("PrintScale=%1|PrintScaleMode=%2").arg(PrintScale).arg(PrintScaleMode);
}

bool TOutputPageOptions::FromText(const QString& Text) {
    QString scale;
    QString mode;
    const bool hasScale = GetState_ParameterFromString(Text, QStringLiteral("PrintScale"), scale);
    const bool hasMode = GetState_ParameterFromString(Text, QStringLiteral("PrintScaleMode"), mode);
    bool ok = false;
    if (const double value = scale.toDouble(&ok); hasScale && ok && value > 0) PrintScale = value;
    if (const int32_t value = mode.toInt(&ok);
        hasMode && ok && (value == eScaledPrint || value == eFitDocumentOnPage))
        PrintScaleMode = value;
    return hasScale || hasMode;
}

TOutputConfiguration* TOutputGroup::Outputer(int32_t Index) const {
    return Index >= 0 && Index < OutputerCount() ? FOutputs[size_t(Index)].get() : nullptr;
}

} // namespace atlasdesk
