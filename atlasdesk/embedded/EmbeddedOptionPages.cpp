/*
 * Puts an embedded project's processor memories on an options page and registers that page along
 * with the section and locate pages. The frame hosts the memory form and hands loading, saving,
 * defaults and validation to it; the form moves memory lists between its layers, the project and
 * the processor's defaults. Memories can also come from an FPGA project that holds the embedded
 * project, and a device change reaches the form through an option listener. SaveOptions writes the
 * form's lists back to the project.
 */
#include "atlasdesk/embedded/EmbeddedOptionPages.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/embedded/EmbeddedSectionPages.h"
#include "atlasdesk/embedded/EmbeddedServices.h"
#include "atlasdesk/embedded/ProcessorAutoImport.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/preferences/ProjectOptionsPages.h"
#include "atlasdesk/projects/EmbeddedProject.h"
#include "atlasdesk/projects/FPGAProject.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

// Wraps the callback in a listener adapter and gives it to the project. Frame is handed to the
// adapter together with the callback, which usually captures that same object.
void RegisterOptionListener(TEmbeddedProject& Project, QObject* Frame,
                            std::function<void(const QString&)> Forward) {
    Project.AddOptionListener(InterfacePtr<IKitwardenOptionListener>(
        new TKitwardenOptionListenerAdapter(Frame, std::move(Forward))));
}

// ---------------------------------------------------------------- embedded-project form

TProcessorMemoryForm_EmbeddedProject::TProcessorMemoryForm_EmbeddedProject(TEmbeddedProject& Project,
                                                                           uint8_t Kind, QWidget* Owner)
    : TProcessorMemoryForm(Owner, {mlPhysical, mlLogical}, {mlArchitectural, mlPhysical, mlLogical}, Kind)
    , FProject(Project)
    , FProjectIntf(ModelObjectInterface<IProject>(&Project))
    , FPeripherals(NewEmbeddedMemories(eRecordKind_KorvoCore)) {
    FPeripherals->SetKind(eRecordKind_Peripheral);
}

// Peripherals are no layer of the form, so they are loaded separately after the base class has
// done its part. A failure there empties just the peripherals and leaves the layers as loaded.
void TProcessorMemoryForm_EmbeddedProject::LoadConfiguration() {
    TProcessorMemoryForm::LoadConfiguration();
    try {
        FPeripherals->LoadFromProject(FProjectIntf, true);
    } catch (const Exception&) {
        FPeripherals->Clear(); // no defaults for this processor: no peripherals
    }
}

// The architectural layer is not written: it cannot be edited here, and LoadLayer takes it from
// the processor's defaults each time.
void TProcessorMemoryForm_EmbeddedProject::SaveConfiguration() {
    TProcessorMemoryForm::SaveConfiguration();
    List(mlPhysical).SaveToProject(FProjectIntf);
    List(mlLogical).SaveToProject(FProjectIntf);
    FPeripherals->SaveToProject(FProjectIntf);
}

// First takes records already waiting for this project, and only if there are none asks an open
// FPGA project to supply them. An empty result comes with FImportFailure set, worded by whether a
// holding project was found; FImportSource names the origin for messages.
QStringList TProcessorMemoryForm_EmbeddedProject::MemoriesFromFPGADesign() {
    FImportSource = QStringLiteral("the FPGA design");
    QStringList records = TakenMemoryConfiguration(FProject);
    if (!records.isEmpty()) return records;
    const QString name = QFileInfo(FProject.GetFullPath()).fileName();
    QString holder;
    QString core;
    for (TProject* project : ProjectsInWorkspace()) {
        auto* fpga = dynamic_cast<TFPGAProject*>(project);
        if (!fpga) continue;
        core = fpga->CoreOfEmbeddedProject(FProject);
        if (core.isEmpty()) continue;
        holder = QFileInfo(fpga->GetFullPath()).fileName();
        FImportSource = QStringLiteral("the processor core ") + core + QStringLiteral(" of \"") + holder + u'"';
        // The update is what may provide records for the project, so the configuration is taken a
        // second time right after it.
        fpga->UpdateEmbeddedProjects(&FProject);
        records = TakenMemoryConfiguration(FProject);
        if (!records.isEmpty()) return records;
        // The search ends at the first FPGA project with a matching core, even if it supplied
        // nothing.
        break;
    }
    if (holder.isEmpty())
        FImportFailure = QStringLiteral("no open FPGA project has a processor core whose embedded project is \"") +
                         name + QStringLiteral("\". Open the FPGA project that holds it and compile it.");
    else
        FImportFailure = FImportSource + QStringLiteral(" lists no memory for \"") + name +
                         QStringLiteral("\": it has no \"Memory_Configuration\" parameter and no memories of its own.");
    return records;
}

bool TProcessorMemoryForm_EmbeddedProject::Import() {
    // The FPGA design's processor memories reach an embedded project through the FPGA
    // project that holds it as a sub-project; without one there is nothing to import.
    const QStringList records = MemoriesFromFPGADesign();
    // Leaves before any list is touched, so a failed import keeps the current memories.
    if (records.isEmpty()) return false;
    TEmbeddedMemories& device = List(mlPhysical);
    device.LoadFromLines(records);
    // Records may still yield no memory, in which case the device layer is derived from the
    // application layer or the defaults. Existing application memories are kept; that layer is
    // filled only when empty.
    if (device.GetCount() == 0) SetLayerDefault(mlPhysical);
    if (List(mlLogical).GetCount() == 0) SetLayerDefault(mlLogical);
    FillTabs();
    SetModified(true);
    // The map shows the buses of the processor's architecture only: memories on others are
    // kept, but the user must learn why they do not show.
    const QStringList& buses = List(mlArchitectural).GetBusTypes();
    QStringList hidden;
    QStringList hiddenBuses;
    for (const TEmbeddedMemoryPtr& memory : device.Records()) {
        const QString bus = memory->GetBusType();
        // Without any architecture bus, just memories with no bus of their own count as shown.
        // Otherwise the match ignores case: with buses "A" and "B", a memory on "a" passes and one
        // on "C" is reported.
        if (buses.isEmpty() ? bus.isEmpty() : buses.contains(bus, Qt::CaseInsensitive)) continue;
        hidden << memory->Name();
        if (!hiddenBuses.contains(bus)) hiddenBuses << bus;
    }
    if (!hidden.isEmpty())
        ShowInfo(QStringLiteral("Imported from ") + FImportSource + QStringLiteral(": ") + hidden.join(QStringLiteral(", ")) +
                 QStringLiteral(". The memory map does not show them: they lie on the bus(es) ") +
                 hiddenBuses.join(QStringLiteral(", ")) + QStringLiteral(", which the memory architecture of ") +
                 (buses.isEmpty() ? QStringLiteral("this processor does not define.")
                                  : QStringLiteral("this processor (") + buses.join(QStringLiteral(", ")) +
                                        QStringLiteral(") lacks.")));
    return true;
}

void TProcessorMemoryForm_EmbeddedProject::LoadLayer(TMemoryLayer Layer) {
    TEmbeddedMemories& list = List(Layer);
    try {
        if (Layer == mlArchitectural)
            list.LoadDefaults(FProjectIntf);
        else
            list.LoadFromProject(FProjectIntf, true);
    } catch (const Exception&) {
        list.Clear(); // a processor without defaults starts empty
    }
}

// Each of the two editable layers is derived from the other when that one has records, and from
// the processor's defaults when it is empty. The architectural layer is simply reloaded.
void TProcessorMemoryForm_EmbeddedProject::SetLayerDefault(TMemoryLayer Layer) {
    if (Layer == mlArchitectural) {
        LoadLayer(Layer);
        return;
    }
    TEmbeddedMemories& target = List(Layer);
    TEmbeddedMemories& source = List(Layer == mlPhysical ? mlLogical : mlPhysical);
    const uint8_t kind = target.GetKind();
    const bool copied = source.GetCount() > 0;
    if (!copied) {
        // The defaults are loaded under the application kind; the kind saved above is put back
        // afterwards, before ConvertToKind adapts the records.
        target.SetKind(DeviceKindToApplicationKind(kind));
        try {
            target.LoadDefaults(FProjectIntf);
        } catch (const Exception&) {
            target.Clear();
        }
    } else {
        target.Assign(source);
    }
    target.SetKind(kind);
    target.ConvertToKind();
    // Merging applies only to device memories copied from application memories, where neighbouring
    // ranges can form one block. The digit count is just the padding of the merged size text.
    if (Layer == mlPhysical && copied)
        MergeAdjacentMemories(
            target, target.GetBusTypeCount() > 0 && IsAutoConfigurableBus(target.GetBusType(0)) ? 8 : 4);
}

// Joins records of equal usage type whose ranges touch without a gap. The lower record survives
// with its name and address, and only its size changes.
void TProcessorMemoryForm_EmbeddedProject::MergeAdjacentMemories(TEmbeddedMemories& List, int Digits) {
    List.SortByAddress();
    // Going downwards keeps the remaining indices valid after a Delete and lets a run collapse:
    // with three touching blocks of 0x1000, the middle one first grows to 0x2000, then the lowest
    // to 0x3000.
    for (int i = List.GetCount() - 1; i >= 1; --i) {
        const TEmbeddedMemoryPtr& before = List.Record(i - 1);
        const TEmbeddedMemoryPtr& memory = List.Record(i);
        if (!SameRecordText(before->GetUsageType(), memory->GetUsageType())) continue;
        // The sums are formed in 64 bits so that a range ending at the top of a 32-bit address
        // space does not wrap to 0.
        if (uint64_t(before->GetAddress()) + uint64_t(before->GetSize()) != uint64_t(memory->GetAddress()))
            continue;
        const uint64_t size = uint64_t(before->GetSize()) + uint64_t(memory->GetSize());
        before->SetSizeText(QStringLiteral("0x") +
                            QString::number(size, 16).toUpper().rightJustified(Digits, u'0'));
        // Both references point at records of the list, so they must not be used after this call.
        List.Delete(i);
    }
}

// Decides between keeping and replacing the memories by comparing bus counts, so the old count has
// to be read before the new defaults overwrite the architecture.
void TProcessorMemoryForm_EmbeddedProject::SetProcessor(const QString& Name) {
    TProcessorMemoryForm::SetProcessor(Name);
    TEmbeddedMemories& architecture = List(mlArchitectural);
    const int busesBefore = architecture.GetBusTypeCount();
    architecture.LoadDefaultsForDevice(Name);
    // With one bus before and after, the memories stay and just move to the new bus. Any other
    // combination, such as one bus becoming two, leaves no clear mapping, so both layers are
    // reloaded and the peripherals cleared.
    if (busesBefore == 1 && architecture.GetBusTypeCount() == 1) {
        const QString bus = architecture.GetBusType(0);
        List(mlPhysical).SetBusTypeOfAll(bus);
        List(mlLogical).SetBusTypeOfAll(bus);
        FPeripherals->SetBusTypeOfAll(bus);
    } else {
        List(mlLogical).LoadDefaultsForDevice(Name);
        List(mlPhysical).LoadDefaultsForDevice(Name);
        // The application layer is filled first; if both are empty, the device layer can then be
        // derived from what it received.
        if (List(mlLogical).GetCount() == 0) SetLayerDefault(mlLogical);
        if (List(mlPhysical).GetCount() == 0) SetLayerDefault(mlPhysical);
        FPeripherals->Clear();
    }
    FillTabs();
}

// ---------------------------------------------------------------- memory page

TProcessorMemoryOptionsFrame::TProcessorMemoryOptionsFrame(QWidget* Owner, TEmbeddedProject& Project,
                                                           uint8_t Kind)
    : TDialogFrame(Owner)
    , FProject(Project)
    , FKind(Kind)
    , FPageName(Kind == eRecordKind_Peripheral ? QStringLiteral("ConfigurePeripheral")
                                               : QStringLiteral("ApplicationMemory"))
    , FCaption(Kind == eRecordKind_Peripheral ? QStringLiteral("Configure Peripheral")
                                              : QStringLiteral("Configure Memory")) {
    setObjectName(QStringLiteral("ProcessorMemoryOptionsFrame"));
    auto* layout = new QVBoxLayout(this);
    Panel_Content = new QWidget(this);
    Panel_Content->setObjectName(QStringLiteral("Panel_Content"));
    auto* content = new QVBoxLayout(Panel_Content);
    content->setContentsMargins(0, 0, 0, 0);
    FForm = new TProcessorMemoryForm_EmbeddedProject(Project, Kind, Panel_Content);
    content->addWidget(FForm);
    layout->addWidget(Panel_Content, 1);
    auto* row = new QHBoxLayout;
    CheckBox_AutoImport =
        new QCheckBox(QStringLiteral("Automatically import when compiling FPGA project"), this);
    CheckBox_AutoImport->setObjectName(QStringLiteral("CheckBox_AutoImport"));
    Button_Import = new QPushButton(QStringLiteral("&Import From FPGA Design"), this);
    Button_Import->setObjectName(QStringLiteral("Button_Import"));
    row->addWidget(CheckBox_AutoImport);
    row->addStretch(1);
    row->addWidget(Button_Import);
    layout->addLayout(row);
    // The clicked signal is not emitted by setChecked, so LoadOptions has to call ApplyAutoImport
    // itself.
    connect(CheckBox_AutoImport, &QCheckBox::clicked, this, [this] { ApplyAutoImport(); });
    connect(Button_Import, &QPushButton::clicked, this, [this] { FForm->ImportWithMessage(); });
    RegisterOptionListener(Project, this, [this](const QString& Device) { FForm->SetProcessor(Device); });
}

// Brings the form's editing preset and the import button in line with the check box; a manual
// import is offered only while the automatic one is off.
void TProcessorMemoryOptionsFrame::ApplyAutoImport() {
    const bool automatic = CheckBox_AutoImport->isChecked();
    FForm->SetEditablePreset(automatic ? 0 : 1);
    Button_Import->setEnabled(!automatic);
}

void TProcessorMemoryOptionsFrame::LoadOptions() {
    const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(&FProject);
    // Set before ApplyAutoImport runs, because that method reads the check box.
    CheckBox_AutoImport->setChecked(GetAutoImportFromFPGA(project, FKind));
    FForm->LoadConfiguration();
    ApplyAutoImport();
}

void TProcessorMemoryOptionsFrame::SaveOptions() {
    FForm->SaveConfiguration();
    SetAutoImportFromFPGA(ModelObjectInterface<IProject>(&FProject), FKind, CheckBox_AutoImport->isChecked());
}

void TProcessorMemoryOptionsFrame::SetToDefaults() {
    FForm->SetToDefault();
}

bool TProcessorMemoryOptionsFrame::CanSetToDefaults() {
    return !CheckBox_AutoImport->isChecked();
}

// An invalid configuration keeps the page open, with the form's own message shown as the reason.
bool TProcessorMemoryOptionsFrame::CanClose() {
    QString message;
    if (FForm->Validate(message)) return true;
    ShowError(message);
    return false;
}

// ---------------------------------------------------------------- registration

namespace {

// Makes a creator that returns null for objects that are not embedded projects, so no page is
// built for them.
template <class TPage> TProjectOptionsPageCreator EmbeddedPage() {
    return [](QWidget* Owner, const TProjectOptionsObject& Object, const QString&) -> TDialogFrame* {
        auto* project = dynamic_cast<TEmbeddedProject*>(Object.EditedProject());
        if (!project || project->ObjectId != eIdProjectEmbedded) return nullptr;
        // The memory page needs a record kind as a third argument. The choice is made at compile
        // time because each page type accepts only one of the two calls.
        if constexpr (std::is_same_v<TPage, TProcessorMemoryOptionsFrame>)
            return new TPage(Owner, *project, eRecordKind_KorvoCore);
        else
            return new TPage(Owner, *project);
    };
}

} // namespace

// Unregisters first, so that calling this again does not leave the pages registered twice.
void RegisterEmbeddedOptionPages() {
    UnregisterEmbeddedOptionPages();
    RegisterProjectOptionsPage(EmbeddedPage<TProcessorMemoryOptionsFrame>(), QStringLiteral("070"),
                               QStringLiteral("EmbeddedProcessorMemoryOptions"), true);
    // The locate page is registered last, so that it goes before the sections page.
    RegisterProjectOptionsPage(EmbeddedPage<TProcessorSectionOptionsFrame>(), QStringLiteral("090"),
                               QStringLiteral("EmbeddedSectionOptions"), true);
    RegisterProjectOptionsPage(EmbeddedPage<TProcessorLocateOptionsFrame>(), QStringLiteral("090"),
                               QStringLiteral("EmbeddedLocateOptions"), true);
}

// These names must stay the same as the ones used for registration, or a page would remain
// registered.
void UnregisterEmbeddedOptionPages() {
    for (const char* name :
         {"EmbeddedProcessorMemoryOptions", "EmbeddedSectionOptions", "EmbeddedLocateOptions"})
        UnregisterProjectOptionsPage(QLatin1String(name));
}

} // namespace atlasdesk
