/*
 * Builds the model of a schematic sheet from what the schematic editor holds, checks its harness
 * types against the project's, and writes port parameters back into the editor. Full, parts-only
 * and spatial reads all go through one shared reader, attached for a single read and reset after
 * it. The harness checks gather the differing types first and then submit violations per type, so
 * a type is not reported anew for each object that uses it. The editor is reached through
 * SchServer(), and where there is no server the methods that ask for it give false or zero or
 * leave the editor untouched. Documents can be made by kind once the registration at the end has
 * run.
 */
#include "atlasdesk/documents/DocumentSCH.h"

#include <map>
#include <set>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "atlasdesk/documents/CorvaneSignalWirer.h"
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/documents/ReaderSCH.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

// False also when the server or its preferences cannot be had, so editing is allowed on an
// explicit yes alone.
bool EditorAllowsDeviceSheetEditing() {
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return false;
    InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences();
    return preferences && preferences->Get_AllowDeviceSheetEditing();
}

namespace {

// The parameter type turns the pointer into an IInterface* before its type is lost; casting a
// derived interface straight to void* could give another address for the same object.
void* HandleOf(IInterface* Object) {
    return static_cast<void*>(Object);
}

// Takes Top as the smaller vertical coordinate and Bottom as the larger: Tops of 100 and 80 give
// 80. Code that subtracts from Top to get clear of the union relies on this.
void UnionWith(sch::TCoordRect& R, const sch::TCoordRect& S) {
    R.Left = std::min(R.Left, S.Left);
    R.Bottom = std::max(R.Bottom, S.Bottom);
    R.Right = std::max(R.Right, S.Right);
    R.Top = std::min(R.Top, S.Top);
}

} // namespace

TDocumentSCH::TDocumentSCH(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath)
    , FHarnessDefinitions(std::make_unique<THarnessDefinitions_Document>()) {
    ObjectId = eIdDocumentSCH;
}

TDocumentSCH::~TDocumentSCH() {
    // The definitions go after the contents that may name them.
    ClearModel();
}

// Just the last suffix is replaced, so "Main.Power.SchDoc" gives "Main.Power.Harness" in the same
// folder.
QString TDocumentSCH::HarnessFilePath() const {
    const QFileInfo sheet(FullPath());
    return sheet.dir().filePath(sheet.completeBaseName() + QStringLiteral(".Harness"));
}

std::unique_ptr<TSourceDocument> TDocumentSCH::CreateSameKind() {
    auto document = std::make_unique<TDocumentSCH>(Project(), FullPath());
    // The constructor sets the plain schematic kind, so without this line a copy of a Corvane
    // document would change kind. The copy gets project, path and kind, but no model contents.
    document->ObjectId = ObjectId;
    return document;
}

void TDocumentSCH::ClearModel() {
    FHarnessDefinitions->Clear();
    TSourceDocument::ClearModel();
}

namespace {

// Leaves the shared reader reset whatever the read did.
struct TReadScope {
    // Scopes share the one reader and so must not nest: the end of an inner one would reset the
    // reader while the outer one is still using it.
    explicit TReadScope(TDocumentSCH* Document) { TReaderSCH::Shared().AttachDocument(Document); }
    ~TReadScope() { TReaderSCH::Shared().Reset(); }
    TReaderSCH& Reader() { return TReaderSCH::Shared(); }
};

} // namespace

void TDocumentSCH::ReadModel() {
    TReadScope read(this);
    read.Reader().ReadDocument(false);
}

void TDocumentSCH::ReadPartsOnly() {
    TReadScope read(this);
    read.Reader().ReadDocument(true);
}

// Tells whether the editor has the sheet open, not whether the model has been read.
bool TDocumentSCH::DocumentIsLoaded() {
    if (FullPath().isEmpty()) return false;
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    return server && server->GetSchDocumentByPath(FullPath()) != nullptr;
}

bool TDocumentSCH::LoadDocument() {
    // The outcome is judged by asking the editor again, not by the base class's load. A sheet
    // already open is not loaded a second time.
    if (!DocumentIsLoaded()) TSourceDocument::LoadDocument();
    return DocumentIsLoaded();
}

int32_t TDocumentSCH::SpatialAnalysis() {
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Sheet> sheet;
    // Leaves before ClearModel, so a sheet that is not open keeps its present model. The zero
    // returned here looks the same to a caller as a sheet without nets.
    if (!server || !Supports(server->GetSchDocumentByPath(FullPath()), sheet)) return 0;
    SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(sheet.Get()));
    // Empties the harness definitions along with the contents, and the spatial read that follows
    // starts from an empty model.
    ClearModel();
    int32_t nets = 0;
    {
        // Reset at once: a reader left attached would hold the items of a document that
        // may be gone by the next attach.
        TReadScope read(this);
        read.Reader().ReadSpatialOnly(sheet.Get());
        // Counted inside the scope because the reader is reset at the closing brace; the plain
        // number outlives it.
        nets = int32_t(read.Reader().WireAnalyser.GraphicalNets.size());
    }
    SCHObjectHandle = nullptr;
    return nets;
}

void TDocumentSCH::LoadHarnessDefinitions() {
    FHarnessDefinitions->Clear();
    FHarnessDefinitions->LoadForSchematic(this);
}

void TDocumentSCH::SaveHarnessDefinitions() {
    InterfacePtr<ISch_Sheet> sheet;
    // Without an editor object, or with the sheet's changed flag down, the companion file is left
    // as it is.
    if (!SCHObjectHandle || !Supports(SCHObjectHandle, sheet) || !sheet->GetState_HarnessDefinitionsChanged())
        return;
    WriteHarnessCompanion(*this, EditorAllowsDeviceSheetEditing());
    // Lowered after the write, so a write that throws leaves the flag up and the next save tries
    // again.
    sheet->Reset_HarnessDefinitionsChanged();
}

// Appends to List without clearing it; connectors of another class are passed over.
void TDocumentSCH::GetHarnessInstancesOfType(std::vector<THarnessConnectorInstance*>& List,
                                             const QString& HarnessType) const {
    for (int32_t i = 0; i < HarnessConnectors.GetCount(); ++i)
        if (auto* instance = dynamic_cast<THarnessConnectorInstance*>(HarnessConnectors.GetItem(i)))
            if (instance->HarnessType.compare(HarnessType, Qt::CaseInsensitive) == 0)
                List.push_back(instance);
}

void TDocumentSCH::CheckHarnessType(const QString& HarnessType) {
    THarnessDefinition* projectDefinition =
        Project() ? Project()->FindHarnessDefinition(HarnessType) : nullptr;
    std::vector<THarnessDefinition*> definitions;
    FHarnessDefinitions->CollectDefinitions(definitions, HarnessType);
    std::vector<THarnessConnectorInstance*> instances;
    GetHarnessInstancesOfType(instances, HarnessType);
    // The project's definition is not counted in this sum. One definition and one instance make 2
    // and are reported; a lone instance makes 1 and is not.
    if (definitions.size() + instances.size() <= 1) return;
    TViolationValues values;
    values.Texts << HarnessType;
    if (projectDefinition) values.Related.push_back(projectDefinition);
    values.Related.insert(values.Related.end(), definitions.begin(), definitions.end());
    values.Related.insert(values.Related.end(), instances.begin(), instances.end());
    SubmitViolationOfClass(QStringLiteral("TViolation_ConflictingHarnessDefinitions"), this, values);
}

namespace {

// Types in the order first met, each once whatever its letter case.
struct TTypeSet {
    QStringList Types;
    // Holds upper-case keys while Types keeps the spelling first met: "Bus" followed by "BUS"
    // leaves just "Bus".
    QSet<QString> Seen;
    void Add(const QString& Type) {
        if (Seen.contains(Type.toUpper())) return;
        Seen.insert(Type.toUpper());
        Types << Type;
    }
};

} // namespace

void TDocumentSCH::CheckHarnessInstances() {
    if (!Project()) return;
    TTypeSet types;
    // Collects before reporting, since one CheckHarnessType call already gathers all instances of
    // its type. Types the project has no definition for are passed over.
    for (int32_t i = 0; i < HarnessConnectors.GetCount(); ++i)
        if (auto* instance = dynamic_cast<THarnessConnectorInstance*>(HarnessConnectors.GetItem(i)))
            if (THarnessDefinition* held = Project()->FindHarnessDefinition(instance->HarnessType);
                held && !SameHarnessDefinition(*instance, *held))
                types.Add(instance->HarnessType);
    for (const QString& type : types.Types)
        CheckHarnessType(type);
    if (GetDocumentKind().compare(QLatin1String("CORVANE"), Qt::CaseInsensitive) == 0)
        CheckPinGroupDefinitions();
}

// Needs a project, which CheckHarnessInstances has made sure of before calling.
void TDocumentSCH::CheckPinGroupDefinitions() {
    // By harness type blind to case: the type as first met and the parts using it.
    std::map<QString, std::pair<QString, std::vector<TPart*>>> users;
    std::set<QString> differing;
    for (int32_t i = 0; i < Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Parts.GetItem(i));
        InterfacePtr<ICorvane_Component> component;
        if (!part || !part->SCHObjectHandle || !Supports(part->SCHObjectHandle, component)) continue;
        for (const InterfacePtr<ICorvane_PinGroup>& group : HarnessPinGroupsOf(component.Get())) {
            // Built for the comparison and gone at the end of this pass, so only its type name is
            // kept and the violation later names the project's definition instead.
            const std::unique_ptr<THarnessDefinition> definition =
                HarnessDefinitionFromPinGroup(group.Get(), this);
            auto& [type, parts] = users[definition->HarnessType.toUpper()];
            if (type.isNull()) type = definition->HarnessType;
            // A part with several pin groups of one type is listed once.
            if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
            if (THarnessDefinition* held = Project()->FindHarnessDefinition(definition->HarnessType);
                held && !SameHarnessDefinition(*definition, *held))
                differing.insert(definition->HarnessType.toUpper());
        }
    }
    // If U1 has a group "Usb" that agrees with the project and U2 a group "USB" that differs, both
    // fall under the key "USB". One violation results, with the text "Usb" and both parts, since
    // the parts that agree are listed too. Each key here was entered in users before it came into
    // this set.
    for (const QString& key : differing) {
        const auto& [type, parts] = users[key];
        TViolationValues values;
        values.Texts << type;
        values.Kept.push_back(Project()->FindHarnessDefinition(type));
        values.Kept.insert(values.Kept.end(), parts.begin(), parts.end());
        SubmitViolationOfClass(QStringLiteral("TViolation_CorvaneConflictingHarnessDefinitions"), this,
                               values);
    }
}

void TDocumentSCH::RefreshHarnessDefinitions() {
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Sheet> sheet;
    // Raises the flag that SaveHarnessDefinitions tests. The compile is scrapped even when the
    // sheet is not open in the editor.
    if (server && Supports(server->GetSchDocumentByPath(FullPath()), sheet))
        sheet->Raise_HarnessDefinitionsChanged();
    ScrapCompile(true);
}

// Joins two sources, the types the definitions list as conflicting and those whose definition here
// differs from the project's, so a type found in both is still checked once.
void TDocumentSCH::CheckHarnessTypes() {
    TTypeSet typeSet;
    QStringList& types = typeSet.Types;
    auto add = [&](const QString& Type) { typeSet.Add(Type); };
    for (const QString& type : FHarnessDefinitions->ConflictingTypes)
        add(type);
    if (Project())
        for (int32_t i = 0; i < FHarnessDefinitions->GetCount(); ++i) {
            THarnessDefinition* own = FHarnessDefinitions->GetDefinition(i);
            THarnessDefinition* held = Project()->FindHarnessDefinition(own->HarnessType);
            if (held && !SameHarnessDefinition(*own, *held)) add(own->HarnessType);
        }
    for (const QString& type : types)
        CheckHarnessType(type);
}

// Sets, creates or, with an empty Value, removes the port's parameter in the editor. The model's
// own parameter list is not changed here.
void TDocumentSCH::SetPortParameter(TNetItem& Port, const QString& Name, const QString& Value) {
    InterfacePtr<ISch_Port> port;
    if (!Port.SCHObjectHandle || !Supports(Port.SCHObjectHandle, port)) return;
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_RobotManager> robot = server ? server->GetState_RobotManager() : nullptr;
    // The early returns come before the first message, so none of them can leave a notification or
    // undo step open.
    if (!robot) return;
    auto send = [&](void* Source, uint16_t Message, void* Data) {
        robot->SendMessage(Source, nullptr, Message, Data);
    };
    QString said;
    send(nullptr, cRobotStartNotify, nullptr);
    send(nullptr, cRobotStartUndo, nullptr);
    try {
        TParameter* found = nullptr;
        // Takes the first match whatever its letter case. Inferred parameters do not count, so a
        // name that exists only as an inferred one leads to a new parameter being made.
        if (Port.HasParameterList())
            for (int32_t i = 0; i < Port.GetParameters()->GetCount() && !found; ++i)
                if (TParameter* parameter = Port.Parameter(i);
                    parameter && !parameter->Inferred &&
                    parameter->Name.compare(Name, Qt::CaseInsensitive) == 0)
                    found = parameter;
        InterfacePtr<ISch_Parameter> editorParameter;
        // A parameter found without an editor object leaves editorParameter null and matches none
        // of the branches below, so nothing is changed or said.
        if (found && found->SCHObjectHandle) Supports(found->SCHObjectHandle, editorParameter);
        if (editorParameter && !Value.isEmpty()) {
            send(HandleOf(editorParameter.Get()), cRobotBeginModify, nullptr);
            editorParameter->SetState_Name(Name);
            editorParameter->SetState_Text(Value);
            send(HandleOf(editorParameter.Get()), cRobotEndModify, nullptr);
            said = QStringLiteral("Updated PINNUM parameter of Port ");
        } else if (editorParameter) {
            port->RemoveSchObject(InterfacePtr<ISch_BasicContainer>(editorParameter.Get()));
            send(HandleOf(port.Get()), cRobotAddObject, HandleOf(editorParameter.Get()));
            said = QStringLiteral("Deleted PINNUM parameter of Port ");
        } else if (!found && !Value.isEmpty()) {
            InterfacePtr<ISch_Parameter> made;
            // The server is set here, since the robot manager tested above came from it.
            InterfacePtr<ISch_BasicContainer> object = server->SchObjectFactory(sch::eParameter, 1);
            if (object && Supports(object, made)) {
                made->SetState_Name(Name);
                made->SetState_Text(Value);
                made->SetState_ShowName(true);
                made->SetState_IsHidden(false);
                // Below the port and its visible parameters.
                sch::TCoordRect area = port->BoundingRectangle();
                for (int32_t i = 0; Port.HasParameterList() && i < Port.GetParameters()->GetCount(); ++i) {
                    InterfacePtr<ISch_Parameter> shown;
                    if (TParameter* parameter = Port.Parameter(i);
                        parameter && parameter->SCHObjectHandle &&
                        Supports(parameter->SCHObjectHandle, shown) && !shown->GetState_IsHidden())
                        UnionWith(area, shown->BoundingRectangle());
                }
                // With the port's Top at 100 and a visible parameter's at 80, the union's Top is
                // 80 and the new text lands at 68, aligned with the leftmost edge.
                made->SetState_Location(sch::TLocation{area.Left, area.Top - 12});
                port->AddSchObject(object);
                send(HandleOf(port.Get()), cRobotAddObject, HandleOf(made.Get()));
                said = QStringLiteral("Created PINNUM parameter of Port ");
            }
        }
    } catch (...) {
        // Sends the same closing messages as the normal path before rethrowing, so the editor is
        // not left inside a started notification and undo step. A message added to one path
        // belongs in the other as well.
        send(nullptr, cRobotEndNotify, nullptr);
        send(nullptr, cRobotEndUndo, nullptr);
        send(nullptr, cRobotRefresh, nullptr);
        throw;
    }
    send(nullptr, cRobotEndNotify, nullptr);
    send(nullptr, cRobotEndUndo, nullptr);
    send(nullptr, cRobotRefresh, nullptr);
    // Still empty when no branch applied, for instance an empty Value with no such parameter, or
    // when the factory gave no object.
    if (said.isEmpty()) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages) return;
    // Zero-filled so that the first call finds an empty, terminated string; the calls after it add
    // to the same buffer.
    char parameters[1024] = {};
    SetState_Parameter(parameters, sizeof parameters, QStringLiteral("FullDocumentPath"), FullPath());
    SetState_Parameter(parameters, sizeof parameters, QStringLiteral("Kind"),
                       QStringLiteral("NetlistObject"));
    SetState_Parameter(parameters, sizeof parameters, QStringLiteral("ObjectKind"), QStringLiteral("Port"));
    SetState_Parameter(parameters, sizeof parameters, QStringLiteral("TargetFileName"), FileName());
    SetState_Parameter(parameters, sizeof parameters, QStringLiteral("PrimaryId"), Port.Id);
    messages->AddMessage(QStringLiteral("[Warning]"), said + Port.Id, QStringLiteral("Schematic"), FileName(),
                         QStringLiteral("Sch:CrossProbeNotify"), QString::fromUtf8(parameters), 72, false);
}

void RegisterSchematicDocumentClasses() {
    // The static initialiser runs once, so repeated calls do not register the kinds again.
    static const bool registered = [] {
        // Both kinds share one class and differ by ObjectId, which the factory sets over the
        // constructor's value. The kind is captured by value because the factory runs after the
        // loop variable is gone.
        for (int32_t kind : {int32_t(eIdDocumentSCH), int32_t(eIdDocumentCorvane)})
            RegisterDocumentClass(kind, [kind](TProject* p, const QString& path) {
                auto document = std::make_unique<TDocumentSCH>(p, path);
                document->ObjectId = kind;
                return std::unique_ptr<TSourceDocument>(std::move(document));
            });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
