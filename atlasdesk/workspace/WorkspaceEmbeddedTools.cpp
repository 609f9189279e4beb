// The workspace adapter's embedded-project tools, answered from the embedded projects'
// memory configurations and toolchain tables.
#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "atlasdesk/embedded/MemoryArchitectureUpdater.h"
#include "atlasdesk/embedded/ProcessorAutoConfigurator.h"
#include "atlasdesk/embedded/ProcessorMemoryEditor.h"
#include "atlasdesk/workspace/WorkspaceInterface.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

// The qualified call reaches the free function; the bare name would find this method again. The
// unnamed flag is ignored. The queried interface is a temporary that lives until the call returns,
// so the raw pointer stays valid for the whole dialog.
bool TWorkspaceAdapter::RunProcessorMemoryEditor(const InterfacePtr<IInterface>& Component, bool) {
    // The memory dialog first; it leads on to the peripherals and the project's memories.
    return atlasdesk::RunProcessorMemoryEditor(QueryInterfacePtr<ISch_Component>(Component.Get()).Get(),
                                               eRecordKind_KorvoCore);
}

void TWorkspaceAdapter::ConfigureSectionsReservedAreas(const InterfacePtr<IInterface>& Component) {
    // The sections belong to an embedded project, so any other object gets the warning and no
    // message is sent.
    if (!QueryInterfacePtr<IEmbeddedProject>(Component.Get())) {
        ShowWarning(QStringLiteral("Unable to configure ") + QStringLiteral("Sections/Reserved Areas") +
                    QStringLiteral(" here. Configure this option in the Embedded Project"));
        return;
    }
    // The request reads "ObjectKind=Project|Action=SectionsReservedAreas": the object itself is
    // not named in it, having served for the check above.
    const QString text =
        QStringLiteral("ObjectKind=Project|Action=") + QStringLiteral("SectionsReservedAreas");
    TParameterList parameters;
    parameters.SetState_FromString(text);
    // The length passed is one more than the text's: 47 characters give 48.
    SendProcessMessage(QStringLiteral("Atlasdesk:DocumentOptions"), parameters, int32_t(text.size()) + 1,
                       nullptr);
}

InterfacePtr<IEmbeddedMemories> TWorkspaceAdapter::CreateEmbeddedMemories(uint8_t OwnerCode) {
    return NewEmbeddedMemories(OwnerCode);
}

// An object that is not a project reaches the helper as a null project.
bool TWorkspaceAdapter::HasMemoryConfiguration(const InterfacePtr<IInterface>& AObject) {
    return HasStoredMemoryConfiguration(QueryInterfacePtr<IProject>(AObject.Get()));
}

void TWorkspaceAdapter::ClearMemoryConfiguration(const InterfacePtr<IInterface>& AObject) {
    ClearStoredMemoryConfiguration(QueryInterfacePtr<IProject>(AObject.Get()));
}

QString TWorkspaceAdapter::GetToolchainName(const InterfacePtr<IInterface>& AObject) {
    QString name;
    // The project is asked first, and a processor is tried when the object is no embedded project.
    // A project with an empty toolchain therefore goes straight to the fallback name, even if the
    // object could answer as a processor too.
    if (const InterfacePtr<IEmbeddedProject> project = QueryInterfacePtr<IEmbeddedProject>(AObject.Get()))
        name = project->DM_GetToolchain();
    else if (const InterfacePtr<IDeviceProcessorInformation> processor =
                 QueryInterfacePtr<IDeviceProcessorInformation>(AObject.Get()))
        name = processor->GetDeviceProcessorToolChainString();
    return name.isEmpty() ? QStringLiteral("Borvale UNKNOWN") : name;
}

QString TWorkspaceAdapter::GetToolchainNameForCore(const QString& CoreName) {
    return GetToolchainOfProcessor(CoreName);
}

bool TWorkspaceAdapter::IsToolchainCore(const QString& CoreName) {
    return IsToolchainProcessor(CoreName);
}

// Here too the namespace is spelled out, or the method would be found in place of the free
// function. A wrong kind of object arrives there as null.
void TWorkspaceAdapter::UpdateMemoryArchitecture(const InterfacePtr<IInterface>& AObject) {
    atlasdesk::UpdateMemoryArchitecture(QueryInterfacePtr<ISch_Component>(AObject.Get()).Get());
}

void TWorkspaceAdapter::AutoConfigureProcessor(const InterfacePtr<IInterface>& AObject) {
    atlasdesk::AutoConfigureProcessor(QueryInterfacePtr<ISch_Component>(AObject.Get()).Get());
}

} // namespace atlasdesk
