#include "atlasdesk/fpga/FPGAWorkspaceDocument.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The components of the compiled design, each design component once (a multi-part
// component is one sheet object).
std::vector<TPart*> DesignComponents(TProject& Project) {
    std::vector<TPart*> components;
    TSourceDocument* flat = Project.FlattenedDocument();
    if (!flat) return components;
    std::vector<IInterface*> handled;
    for (int32_t i = 0; i < flat->Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(flat->Components.GetItem(i));
        if (!component) continue;
        IInterface* object = component->SCHObjectHandle.Get();
        if (object && std::find(handled.begin(), handled.end(), object) != handled.end()) continue;
        if (object) handled.push_back(object);
        components.push_back(component);
    }
    return components;
}

void WriteComponentFields(TProjectStructureItem& Item, TPart& Component) {
    TSourceDocument* document = GetComponentOwnerDocument(&Component);
    Item.SetParameter(QStringLiteral("BaseComponentDesignator"), Component.LogicalDesignator);
    Item.SetParameter(QStringLiteral("DocumentName"), document ? document->FileName() : QString());
    Item.SetParameter(QStringLiteral("LibraryReference"), Component.SymbolReference);
    Item.SetParameter(QStringLiteral("SubProjectPath"), Component.GetSubProject());
    Item.SetParameter(QStringLiteral("Configuration"), Component.GetSubProjectConfiguration());
    Item.SetParameter(QStringLiteral("Description"), Component.Description);
    Item.SetParameter(QStringLiteral("KorvoDeviceId"), Component.GetKorvoDeviceId());
    auto* full = dynamic_cast<TFullComponent*>(&Component);
    for (int32_t n = 1; full && n <= full->SubParts.GetCount(); ++n) {
        TPart* part = full->SubPart(n - 1);
        if (!part) continue;
        Item.SetParameter(QStringLiteral("SubPartUniqueId%1").arg(n), part->GetUniqueId());
        Item.SetParameter(QStringLiteral("SubPartDocPath%1").arg(n),
                          part->OwnerDocument ? part->OwnerDocument->FileName() : QString());
    }
}

// The ASP's configuration string when its configurator says it generates hardware.
QString AspConfiguration(TPart& Component) {
    const InterfacePtr<ISch_Component> sch =
        QueryInterfacePtr<ISch_Component>(Component.SCHObjectHandle.Get());
    InterfacePtr<IConfiguratorManager> manager;
    if (!sch || GetConfiguratorManager(manager) != 0 || !manager) return QString();
    const InterfacePtr<IComponentConfigurator> configurator =
        manager->GetConfiguratorByName(QStringLiteral("WB_ASP"));
    if (!configurator) return QString();
    const QString configuration = configurator->GetSchComponentConfiguration(sch);
    TParameterList parameters;
    parameters.SetState_FromString(configuration);
    QString generate;
    parameters.GetState_ParameterAsString(QStringLiteral("Option_GenerateHardware"), generate);
    return SameText(generate, QStringLiteral("True")) ? configuration : QString();
}

} // namespace

void CollectPCBProjectFPGAComponents(TProject& Project) {
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!Project.ProjectStructure().Collecting || !manager || Project.ObjectId != eIdProjectBoardLevel)
        return;
    for (TPart* component : DesignComponents(Project)) {
        const QString id = component->GetKorvoDeviceId();
        if (!manager->GetDeviceInformation(id)) continue;
        bool processor = false;
        if (InterfacePtr<IKorvoDevice> device = manager->GetDevice(id)) {
            QByteArray action("PROC");
            processor = device->Supports(action.data());
            manager->ReleaseDevice(device);
        }
        if (TProjectStructureItem* item = Project.ProjectStructure().AddItem(
                processor ? QStringLiteral("HARD_PROCESSOR_COMPONENT") : QStringLiteral("FPGA_COMPONENT")))
            WriteComponentFields(*item, *component);
    }
}

void CollectFPGAProjectCoreItems(TProject& Project) {
    TProjectStructure& structure = Project.ProjectStructure();
    if (!structure.Collecting || Project.ObjectId != eIdProjectFPGA) return;
    QStringList coreProjects;
    if (TWorkspace* workspace = GetCurrentWorkspace())
        for (TProject* project : workspace->ProjectList())
            if (project && project->ObjectId == eIdProjectCore)
                coreProjects << QFileInfo(project->GetProjectFileName()).completeBaseName();
    const auto isCoreProject = [&coreProjects](const QString& Name) {
        return std::any_of(coreProjects.begin(), coreProjects.end(),
                           [&](const QString& Core) { return SameText(Core, Name); });
    };
    for (TPart* component : DesignComponents(Project)) {
        TProjectStructureItem* item = nullptr;
        if (component->FindParameter(QStringLiteral("KORVO_CORE"))) {
            item = structure.AddItem(QStringLiteral("KORVO_CORE_COMPONENT"));
            if (!item) continue;
            WriteComponentFields(*item, *component);
            for (int32_t i = 0; i < component->ParameterCount(); ++i)
                if (TParameter* parameter = component->Parameter(i))
                    item->AppendText(parameter->Name + u'=' + parameter->Value);
        } else if (SameText(component->SymbolReference, QStringLiteral("WB_ASP"))) {
            item = structure.AddItem(QStringLiteral("ASP_COMPONENT"));
            if (!item) continue;
            WriteComponentFields(*item, *component);
            if (const QString configuration = AspConfiguration(*component); !configuration.isEmpty())
                item->AppendText(configuration);
        } else if (GetObjectIdOfFile(component->GetSubProject()) == eIdProjectCore ||
                   isCoreProject(component->SymbolReference) ||
                   SameText(GetParameterValue(component, QStringLiteral("CORE_COMPONENT")),
                            QStringLiteral("True"))) {
            item = structure.AddItem(QStringLiteral("CORE_PROJECT_COMPONENT"));
            if (item) WriteComponentFields(*item, *component);
        }
    }
    for (int32_t i = 0; i < structure.GetCount(); ++i) {
        TProjectStructureItem* asp = structure.GetItem(i);
        if (!SameText(asp->GetKind(), QStringLiteral("ASP_COMPONENT"))) continue;
        const QString processor = asp->GetParameter(QStringLiteral("Option_ProcessorDesignator"));
        if (processor.isEmpty()) continue;
        for (int32_t k = 0; k < structure.GetCount(); ++k) {
            TProjectStructureItem* core = structure.GetItem(k);
            if (SameText(core->GetKind(), QStringLiteral("KORVO_CORE")) &&
                SameText(core->GetParameter(QStringLiteral("BaseComponentDesignator")), processor)) {
                core->SetParameter(QStringLiteral("AspComponentDesignator"),
                                   asp->GetParameter(QStringLiteral("BaseComponentDesignator")));
                break;
            }
        }
    }
}

} // namespace atlasdesk
