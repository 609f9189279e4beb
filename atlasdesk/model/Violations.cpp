#include "atlasdesk/model/Violations.h"

#include <unordered_map>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

TCompilationStage CurrentCompilationStage = eCompilationStage_Compiling;

namespace {

constexpr int32_t cStageTreeImage = 4;
constexpr int32_t cFirstLevelTreeImage = 6;
constexpr int32_t cFirstLevelMessageImage = 71;
const QString cShowErrorKey = QStringLiteral("ShowError=");

// The kept violations by serial id: "ShowError=" numbers resolve only among them.
std::unordered_map<int64_t, TViolation*>& KeptViolations() {
    static std::unordered_map<int64_t, TViolation*> kept;
    return kept;
}

int CompareIntegers(int64_t A, int64_t B) {
    return A < B ? -1 : A > B ? 1 : 0;
}

QString Counted(const QString& Caption, int32_t Count) {
    return Caption + u'(' + QString::number(Count) + u')';
}

} // namespace

// ---------------------------------------------------------------- TViolation

TViolation::TViolation(TSourceDocument* ADocument, int32_t AErrorKind)
    : TConnective(ADocument)
    , ErrorKind(AErrorKind)
    , CompilationStage(CurrentCompilationStage) {
    ObjectId = eIdViolation;
    const TProject* project = GetViolationProject(ADocument);
    ErrorLevel =
        project ? project->ErrorLevel(AErrorKind) : GetViolationTypeDefaultLevel(TErrorKind(AErrorKind));
}

TViolation::~TViolation() {
    DetachAdapter();
}

void TViolation::KeepObject(TAbstractObject* Object) {
    FKeptIds.push_back(Object ? Object->SerialId() : 0);
}

TAbstractObject* TViolation::KeptObject(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FKeptIds.size()) return nullptr;
    return FindLiveObject(FKeptIds[size_t(Index)]);
}

void TViolation::AddRelatedObject(TAbstractObject* Object) {
    if (!Object) return;
    // The count is a sort key: out of the order while it changes.
    if (FManager) FManager->Forget(this);
    FRelatedIds.push_back(Object->SerialId());
    if (FManager) FManager->FViolations.Add(this);
}

TAbstractObject* TViolation::RelatedObject(int32_t Index) const {
    if (Index < 0 || size_t(Index) >= FRelatedIds.size()) return nullptr;
    return FindLiveObject(FRelatedIds[size_t(Index)]);
}

void TViolation::TakeLocationOf(TAbstractObject* Object) {
    if (!Object || !Object->InheritsFrom(TConnective::StaticClass())) return;
    const auto* connective = static_cast<TConnective*>(Object);
    LocationX = connective->LocationX;
    LocationY = connective->LocationY;
}

bool TViolation::Submit(std::unique_ptr<TViolation> Violation) {
    if (!Violation || Violation->ErrorLevel == eErrorLevelNoReport) return false;
    for (int32_t i = 0; i < Violation->RelatedObjectCount(); ++i)
        if (IsErcSuppressed(Violation->RelatedObject(i))) return false;
    TSourceDocument* document = Violation->OwnerDocument;
    TProject* project = document ? document->Project() : nullptr;
    if (project && IsErrorKindApplicable(Violation->ErrorKind, project->ObjectId) &&
        project->ErrorLevel(Violation->ErrorKind) != eErrorLevelNoReport) {
        for (int32_t i = 0; i < Violation->RelatedObjectCount(); ++i) {
            TAbstractObject* object = Violation->RelatedObject(i);
            if (!object || !object->InheritsFrom(TConnective::StaticClass())) continue;
            const InterfacePtr<IInterface>& handle = static_cast<TConnective*>(object)->SCHObjectHandle;
            InterfacePtr<ISch_GraphicalObject> graphical;
            if (handle && Supports(handle, graphical))
                MarkSchematicErrorObject(project, graphical.Get(), *Violation);
        }
    }
    if (document && (document->ScrapCompiling || document->UpdatingFromEditor)) return false;
    if (!project || !project->ViolationManager()) return false;
    return project->ViolationManager()->AddViolation(Violation);
}

QString TViolation::GetDetailString() {
    if (!FDetailBuilt) {
        FDetail = KindRow && KindRow->Detail ? KindRow->Detail(*this) : KeptTexts.value(0);
        FDetailBuilt = true;
    }
    return FDetail;
}

QString TViolation::GetLongDescriptor() {
    return GetViolationTypeDescription(TErrorKind(ErrorKind));
}

int32_t TViolation::GetImageIndex() {
    return cFirstLevelTreeImage + ErrorLevel;
}

TdxTreeListNode* TViolation::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, GetDetailString(), this, GetImageIndex());
    TreeNode = node;
    for (int32_t i = 0; i < RelatedObjectCount(); ++i)
        if (TAbstractObject* object = RelatedObject(i))
            AddTreeObjectNode(Tree, node, object->GetLongDescriptor(), object, object->GetImageIndex());
    return node;
}

void TViolation::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Error Kind"), GetLongDescriptor());
    AddTreeNameValue(Tree, QStringLiteral("Error Details"), GetDetailString());
    AddTreeNameValue(Tree, QStringLiteral("Document"), OwnerDocument ? OwnerDocument->FileName() : QString());
    for (int32_t i = 0; i < RelatedObjectCount(); ++i)
        if (TAbstractObject* object = RelatedObject(i))
            AddTreeNameValue(Tree, GetObjectKindName(object->ObjectId), object->GetLongDescriptor());
}

// ---------------------------------------------------------------- TViolationManager

TViolationManager::TViolationManager(TProject* AProject)
    : TConnective(nullptr)
    , FProject(AProject)
    , FViolations(nullptr, CompareViolations, 1, 10, 50) {
    ObjectId = eIdViolationManager;
}

TViolationManager::~TViolationManager() {
    ClearViolations();
    DetachAdapter();
}

TViolation* TViolationManager::GetViolation(int32_t Index) const {
    return static_cast<TViolation*>(FViolations.GetItem(Index));
}

bool TViolationManager::AddViolation(std::unique_ptr<TViolation>& Violation) {
    if (!Violation) return false;
    int32_t index = 0;
    if (FViolations.Find(Violation.get(), index)) return false;
    if (!IsErrorKindApplicable(Violation->ErrorKind, FProject ? FProject->ObjectId : eIdAbstractObject))
        return false;
    TViolation* kept = Violation.release();
    // Where the search ended is its place: no second search (the list's storage comes
    // with its first Add).
    if (FViolations.GetCount() == 0)
        FViolations.Add(kept);
    else
        FViolations.Insert(index, kept);
    kept->FManager = this;
    KeptViolations()[kept->SerialId()] = kept;
    if (!ReportToMessages) return true;
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages)
        messages->AddMessage(u'[' + ErrorLevelName(kept->ErrorLevel) + u']', kept->GetDetailString(),
                             QStringLiteral("Compiler"), kept->GetOwnerDocumentName(),
                             QStringLiteral("Atlasdesk:View"), ViolationCallBackParameters(*kept),
                             cFirstLevelMessageImage + kept->ErrorLevel, false);
    return true;
}

void TViolationManager::Forget(TViolation* Violation) {
    const int32_t index = FViolations.IndexOf(Violation);
    if (index >= 0) FViolations.Delete(index);
}

template <class Pred> void TViolationManager::FreeIf(Pred Predicate) {
    bool freed = false;
    for (int32_t i = 0; i < FViolations.GetCount(); ++i) {
        TViolation* violation = GetViolation(i);
        if (!violation || !Predicate(*violation)) continue;
        KeptViolations().erase(violation->SerialId());
        FViolations.ClearItem(i);
        delete violation;
        freed = true;
    }
    if (freed) FViolations.Pack();
}

void TViolationManager::ClearViolations() {
    FreeIf([](const TViolation&) { return true; });
}

void TViolationManager::ClearViolationsOfStage(int32_t Stage) {
    FreeIf([Stage](const TViolation& v) { return v.CompilationStage == Stage; });
}

void TViolationManager::ClearViolationsOfDocument(const TSourceDocument* Document) {
    FreeIf([Document](const TViolation& v) { return v.OwnerDocument == Document; });
}

template <class Pred> int32_t TViolationManager::CountIf(Pred Predicate) const {
    int32_t count = 0;
    for (int32_t i = 0; i < FViolations.GetCount(); ++i)
        if (const TViolation* v = GetViolation(i); v && Predicate(*v)) ++count;
    return count;
}

int32_t TViolationManager::CountByStage(int32_t Stage) const {
    return CountIf([=](const TViolation& v) { return v.CompilationStage == Stage; });
}

int32_t TViolationManager::CountByStageAndLevel(int32_t Stage, int32_t Level) const {
    return CountIf([=](const TViolation& v) { return v.CompilationStage == Stage && v.ErrorLevel == Level; });
}

int32_t TViolationManager::CountByStageLevelAndDocument(int32_t Stage, int32_t Level,
                                                        const TSourceDocument* Document) const {
    return CountIf([=](const TViolation& v) {
        return v.CompilationStage == Stage && v.ErrorLevel == Level && v.OwnerDocument == Document;
    });
}

int32_t TViolationManager::CountByStageLevelDocumentAndKind(int32_t Stage, int32_t Level, int32_t Kind,
                                                            const TSourceDocument* Document) const {
    return CountIf([=](const TViolation& v) {
        return v.CompilationStage == Stage && v.ErrorLevel == Level && v.ErrorKind == Kind &&
               v.OwnerDocument == Document;
    });
}

TdxTreeListNode* TViolationManager::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    // The first violation of a document name decides the document.
    TSortedUniqueStringList documents;
    for (int32_t i = 0; i < GetCount(); ++i) {
        TViolation* v = GetViolation(i);
        const QString key = v->GetOwnerDocumentName();
        if (documents.IndexOf(key) < 0) documents.AddObject(key, v->OwnerDocument);
    }
    for (int32_t stage = 0; stage <= 1; ++stage) {
        const int32_t inStage = CountByStage(stage);
        if (inStage <= 0) continue;
        const QString stageName = CompilationStageName(stage);
        TdxTreeListNode* stageNode =
            AddTreeObjectNode(Tree, ParentNode, Counted(stageName, inStage), this, cStageTreeImage);
        for (int32_t level = 0; level <= 3; ++level) {
            const int32_t inLevel = CountByStageAndLevel(stage, level);
            if (inLevel <= 0) continue;
            TdxTreeListNode* levelNode = AddTreeObjectNode(
                Tree, stageNode,
                Counted(ErrorLevelName(level) + QStringLiteral("s during ") + stageName, inLevel), this,
                cFirstLevelTreeImage + level);
            for (int32_t d = 0; d < documents.Count(); ++d) {
                auto* document = static_cast<TSourceDocument*>(documents.Objects(d));
                const int32_t inDocument = CountByStageLevelAndDocument(stage, level, document);
                if (inDocument <= 0) continue;
                const QString caption = document ? document->GetLongDescriptor() : QString();
                TdxTreeListNode* documentNode =
                    AddTreeObjectNode(Tree, levelNode, Counted(caption, inDocument), document,
                                      document ? document->GetImageIndex() : 0);
                for (int32_t kind = 0; kind < cErrorKindCount; ++kind) {
                    const int32_t inKind = CountByStageLevelDocumentAndKind(stage, level, kind, document);
                    if (inKind <= 0) continue;
                    TdxTreeListNode* kindNode = AddTreeObjectNode(
                        Tree, documentNode, Counted(GetViolationTypeDescription(TErrorKind(kind)), inKind),
                        const_cast<TConnectiveList*>(&FViolations), cFirstLevelTreeImage + level);
                    for (int32_t i = 0; i < GetCount(); ++i) {
                        TViolation* v = GetViolation(i);
                        if (v->CompilationStage == stage && v->ErrorLevel == level && v->ErrorKind == kind &&
                            v->OwnerDocument == document)
                            v->AddToTree(Tree, kindNode);
                    }
                }
            }
            Tree->SetExpanded(levelNode, false);
        }
        Tree->SetExpanded(stageNode, false);
    }
    return ParentNode;
}

void TViolationManager::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    for (int32_t i = 0; i < GetCount(); ++i) {
        TViolation* v = GetViolation(i);
        AddTreeNameValue(Tree, v->GetLongDescriptor(), GetViolationTypeDescription(TErrorKind(v->ErrorKind)));
    }
}

// ---------------------------------------------------------------- free routines

QString ViolationCallBackParameters(const TViolation& Violation) {
    return cShowErrorKey + QString::number(Violation.SerialId());
}

TViolation* FindKeptViolation(int64_t Number) {
    const auto found = KeptViolations().find(Number);
    return found == KeptViolations().end() ? nullptr : found->second;
}

TViolation* FindKeptViolationOfParameters(const QString& Parameters) {
    for (const QString& part : Parameters.split(u'|')) {
        if (!part.startsWith(cShowErrorKey, Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int64_t number = part.mid(cShowErrorKey.size()).trimmed().toLongLong(&ok);
        return ok ? FindKeptViolation(number) : nullptr;
    }
    return nullptr;
}

int CompareViolations(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TViolation*>(A);
    auto* b = static_cast<TViolation*>(B);
    int result = CompareStrings(a->DetailText(), b->DetailText());
    if (result == 0) result = CompareIntegers(a->ErrorKind, b->ErrorKind);
    if (result == 0) result = CompareIntegers(a->ErrorLevel, b->ErrorLevel);
    if (result == 0) result = CompareIntegers(a->RelatedObjectCount(), b->RelatedObjectCount());
    // Two duplicate-net findings are never the same finding.
    if (result == 0 && a->ErrorKind == eError_DuplicateNets && b->ErrorKind == eError_DuplicateNets)
        result = 1;
    return result;
}

TProject* GetViolationProject(const TAbstractObject* Object) {
    if (!Object) return nullptr;
    const TSourceDocument* document = Object->InheritsFrom(TSourceDocument::StaticClass())
                                          ? static_cast<const TSourceDocument*>(Object)
                                          : Object->OwnerDocument;
    return document ? document->Project() : nullptr;
}

TViolationManager* GetViolationManagerOf(const TAbstractObject* Object) {
    const TSourceDocument* document = Object ? Object->OwnerDocument : nullptr;
    const TProject* project = document ? document->Project() : nullptr;
    return project ? project->ViolationManager() : nullptr;
}

bool IsErcSuppressed(const TAbstractObject* Object) {
    if (!Object) return false;
    if (Object->ObjectId == eIdNet && Object->InheritsFrom(TNet::StaticClass()))
        return static_cast<const TNet*>(Object)->SuppressERC;
    if (Object->ObjectId >= eIdPin && Object->ObjectId <= eIdPort &&
        Object->InheritsFrom(TNetItem::StaticClass())) {
        const TNet* net = static_cast<const TNetItem*>(Object)->OwnerNetLogical;
        return net && net->SuppressERC;
    }
    return false;
}

void MarkSchematicErrorObject(const TProject* Project, IInterface* SchObject, const TViolation& Violation) {
    InterfacePtr<ISch_GraphicalObject> object;
    if (!Project || !SchObject || !Supports(SchObject, object)) return;
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Preferences> preferences = server ? server->GetState_SchPreferences() : nullptr;
    if (!preferences || Violation.ErrorKind == eError_NoError) return;
    const TErrorLevel level = Project->ErrorLevel(Violation.ErrorKind);
    const int32_t existing = object->GetState_ErrorKind();
    // The object keeps the marker of a more severe kind.
    const bool keepMarker = existing != eError_NoError && Project->ErrorLevel(existing) > level;
    if (!keepMarker && preferences->Get_ViolationDisplayByLevel(level)) {
        object->SetState_ErrorKind(Violation.ErrorKind);
        object->SetState_ErrorColor(preferences->Get_ViolationColorByLevel(level));
        object->SetState_DisplayError(preferences->Get_ViolationDisplayByLevel(level));
    }
    const QString text = ErrorLevelName(level) + QStringLiteral(": ") +
                         GetViolationTypeDescription(TErrorKind(Violation.ErrorKind));
    if (level >= eErrorLevelError)
        object->AddErrorString(text, true);
    else if (level == eErrorLevelWarning)
        object->AddErrorString(text, false);
}

} // namespace atlasdesk
