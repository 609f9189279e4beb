/*
 * Tells by its device name whether a component is a processor, then appends three menu actions
 * whose work runs only when one is picked, with a std::exception from it shown in an error box.
 */
#include "editors/sch/SchProcessorMenu.h"

#include <functional>

#include <QMenu>

#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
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
    // Counted pointers, here and for the tools below, because the actions run after this call
    // returns, when a plain reference could dangle.
    const InterfacePtr<ISch_Component> component(&Component);
    QString device;
    try {
        device = GetDeviceNameForProcessor(&Component);
    } catch (const Exception&) {
        // Without the configurators the component's design item names its device.
        device = Component.GetState_DesignItemId();
    }
    // Tested before the menu is touched, so a refused component leaves no stray separator.
    if (!Tools.IsToolchainCore(device)) return false;
    const InterfacePtr<IWorkspaceEmbeddedTools> tools(&Tools);
    // A failure of the tools is the user's to read, never an exception through the menu.
    const auto add = [&Menu](const QString& Caption, std::function<void()> Run) {
        // Caption and Run are captured by copy: both are gone once add returns, long before the
        // action triggers.
        Menu.addAction(Caption, [Caption, Run] {
            try {
                Run();
            } catch (const std::exception& e) {
                // Drops the shortcut mark and the dots: "Configure Processor &Memory..." reads
                // "Configure Processor Memory failed: " and then the exception's text.
                ShowError(QString(Caption).remove(u'&').remove(QStringLiteral("...")) +
                              QStringLiteral(" failed: ") + QString::fromUtf8(e.what()),
                          QStringLiteral("Error"));
            }
        });
    };
    Menu.addSeparator();
    add(QStringLiteral("Configure Processor &Memory..."),
        [tools, component] { tools->RunProcessorMemoryEditor(component, true); });
    add(QStringLiteral("&Auto-Configure Processor Memory"),
        [tools, component] { tools->AutoConfigureProcessor(component); });
    add(QStringLiteral("&Update Memory Architecture"),
        [tools, component] { tools->UpdateMemoryArchitecture(component); });
    return true;
}

} // namespace sch_editor
