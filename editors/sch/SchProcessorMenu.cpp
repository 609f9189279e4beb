#include "editors/sch/SchProcessorMenu.h"

#include <QMenu>

#include "platform/Exception.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch_editor {

InterfacePtr<IWorkspaceEmbeddedTools> WorkspaceEmbeddedTools() {
    InterfacePtr<IWorkspaceEmbeddedTools> tools;
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) Supports(workspace, tools);
    return tools;
}

bool AddProcessorEntries(QMenu& Menu, ISch_Component& Component, IWorkspaceEmbeddedTools& Tools) {
    const InterfacePtr<ISch_Component> component(&Component);
    QString device;
    try {
        device = GetDeviceNameForProcessor(&Component);
    } catch (const Exception&) {
        // Without the configurators the component's design item names its device.
        device = Component.GetState_DesignItemId();
    }
    if (!Tools.IsToolchainCore(device)) return false;
    const InterfacePtr<IWorkspaceEmbeddedTools> tools(&Tools);
    Menu.addSeparator();
    Menu.addAction(QStringLiteral("Configure Processor &Memory..."),
                   [tools, component] { tools->RunProcessorMemoryEditor(component, true); });
    Menu.addAction(QStringLiteral("&Auto-Configure Processor Memory"),
                   [tools, component] { tools->AutoConfigureProcessor(component); });
    Menu.addAction(QStringLiteral("&Update Memory Architecture"),
                   [tools, component] { tools->UpdateMemoryArchitecture(component); });
    return true;
}

} // namespace sch_editor
