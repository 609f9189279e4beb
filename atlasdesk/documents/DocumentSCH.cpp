#include "atlasdesk/documents/DocumentSCH.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Exception.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

bool EditorAllowsDeviceSheetEditing() {
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return false;
    InterfacePtr<ISch_Preferences> preferences = server->GetState_SchPreferences();
    return preferences && preferences->Get_AllowDeviceSheetEditing();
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

QString TDocumentSCH::HarnessFilePath() const {
    const QFileInfo sheet(FullPath());
    return sheet.dir().filePath(sheet.completeBaseName() + QStringLiteral(".Harness"));
}

std::unique_ptr<TSourceDocument> TDocumentSCH::CreateSameKind() {
    auto document = std::make_unique<TDocumentSCH>(Project(), FullPath());
    document->ObjectId = ObjectId;
    return document;
}

void TDocumentSCH::ClearModel() {
    FHarnessDefinitions->Clear();
    TSourceDocument::ClearModel();
}

void TDocumentSCH::LoadHarnessDefinitions() {
    FHarnessDefinitions->Clear();
    FHarnessDefinitions->LoadForSchematic(this);
}

void TDocumentSCH::SaveHarnessDefinitions() {
    InterfacePtr<ISch_Sheet> sheet;
    if (!SCHObjectHandle || !Supports(SCHObjectHandle, sheet) || !sheet->GetState_HarnessDefinitionsChanged())
        return;
    WriteHarnessCompanion(*this, EditorAllowsDeviceSheetEditing());
    sheet->Reset_HarnessDefinitionsChanged();
}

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
    if (definitions.size() + instances.size() <= 1) return;
    TViolationValues values;
    values.Texts << HarnessType;
    if (projectDefinition) values.Related.push_back(projectDefinition);
    values.Related.insert(values.Related.end(), definitions.begin(), definitions.end());
    values.Related.insert(values.Related.end(), instances.begin(), instances.end());
    SubmitViolationOfClass(QStringLiteral("TViolation_ConflictingHarnessDefinitions"), this, values);
}

void TDocumentSCH::CheckHarnessTypes() {
    QStringList types;
    QSet<QString> seen;
    auto add = [&](const QString& Type) {
        if (!seen.contains(Type.toUpper())) {
            seen.insert(Type.toUpper());
            types << Type;
        }
    };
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

void RegisterSchematicDocumentClasses() {
    static const bool registered = [] {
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
