/*
 * Edits the memories or peripherals stored as text in a parameter of a processor component. The
 * component form loads its layers from the device defaults and that parameter, can refill them
 * from the FPGA design, and writes them back in SaveConfiguration. A wrapper dialog adds the
 * buttons around the form; it does not save, but reports its result and the dialog to open next.
 * RunProcessorMemoryEditor drives both: it builds a form and wrapper for each round, calls Prepare
 * before showing it, saves on OK and moves on to the next kind. The functions at the top find the
 * embedded project a component refers to.
 */
#include "atlasdesk/embedded/ProcessorMemoryEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Form_Project.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/embedded/ProcessorAutoConfigurator.h"
#include "atlasdesk/embedded/ProcessorAutoImport.h"
#include "atlasdesk/embedded/ProcessorDesignImport.h"
#include "atlasdesk/projects/EmbMemoryTree.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/korvo/Rt_ProcessorDevices.h"
#include "rtl/schematic/Rt_Schematic.h"

namespace atlasdesk {

namespace {

// Memories and peripherals share this one parameter, so a save has to merge into the stored text
// and not replace it.
const char cMemoryParameter[] = "Memory_Configuration";

// Values other than the two kinds edited here, such as the 4 that the application memory button
// passes, stand for the embedded project's options.
QString DialogName(uint8_t Next) {
    return Next == eRecordKind_Peripheral  ? QStringLiteral("Configure Processor Peripherals")
           : Next == eRecordKind_KorvoCore ? QStringLiteral("Configure Processor Memory")
                                           : QStringLiteral("Embedded Project Options");
}

} // namespace

// Paths are compared without regard to case, and the first open project that lists the document
// wins. Null without a workspace, for an empty path or when no open project has the document.
TProject* ProjectHoldingDocument(const QString& Path) {
    TWorkspace* workspace = GetCurrentWorkspace();
    if (!workspace || Path.isEmpty()) return nullptr;
    for (TProject* project : workspace->OpenProjects()) {
        const TLogicalDocumentList& documents = project->LogicalDocumentList();
        for (int32_t i = 0; i < documents.GetCount(); ++i)
            if (TSourceDocument* document = documents.GetItem(i))
                if (document->FullPath().compare(Path, Qt::CaseInsensitive) == 0) return project;
    }
    return nullptr;
}

// An empty name or "*" means no project is set. A relative name is resolved against the folder of
// the project that holds the component's sheet: "..\Soft\App.prj" in a project in "C:/Work/Board"
// gives "C:/Work/Soft/App.prj". If no open project holds the sheet, the result is empty, because
// there is no folder to start from.
QString GetComponentEmbeddedProjectPath(ISch_Component* Component) {
    if (!Component) return QString();
    QString name = Component->GetState_SheetPartFileName().trimmed();
    if (name.isEmpty() || name == u"*") return QString();
    // Must come before the tests below, which look for "//" to recognise a network path, and
    // before QFileInfo, which does not take a backslash as a separator on every platform.
    name.replace(u'\\', u'/');
    // The colon test keeps names with a drive letter from being treated as relative where the
    // platform knows no drives.
    if (!name.contains(u':') && !name.startsWith(QLatin1String("//")) && QFileInfo(name).isRelative()) {
        const InterfacePtr<ISch_Document> document = Component->GetState_OwnerSchDocument();
        TProject* owner = document ? ProjectHoldingDocument(document->GetState_DocumentName()) : nullptr;
        if (!owner) return QString();
        name = QFileInfo(owner->GetFullPath()).dir().filePath(name);
    }
    return QDir::cleanPath(name);
}

// Null has two causes, no usable path or no project found for it. ConfigureEmbeddedProjectOption
// answers both with the same error message.
TProject* GetComponentEmbeddedProject(ISch_Component* Component) {
    const QString path = GetComponentEmbeddedProjectPath(Component);
    return path.isEmpty() ? nullptr : FindProjectByPath(path);
}

void ConfigureEmbeddedProjectOption(ISch_Component* Component, const QString& PageName,
                                    const QString& Caption) {
    if (TProject* project = GetComponentEmbeddedProject(Component)) {
        ShowProjectOptionsForProject(*project, PageName);
        return;
    }
    ShowError(QStringLiteral("Unable to configure ") + Caption +
              QStringLiteral(" here. Configure this option in the Embedded Project"));
}

// ---------------------------------------------------------------- component form

TProcessorMemoryForm_Component::TProcessorMemoryForm_Component(ISch_Component* Component, uint8_t Kind,
                                                               QWidget* Owner)
    : TProcessorMemoryForm(
          Owner, Supports<ICorvane_Component>(Component) ? TMemoryLayers{} : TMemoryLayers{mlPhysical},
          {mlArchitectural, mlPhysical}, Kind)
    , FComponent(Component)
    , FCorvane(Supports<ICorvane_Component>(Component)) {
    Panel_GeneratedFiles->setVisible(true);
}

void TProcessorMemoryForm_Component::LoadConfiguration() {
    // Looked up before the base class loads, because LoadLayer takes its text from FParameter.
    // Null is normal for a component that has never been configured.
    FParameter = sch::FindParameterByName(FComponent.Get(), QLatin1String(cMemoryParameter));
    TProcessorMemoryForm::LoadConfiguration();
    Panel_GeneratedFiles->setVisible(true);
    // A Corvane component imports automatically whatever the record says. Otherwise the stored
    // flag decides, and without the parameter it is off. The text is stored escaped, so it has to
    // be unescaped before the record can be read.
    FAutoImport =
        FCorvane ||
        (FParameter && GetAutoImportRecordFlag(UnescapeParameterText(FParameter->GetState_Text()), Kind()));
}

// The architectural layer is never read from the parameter; it is derived from the device each
// time. The other layers load from the same stored text, and an empty text leaves the list as it
// is.
void TProcessorMemoryForm_Component::LoadLayer(TMemoryLayer Layer) {
    if (Layer == mlArchitectural) {
        List(Layer).LoadDefaultsForDevice(GetDeviceNameForProcessor(FComponent.Get()));
        return;
    }
    const QString text = FParameter ? FParameter->GetState_Text() : QString();
    if (!text.isEmpty()) List(Layer).LoadFromText(text);
}

// The physical layer takes its default from the logical one and the other way round, so after one
// of them is filled the other can follow it.
void TProcessorMemoryForm_Component::SetLayerDefault(TMemoryLayer Layer) {
    if (Layer == mlArchitectural) {
        LoadLayer(Layer);
        return;
    }
    // The other layer is the source; without one the design gives the memories.
    if (CopyLayerList(List(Layer), List(Layer == mlPhysical ? mlLogical : mlPhysical))) return;
    // Neither import asks the user here. For the physical layer of an auto-configurable processor
    // the list is rebuilt from the core and the bus memories; in the other cases the device
    // defaults are the base and bus memories go to the architecture's first bus.
    if (Layer == mlPhysical && IsAutoConfigurableProcessor(FComponent->GetState_LibReference()))
        ImportDeviceMemories(List(Layer), FComponent.Get(), List(mlArchitectural));
    else
        ImportFromCore(List(Layer), FComponent.Get(), List(mlArchitectural), false);
}

// True means the layers were changed and refreshed. When an import finds nothing, FImportFailure
// holds the reason for the caller to show.
bool TProcessorMemoryForm_Component::Import() {
    TEmbeddedMemories& device = List(mlPhysical);
    TEmbeddedMemories& architecture = List(mlArchitectural);
    if (Kind() == eRecordKind_KorvoCore) {
        // A copy of the device memories, needed to restore them after an empty import, to match
        // old and new records by name, and to merge when the user keeps the existing ones.
        const InterfacePtr<TEmbeddedMemories> kept = NewEmbeddedMemories(device.GetKind());
        kept->Assign(device);
        const bool replace = ConfirmNoYes(QStringLiteral("Delete existing memories before importing?"));
        // Cleared whatever the answer was, so that the count afterwards shows whether the import
        // itself brought anything. The answer takes effect further down.
        device.Clear();
        ImportFromCore(device, FComponent.Get(), architecture, true);
        if (device.GetCount() == 0) {
            // Nothing found: the old memories come back, even if the user agreed to delete them.
            device.Assign(*kept);
            FImportFailure = DescribeEmptyImport(FComponent.Get(), Kind());
            return false;
        }
        // What was placed in a memory of the same name moves with it.
        const std::unique_ptr<TEmbMemoryTree_Edit> tree =
            CreateEditMemoryTree(&architecture.Records(), &kept->Records(), &List(mlLogical).Records(),
                                 architecture.GetBusTypeCount() > 0 ? architecture.GetBusType(0) : QString(),
                                 QString(), 0);
        for (const TEmbeddedMemoryPtr& imported : device.Records())
            if (const TEmbeddedMemoryPtr old = kept->FindByName(imported->Name()))
                tree->UpdateMemory(old.Get(), *imported);
        // When existing memories are kept, they win over imported ones of the same name. With ROM
        // and RAM present and RAM and FLASH imported, just FLASH is added, and the result is ROM,
        // RAM and FLASH with the old RAM.
        if (!replace) {
            const InterfacePtr<TEmbeddedMemories> added = NewEmbeddedMemories(device.GetKind());
            for (const TEmbeddedMemoryPtr& imported : device.Records())
                if (!kept->FindByName(imported->Name())) added->Add(imported);
            kept->MergeFrom(*added, true);
            // The merge was done in the kept list, so the device list is emptied and filled from
            // it again.
            device.Clear();
            CopyLayerList(device, *kept);
        }
    } else if (Kind() == eRecordKind_Peripheral) {
        // Unlike memories, peripherals are imported straight into the list, which merges them by
        // name, so existing ones stay unless the user agrees to delete them.
        if (ConfirmNoYes(QStringLiteral("Delete existing peripherals before importing?"))) device.Clear();
        // Counted after the possible deletion. If peripherals were kept, an import that finds no
        // new ones still goes through and refreshes the layers.
        const int before = device.GetCount();
        ImportPeripherals(device, FComponent.Get(), architecture, true);
        // On the device list, so that the copy into the application list carries them.
        if (FCorvane) UpdateInterruptsFromDesign(FComponent.Get(), device);
        if (device.GetCount() == 0 && before == 0) {
            FImportFailure = DescribeEmptyImport(FComponent.Get(), Kind());
            return false;
        }
    } else {
        return false;
    }
    // The application layer follows the device layer after a successful import of either kind. The
    // modified mark makes SwitchTo offer to save.
    CopyLayerList(List(mlLogical), device);
    FullRefresh();
    SetModified(true);
    return true;
}

void TProcessorMemoryForm_Component::SaveConfiguration() {
    TProcessorMemoryForm::SaveConfiguration();
    if (!FParameter) {
        // The parameter is created on the first save and not on loading, so cancelling the dialog
        // leaves an unconfigured component without it.
        FParameter = FComponent->AddSchParameter();
        if (!FParameter)
            throw Exception(QStringLiteral("The component takes no parameter \"Memory_Configuration\""));
        FParameter->SetState_Name(QLatin1String(cMemoryParameter));
    }
    // The two layers are merged one after the other into the same text: the device list into the
    // stored text, then the application list, refreshed from the device list, into that result.
    // Starting the second merge from the stored text again would lose the first.
    QString text = List(mlPhysical).MergeIntoStoredText(FParameter->GetState_Text());
    CopyLayerList(List(mlLogical), List(mlPhysical));
    text = List(mlLogical).MergeIntoStoredText(text);
    // The flag is set on the unescaped text, after both merges, and the whole text is escaped once
    // for storing. A Corvane component is stored with the flag on.
    text = SetAutoImportRecordFlag(UnescapeParameterText(text), Kind(), FCorvane || FAutoImport);
    FParameter->SetState_Text(EscapeParameterText(text));
}

// ---------------------------------------------------------------- wrapper

TProcessorMemoryEditorWrapperForm::TProcessorMemoryEditorWrapperForm(TProcessorMemoryForm_Component& Form,
                                                                     ISch_Component* Component)
    : TServerDialog(nullptr)
    , FForm(Form)
    , FComponent(Component)
    , FNext(Form.Kind()) {
    setObjectName(QStringLiteral("ProcessorMemoryEditorWrapperForm"));
    resize(787, 697);
    auto* layout = new QVBoxLayout(this);
    Panel_Main = new QWidget(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    auto* main = new QVBoxLayout(Panel_Main);
    main->setContentsMargins(0, 0, 0, 0);
    // The panel becomes the form's Qt parent and deletes it together with the wrapper. The form
    // must therefore be created with new, not deleted by the caller, and not used once the wrapper
    // is gone.
    Form.setParent(Panel_Main);
    main->addWidget(&Form);
    layout->addWidget(Panel_Main, 1);
    Button_SetToDefault =
        NamedControl<QPushButton>(this, "Button_SetToDefault", QStringLiteral("Set to &Default"));
    Button_Import = NamedControl<QPushButton>(this, "Button_Import",
                                              Form.IsCorvane() ? QStringLiteral("&Import From Corvane")
                                                               : QStringLiteral("&Import From Schematic"));
    Button_ApplicationMemory = NamedControl<QPushButton>(this, "Button_ApplicationMemory",
                                                         QStringLiteral("Configure &Application Memory"));
    // The caption names the kind that is not being edited, which is where the button leads.
    Button_Switch = NamedControl<QPushButton>(this, "Button_Switch",
                                              Form.Kind() == eRecordKind_KorvoCore
                                                  ? QStringLiteral("&Configure Peripherals")
                                                  : QStringLiteral("&Configure Memory"));
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {Button_SetToDefault, Button_Import, Button_ApplicationMemory, Button_Switch})
        row->addWidget(button);
    row->addStretch(1);
    row->addWidget(Button_OK);
    row->addWidget(Button_Cancel);
    layout->addLayout(row);
    connect(Button_SetToDefault, &QPushButton::clicked, this, [this] { FForm.SetToDefault(); });
    connect(Button_Import, &QPushButton::clicked, this, [this] { FForm.ImportWithMessage(); });
    connect(Button_Switch, &QPushButton::clicked, this, [this] {
        SwitchTo(FForm.Kind() == eRecordKind_KorvoCore ? eRecordKind_Peripheral : eRecordKind_KorvoCore);
    });
    // 4 is not a kind this editor shows; RunProcessorMemoryEditor opens the embedded project's
    // options for it.
    connect(Button_ApplicationMemory, &QPushButton::clicked, this, [this] { SwitchTo(4); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Has to run before the dialog is shown. The configuration is loaded first, and the window title
// is then taken over from the form.
void TProcessorMemoryEditorWrapperForm::Prepare() {
    FForm.LoadConfiguration();
    setWindowTitle(FForm.windowTitle());
    // Setting defaults and importing by hand are not offered for a Corvane component, for which
    // automatic import is always on.
    Button_SetToDefault->setVisible(!FForm.IsCorvane());
    Button_SetToDefault->setEnabled(!FForm.IsCorvane());
    Button_Import->setVisible(!FForm.IsCorvane());
    Button_Import->setEnabled(!FForm.IsCorvane());
    Button_ApplicationMemory->setVisible(FForm.Kind() == eRecordKind_KorvoCore);
    // A path is enough to enable the button. Whether a project is found for it is tested when the
    // options are opened.
    Button_ApplicationMemory->setEnabled(!GetComponentEmbeddedProjectPath(FComponent).isEmpty());
}

// An invalid configuration shows its message and keeps the dialog open. Closing with mrOk does not
// save by itself; the caller does that while the form still exists.
void TProcessorMemoryEditorWrapperForm::Button_OKClick() {
    QString message;
    if (!FForm.Validate(message)) {
        ShowError(message);
        return;
    }
    done(mrOk);
}

// Records the next dialog, then closes this one. Answering No closes with mrCancel, which drops
// the changes but still leads to the next dialog; an unmodified form takes the same way, as it has
// nothing to save.
void TProcessorMemoryEditorWrapperForm::SwitchTo(uint8_t Next) {
    FNext = Next;
    if (FForm.Modified() &&
        ConfirmNoYes(QStringLiteral("Save configuration before closing current dialog to open ") +
                     DialogName(Next) + QStringLiteral(" dialog?"))) {
        Button_OKClick();
        return;
    }
    done(mrCancel);
}

// True when at least one round was saved, even if a later one was cancelled: saving memories (3)
// while switching to peripherals (6) and then cancelling there returns true.
bool RunProcessorMemoryEditor(ISch_Component* Component, uint8_t Kind) {
    if (!Component) return false;
    bool confirmed = false;
    // The bound ends the switching back and forth after eight dialogs at the latest.
    for (int round = 0; round < 8; ++round) {
        // No delete is needed, since the wrapper takes the form over. A new form in each round
        // loads the parameter afresh and so sees what the previous round saved.
        auto* form = new TProcessorMemoryForm_Component(Component, Kind);
        TProcessorMemoryEditorWrapperForm wrapper(*form, Component);
        wrapper.Prepare();
        if (wrapper.ShowModal() == mrOk) {
            // Done inside the loop body, before the wrapper goes out of scope and takes the form
            // with it.
            form->SaveConfiguration();
            confirmed = true;
        }
        const uint8_t next = wrapper.NextDialog();
        // The wrapper starts with the form's own kind as the next one, so an equal value means
        // that OK or Cancel was used without switching.
        if (next == Kind) break;
        if (next == 4) {
            // The embedded project holds the application memories.
            ConfigureEmbeddedProjectOption(Component, QStringLiteral("ApplicationMemory"),
                                           QStringLiteral("Configure Memory"));
            break;
        }
        Kind = next;
    }
    return confirmed;
}

} // namespace atlasdesk
