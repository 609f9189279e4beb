/*
 * Gives every TConnective its parameters: adds, copies, looks up, merges and evaluates them, and
 * records proposed changes to them. The adding routines that set fields end in
 * AddParameterWithFields, which hands the new parameter to the object's list and names the object
 * as its OriginalOwner. Evaluation runs in a loop of calls: CalculateParameterValue marks the
 * parameter and calls EvaluateText, whose script engine asks LookupVariable for free names, which
 * may calculate another parameter in turn. The Evaluating mark on the parameter and EngineDepth on
 * the owner document keep that recursion finite and the shared engine undisturbed.
 */
#include "atlasdesk/model/ModelParameters.h"

#include "atlasdesk/model/ViolationKinds.h"

#include <set>

#include "atlasdesk/dialogs/Form_Parameter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/expressions/Rt_ExpressionEngine.h"

namespace atlasdesk {

namespace {

// A parameter with one of these names counts as a system parameter even when its IsSystem flag is
// not set, see IsSystemParameter. The table is scanned from end to end, so the order of the names
// carries no meaning.
const char* const cSpecialStringNames[] = {"CurrentTime",
                                           "CurrentDate",
                                           "Time",
                                           "Date",
                                           "DocumentFullPathAndName",
                                           "DocumentName",
                                           "ModifiedDate",
                                           "ApprovedBy",
                                           "CheckedBy",
                                           "Author",
                                           "CompanyName",
                                           "DrawnBy",
                                           "Engineer",
                                           "Organization",
                                           "Address1",
                                           "Address2",
                                           "Address3",
                                           "Address4",
                                           "Title",
                                           "DocumentNumber",
                                           "Revision",
                                           "SheetNumber",
                                           "SheetTotal",
                                           "Rule",
                                           "ImagePath",
                                           "ConfigurationParameters",
                                           "ConfiguratorName",
                                           "VersionControl_RevNumber",
                                           "IsUserConfigurable",
                                           "ProjectName"};

// Returned as an ordinary value, not thrown, so it reaches the outer formula as the value of the
// variable that closed the circle.
const QString cCircularReference = QStringLiteral("#Circular Reference?");
// The function name under which EvaluateText registers a formula with the engine. A formula that
// is just this name would call itself, so EvaluateText hands such a text back unchanged.
const QString cFormulaFunction = QStringLiteral("CalculateFormula");

// A static inside the function is built on first use, so a reporter can be set from another
// module's start-up code whatever the order of initialization.
TParameterViolationReporter& Reporter() {
    static TParameterViolationReporter reporter;
    return reporter;
}

TParameter* FindIn(TConnective& object, const QString& name) {
    return object.FindParameter(name);
}

} // namespace

// Kinds 0 to 3 index the table, so 1 gives BOOLEAN; a value outside that range gives an empty
// string instead of reading past the table.
QString ParameterKindName(int32_t Kind) {
    static const char* const names[] = {"STRING", "BOOLEAN", "INTEGER", "FLOAT"};
    return Kind >= 0 && Kind < 4 ? QString::fromLatin1(names[Kind]) : QString();
}

bool IsSpecialStringParameterName(const QString& Name) {
    for (const char* special : cSpecialStringNames)
        if (SameText(Name, QLatin1String(special))) return true;
    return false;
}

// Setting an empty function brings back the default path of ReportParameterViolation.
void SetParameterViolationReporter(TParameterViolationReporter AReporter) {
    Reporter() = std::move(AReporter);
}

// An installed reporter takes the place of the normal submission, and it is not told the Owner.
// Without one, the violation class is picked by the error kind: any kind other than the differing
// types is submitted as differing values.
void ReportParameterViolation(TSourceDocument* Document, int32_t ErrorKind, TConnective* Owner,
                              TParameter* First, TParameter* Second) {
    if (Reporter()) {
        Reporter()(Document, ErrorKind, First, Second);
        return;
    }
    const char* className = ErrorKind == eError_SameParameterWithDifferentTypes
                                ? "TViolation_SameParameterWithDifferentTypes"
                                : "TViolation_SameParameterWithDifferentValues";
    SubmitViolationOfClass(QLatin1String(className), Document, {{Owner, First, Second}, {}, {}, {}});
}

// ---------------------------------------------------------------- TParameter

TParameter::TParameter(TSourceDocument* AOwnerDocument)
    : TConnective(AOwnerDocument) {
    ObjectId = eIdParameter;
}

TParameter::~TParameter() {
    // Must run here, while the strings of this class still exist: by the time the base destructor
    // runs they are destroyed, and an adapter still attached could read them.
    DetachAdapter();
}

bool TParameter::IsSystemParameter() const {
    return IsSystem || IsSpecialStringParameterName(Name);
}

// The clone keeps the OriginalOwner of its source and is in no list yet. AddParameterCopy differs:
// it puts the copy in the list of the object it is called on and makes that object the owner.
std::unique_ptr<TParameter> TParameter::Clone() const {
    auto clone = std::make_unique<TParameter>(OwnerDocument);
    CopyTo(*clone);
    return clone;
}

void TParameter::CopyTo(TParameter& Target) const {
    Target.Name = Name;
    Target.ConfigurationName = ConfigurationName;
    Target.Value = Value;
    Target.RawText = RawText;
    Target.UniqueId = UniqueId;
    Target.Description = Description;
    Target.Kind = Kind;
    Target.NewName = NewName;
    Target.NewValue = NewValue;
    Target.AllowLibrarySynchronize = AllowLibrarySynchronize;
    Target.AllowDatabaseSynchronize = AllowDatabaseSynchronize;
    Target.Autoposition = Autoposition;
    Target.OriginalOwner = OriginalOwner;
    Target.PCBObjectHandle = PCBObjectHandle;
    Target.SCHObjectHandle = SCHObjectHandle;
}

void TParameter::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Name"), Name);
    AddTreeNameValue(Tree, QStringLiteral("Value"), Value);
    AddTreeNameValue(Tree, QStringLiteral("UniqueId"), UniqueId);
    AddTreeNameValue(Tree, QStringLiteral("Description"), Description);
    AddTreeNameValue(Tree, QStringLiteral("Type"), ParameterKindName(Kind));
}

QString TParameter::GetLongDescriptor() {
    return Name + QStringLiteral("=") + Value + QStringLiteral(" UniqueID:") + UniqueId;
}

QString TParameter::GetShortDescriptor() {
    return Name + QStringLiteral("=") + Value;
}

void TParameter::FillTreeNode(TXPTreeList* Tree, TdxTreeListNode* Node) {
    Tree->SetValues(Node, 0, Name);
    Tree->SetValues(Node, 1, Value);
    Tree->SetValues(Node, 2, ParameterKindName(Kind));
    // The node stores the serial id and not the address, so a node that outlives the parameter
    // finds nil through FindLiveObject instead of a dangling pointer. Asking for the id also
    // enters the parameter in the table of live objects.
    Tree->SetNodeData(Node, SerialId());
}

bool TParameter::EditProperties() {
    const QString oldName = Name;
    if (!EditParameterProperties(*this)) return false;
    // The owner's list is sorted by name: a renamed parameter moves to its new place.
    if (Name != oldName && OriginalOwner && OriginalOwner->HasParameterList()) {
        TParametersList* list = OriginalOwner->GetParameters();
        // Added again only if it was really taken out: a clone keeps its source's OriginalOwner
        // without being in that list, and must not slip in through a rename.
        if (list->Remove(this) >= 0) list->Add(this);
    }
    return true;
}

// ---------------------------------------------------------------- TParameterChanges

void TParameterChanges::AddChange(const QString& Name, const QString& NewName, const QString& NewValue,
                                  bool NewExists, bool Enabled, bool NewVisible) {
    // The first change recorded for a name wins; a later one for the same name is ignored without
    // notice.
    if (FindChange(Name)) return;
    auto change = std::make_unique<TParameterChange>();
    change->Name = Name;
    // The old state is captured now, so the record still tells the former value after the
    // parameter is edited. Without an object, or without such a parameter, the change reads as a
    // new parameter: OldExists false and OldValue empty.
    change->Parameter = FObject ? FObject->FindParameter(Name) : nullptr;
    change->OldExists = change->Parameter != nullptr;
    change->OldValue = change->Parameter ? change->Parameter->Value : QString();
    change->OldIsSystem = change->Parameter && change->Parameter->IsSystemParameter();
    change->NewName = NewName;
    change->NewValue = NewValue;
    change->NewExists = NewExists;
    change->Enabled = Enabled;
    change->NewVisible = NewVisible;
    // The string list holds bare pointers, so from here on the record is freed by Clear.
    FChanges.AddObject(Name, change.release());
}

TParameterChange* TParameterChanges::FindChange(const QString& Name) const {
    int index = -1;
    if (!FChanges.Find(Name, index)) return nullptr;
    return static_cast<TParameterChange*>(FChanges.Objects(index));
}

TParameterChange* TParameterChanges::GetChange(int32_t Index) const {
    return static_cast<TParameterChange*>(FChanges.Objects(Index));
}

// The records are freed before the list is emptied, since the list holds the only pointers to
// them.
void TParameterChanges::Clear() {
    for (int i = 0; i < FChanges.Count(); ++i)
        delete static_cast<TParameterChange*>(FChanges.Objects(i));
    FChanges.Clear();
}

int32_t CountParameterChanges(const TParameterChanges& Log) {
    int32_t count = 0;
    for (int32_t i = 0; i < Log.GetCount(); ++i)
        if (!Log.GetChange(i)->IsUnchanged()) ++count;
    return count;
}

// ---------------------------------------------------------------- TConnective: parameters

TParameter* TConnective::AddParameterWithFields(const QString& Name, const QString& ConfigurationName,
                                                const QString& Value, const QString& RawText,
                                                const QString& UniqueId, const QString& Description,
                                                int32_t Kind, bool AllowLibrarySynchronize,
                                                bool AllowDatabaseSynchronize, bool Autoposition,
                                                bool Visible) {
    auto parameter = std::make_unique<TParameter>(OwnerDocument);
    // The name has to be set before Add, because the list is sorted by name and places the
    // parameter by it.
    parameter->Name = Name;
    parameter->ConfigurationName = ConfigurationName;
    TParameter* p = parameter.get();
    GetParameters()->Add(parameter.release());
    p->Kind = Kind;
    p->Value = Value == QStringLiteral("*") ? QString() : Value;
    p->RawText = RawText;
    p->UniqueId = UniqueId;
    p->Description = Description;
    p->AllowLibrarySynchronize = AllowLibrarySynchronize;
    p->AllowDatabaseSynchronize = AllowDatabaseSynchronize;
    p->Autoposition = Autoposition;
    p->Visible = Visible;
    p->OriginalOwner = this;
    return p;
}

// The defaults for a parameter made in code: no configuration, raw text, id or description, both
// synchronize flags and autoposition on, and not visible.
TParameter* TConnective::AddParameterOfKind(const QString& Name, const QString& Value, int32_t Kind) {
    return AddParameterWithFields(Name, QString(), Value, QString(), QString(), QString(), Kind, true, true,
                                  true, false);
}

TParameter* TConnective::AddParameter(const QString& Name, const QString& Value) {
    return AddParameterOfKind(Name, Value, eParameterKind_String);
}

TParameter* TConnective::AddParameterWithRawText(const QString& Name, const QString& Value,
                                                 const QString& RawText) {
    TParameter* p = AddParameterOfKind(Name, Value, eParameterKind_String);
    p->RawText = RawText;
    return p;
}

// Apart from the owner document the parameter keeps its default fields, so it enters the list
// without a name or an OriginalOwner.
TParameter* TConnective::AddEmptyParameter() {
    auto parameter = std::make_unique<TParameter>(OwnerDocument);
    TParameter* p = parameter.get();
    GetParameters()->Add(parameter.release());
    return p;
}

TParameter* TConnective::AddParameterCopy(const TParameter& Source) {
    // Going through AddParameterWithFields gives the copy this object's document and makes this
    // object its OriginalOwner. The fields that call does not take are filled in afterwards.
    TParameter* p = AddParameterWithFields(Source.Name, Source.ConfigurationName, Source.Value,
                                           Source.RawText, Source.UniqueId, Source.Description, Source.Kind,
                                           Source.AllowLibrarySynchronize, Source.AllowDatabaseSynchronize,
                                           Source.Autoposition, Source.Visible);
    p->IsSystem = Source.IsSystem;
    p->SCHObjectHandle = Source.SCHObjectHandle;
    p->PCBObjectHandle = Source.PCBObjectHandle;
    p->LocationX = Source.LocationX;
    p->LocationY = Source.LocationY;
    return p;
}

TParameter* TConnective::AddParameterFromInterface(ISch_Parameter* P) {
    if (!P) return nullptr;
    const QString fullName = P->GetState_Name().left(255);
    // Only the first colon splits: "Tol:A:B" gives the name "Tol" and the configuration "A:B". A
    // name without a colon gets an empty configuration.
    const qsizetype colon = fullName.indexOf(u':');
    const QString name = colon < 0 ? fullName : fullName.left(colon).left(255);
    const QString configuration = colon < 0 ? QString() : fullName.mid(colon + 1).left(255);
    // The value with its formula evaluated, where the editor's parameter tells it.
    InterfacePtr<ISch_CalculatedParameter> calculated;
    const QString value = Supports(static_cast<IInterface*>(P), calculated)
                              ? calculated->GetState_CalculatedValueString()
                              : P->GetState_Text();
    // The calculated value goes to Value while the editor's own text stays in RawText. A formula
    // is thus kept and can be evaluated again by CalculateParameterValue.
    TParameter* p = AddParameterWithFields(
        name, configuration, value, P->GetState_Text(), P->GetState_UniqueId(),
        P->GetState_DescriptionString(), P->GetState_ParamType(), P->GetState_AllowLibrarySynchronize(),
        P->GetState_AllowDatabaseSynchronize(), P->GetState_Autoposition(), !P->GetState_IsHidden());
    p->SCHObjectHandle = InterfacePtr<IInterface>(P);
    p->Selected = P->GetState_Selection();
    p->OriginalOwner = this;
    return p;
}

void TConnective::CopyParametersFrom(TConnective& Other) {
    // A source without parameters gives nothing, and is not given an empty list for it:
    // most nets and parts of a copied sheet have none.
    if (&Other == this || !Other.HasParameterList() || Other.GetParameters()->GetCount() == 0) return;
    // The pointers are gathered first, so the loop that adds copies does not depend on walking the
    // source list meanwhile.
    std::vector<TAbstractObject*> sources;
    Other.GetParameters()->CopyToList(sources);
    for (TAbstractObject* item : sources)
        if (item) AddParameterCopy(*static_cast<TParameter*>(item));
}

// The first match in list order is returned and the configuration is not compared, so of several
// parameters that differ only in configuration the callers see one. Nil when the object has no
// list; none is created for a search.
TParameter* TConnective::FindParameter(const QString& Name) const {
    if (!FParameters) return nullptr;
    return static_cast<TParameter*>(FParameters->FirstThat([&Name](TAbstractObject* item) {
        return item && SameText(static_cast<TParameter*>(item)->Name, Name);
    }));
}

// A missing parameter counts as false.
bool TConnective::IsParameterTrue(const QString& Name) const {
    const TParameter* p = FindParameter(Name);
    return p && SameText(p->Value, QStringLiteral("True"));
}

// An object without parameters yields an empty list, never nil.
std::unique_ptr<TParametersList> TConnective::CloneParameters() {
    auto list = std::make_unique<TParametersList>(OwnerDocument, 10);
    GetParameters()->ForEach([&list](TAbstractObject* item) {
        if (item) list->Add(static_cast<TParameter*>(item)->Clone().release());
    });
    return list;
}

// The items are not copied: afterwards this object's list and List point to the same parameters,
// so they must not also be freed through List. List must not be this object's own list, which is
// emptied first.
void TConnective::ReplaceParameters(TConnectiveList& List) {
    TParametersList* own = GetParameters();
    own->FreeAndClear();
    List.ForEach([own](TAbstractObject* item) {
        if (item) own->Add(item);
    });
}

// Name, value, configuration and kind must all match. The earlier of two equal parameters goes and
// the later stays: of three equal ones at 0, 1 and 2, the first falls to the second, the second to
// the third, and the one at 2 remains.
void TConnective::RemoveExactDuplicateParameters() {
    TParametersList* list = GetParameters();
    bool removed = false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        auto* p = static_cast<TParameter*>(list->GetItem(i));
        if (!p) continue;
        for (int32_t j = i + 1; j < list->GetCount(); ++j) {
            auto* q = static_cast<TParameter*>(list->GetItem(j));
            if (!q) continue;
            if (SameText(p->Name, q->Name) && SameText(p->Value, q->Value) &&
                SameText(p->ConfigurationName, q->ConfigurationName) && p->Kind == q->Kind) {
                // Clearing the slot leaves the others at their indexes, so i and j stay valid;
                // Pack closes the gaps once the loops are done.
                list->ClearItem(i);
                delete p;
                removed = true;
                // p is freed at this point and must not be compared any further.
                break;
            }
        }
    }
    if (removed) list->Pack();
}

// Parameters of the same name and configuration are reduced to the last one. Each is compared up
// to its first match: with A=1, A=2 and A=3 of one kind, the pairs 1/2 and 2/3 are reported and
// A=3 stays. Differing kinds are reported ahead of differing values, and full duplicates go
// without a report.
void TConnective::CheckDuplicateParameters() {
    // A document is a connective too; for its own parameters the violation belongs to the document
    // itself and not to its owner document.
    TSourceDocument* document =
        InheritsFrom(TSourceDocument::StaticClass()) ? static_cast<TSourceDocument*>(this) : OwnerDocument;
    TParametersList* list = GetParameters();
    bool dropped = false;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        auto* p = static_cast<TParameter*>(list->GetItem(i));
        if (!p) continue;
        for (int32_t j = i + 1; j < list->GetCount(); ++j) {
            auto* q = static_cast<TParameter*>(list->GetItem(j));
            if (!q || !SameText(p->Name, q->Name) || !SameText(p->ConfigurationName, q->ConfigurationName))
                continue;
            const bool valuesDiffer = !SameText(p->Value, q->Value);
            if (p->Kind != q->Kind)
                ReportParameterViolation(document, eError_SameParameterWithDifferentTypes, this, p, q);
            else if (valuesDiffer)
                ReportParameterViolation(document, eError_SameParameterWithDifferentValues, this, p, q);
            // Several Rule parameters with different values may stand side by side, so p stays in
            // the list and is compared with the rest.
            if (SameText(p->Name, QStringLiteral("Rule")) && valuesDiffer) continue;
            // Out of the list, but kept: a message may still name it.
            list->ClearItem(i);
            // Borrowed parameters belong to other objects, which free them; keeping one here as
            // well would give it two owners.
            if (!ParametersBorrowed) KeepDroppedParameter(p);
            dropped = true;
            break;
        }
    }
    if (dropped) list->Pack();
}

// Only the very first character decides: "=A+1" is a formula, " =A+1" is plain text.
bool TConnective::IsFormulaString(const QString& Text) {
    return !Text.isEmpty() && Text[0] == u'=';
}

QString TConnective::CalculateParameterValue(TParameter& Parameter) {
    // Reached again while its own formula runs. With A "=B" and B "=A", calculating A looks up B,
    // whose formula looks up A, and that second visit to A ends here instead of recursing without
    // end.
    if (Parameter.Evaluating) return cCircularReference;
    Parameter.Evaluating = true;
    // Clears the mark on every way out, exceptions included. A mark left behind would make each
    // later calculation of this parameter answer with the circular reference text.
    struct TGuard {
        TParameter& P;
        ~TGuard() { P.Evaluating = false; }
    } guard{Parameter};
    // The raw text comes first because Value may already hold a calculated result, in which the
    // formula is lost.
    return EvaluateText(Parameter.RawText.isEmpty() ? Parameter.Value : Parameter.RawText);
}

QString TConnective::EvaluateText(const QString& Text) {
    if (!IsFormulaString(Text)) return Text;
    const QString formula = Text.mid(1);
    // The engine belongs to the owner document, so without a document the text comes back
    // unevaluated, with its "=".
    if (SameText(formula, cFormulaFunction) || !OwnerDocument) return Text;
    // The bare formula "=Value" is answered by a direct lookup, without the engine.
    if (SameText(formula, QStringLiteral("Value"))) return LookupVariable(QStringLiteral("Value"));
    // A formula met while another runs on the document's engine gets an engine of its own:
    // a running script is never replaced under its runner.
    std::unique_ptr<TDCExpressionEngine> nested;
    TDCExpressionEngine* engine = OwnerDocument->ExpressionEngine();
    if (OwnerDocument->EngineDepth > 0) {
        nested = std::make_unique<TDCExpressionEngine>();
        engine = nested.get();
    }
    if (!engine) return Text;
    // Raised before the engine runs, because the resolver can come back here through
    // LookupVariable; the inner call then sees a depth above 0 and takes its own engine. Each
    // return after this point has to lower it again.
    ++OwnerDocument->EngineDepth;
    // The document's engine is shared, so its settings are saved here and put back after the run.
    const bool savedSilent = engine->GetSilentRun();
    const bool savedUserFunctions = engine->GetUserFunctionsEnabled();
    QString result;
    try {
        engine->ClearScript();
        engine->AddFunction(cFormulaFunction, formula);
        // The resolver captures this object, and the document's engine can outlive it. That is why
        // it is removed again below.
        engine->SetVariableResolver([this](TAbstractExpressionEngine*, const QString& name,
                                           TScriptValue& value, int32_t,
                                           TScriptValue&) { value = TScriptValue(LookupVariable(name)); });
        engine->SetSilentRun(true);
        engine->SetUserFunctionsEnabled(true);
        TScriptValue value;
        engine->EvaluateFunction(cFormulaFunction, value);
        result = value.Deref().AsText();
    } catch (const std::exception&) {
        // A failing formula gives an error text as its value, and control goes on to the clean-up
        // below, which serves success and failure alike.
        result = cExpressionNameError;
    }
    engine->SetSilentRun(savedSilent);
    engine->SetUserFunctionsEnabled(savedUserFunctions);
    engine->SetVariableResolver(nullptr);
    --OwnerDocument->EngineDepth;
    return result;
}

// The nearest definition wins. The object's own parameter is calculated, so its formula runs under
// the circle check; a parameter of the document or the project gives its stored Value.
QString TConnective::LookupVariable(const QString& Name) {
    if (TParameter* own = FindIn(*this, Name)) return CalculateParameterValue(*own);
    if (!OwnerDocument) return Name;
    if (TParameter* p = FindIn(*OwnerDocument, Name)) return p->Value;
    // Up the sheet hierarchy, stopping where a document places itself again.
    std::set<TSourceDocument*> visited;
    // The insert in the condition ends the climb when a document comes up a second time; without
    // it, a sheet that contains itself through its symbols would loop forever.
    for (TSourceDocument* document = OwnerDocument;
         document && !document->ParentSheetSymbols.empty() && visited.insert(document).second;) {
        // Of several symbols that place this document, only the first is followed, so a sheet used
        // more than once takes its values from that one placement.
        TConnective* symbol = document->ParentSheetSymbols.front();
        // A formula on the symbol is calculated by the symbol, so its free names are looked up
        // from the symbol's place in the hierarchy and not from this object's.
        if (TParameter* p = FindIn(*symbol, Name))
            return IsFormulaString(p->RawText) ? symbol->CalculateParameterValue(*p) : p->Value;
        document = symbol->OwnerDocument;
    }
    if (TProject* project = OwnerDocument->Project())
        if (TParameter* p = FindIn(*project, Name)) return p->Value;
    // An unknown name stands for itself, so a formula that uses it gets the name as text and not
    // an error.
    return Name;
}

} // namespace atlasdesk
