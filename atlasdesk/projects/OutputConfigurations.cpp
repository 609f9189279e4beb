#include "atlasdesk/projects/OutputConfigurations.h"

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

TOutputConfiguration* TOutputGroup::Outputer(int32_t Index) const {
    return Index >= 0 && Index < OutputerCount() ? FOutputs[size_t(Index)].get() : nullptr;
}

} // namespace atlasdesk
