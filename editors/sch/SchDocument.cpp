#include "editors/sch/SchDocument.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "editors/sch/SchAddedObjects.h"
#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLinks.h"
#include "editors/sch/SchNets.h"
#include "editors/sch/SchPlaces.h"
#include "editors/sch/SchView.h"
#include "editors/sch/SchWriteBack.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_KicadLibraryTables.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/util/Rt_KicadHierarchy.h"
#include "rtl/util/Rt_SExpression.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch_editor {

TSchDocument::TSchDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                           const QString& AFileName, TSchServer& AServer)
    : TEditorDocument(AModule, AKind, AFileName)
    , FServer(&AServer)
    , FSheetPath(AFileName) {}

TSchDocument::~TSchDocument() {
    FServer->Close(FSheetPath);
}

namespace {

// The document's one view: the sheet, read-only.
class TSchEditorView : public TServerDocumentEditorView {
public:
    TSchEditorView(IServerDocument* ADocument, TSchSheetView* AForm)
        : TServerDocumentEditorView(QStringLiteral("SchematicEditor"), ADocument, AForm) {}
    ~TSchEditorView() override { delete Form(); }
};

} // namespace

void TSchDocument::CreateViews() {
    FView = new TSchSheetView([this] {
        // Read again when its file changed (after the workspace's save renamed a copy over it).
        return static_cast<TSchSheet*>(FServer->GetSchDocumentByPath(FSheetPath).Get());
    });
    FView->setObjectName(QStringLiteral("SchSheetView"));
    FView->SheetPath = FSheetPath;
    FView->Problem = [this] { return FServer->ReadFailure(FSheetPath); };
    FView->Placements = [this] {
        std::vector<std::pair<QString, QString>> placements;
        for (const TSchServer::TPlacement& placement : FServer->SheetPlacements(FSheetPath))
            placements.emplace_back(placement.Path, placement.Title);
        return placements;
    };
    FView->PlacementTexts = [this](const QString& APlacement) {
        return FServer->PlacementTexts(FSheetPath, APlacement);
    };
    FView->resize(1100, 780);
    FView->setWindowTitle(QFileInfo(FFileName).fileName());
    TServerDocument::AddView(InterfacePtr<IServerDocumentView>(
        new TSchEditorView(static_cast<IServerDocumentImpl*>(this), FView)));
}

LongBool TSchDocument::LoadFromFile() {
    return FServer->GetSchDocumentByPath(FFileName) ? -1 : 0;
}

namespace {

// The editor's object behind a design object of this sheet, as interface T.
template <class T> InterfacePtr<T> EditorObject(TSchServer& Server, const InterfacePtr<IDMObject>& Object) {
    InterfacePtr<T> found;
    InterfacePtr<IInterface> object;
    if (Object && Server.GetObjectInterface(Object->DM_SCHObjectHandle(), T::IID, object))
        Supports(object, found);
    return found;
}

template <class Field> TFieldEdit EditOf(Field* AField, const QString& Value) {
    return TFieldEdit{&AField->Token, Value, &AField->Text};
}

// A symbol read from the file whose unit was set since (its token still holds the unit read).
bool UnitSetSinceRead(const TSchComponent& Symbol) {
    return !Symbol.Pending && !Symbol.UnitText.isEmpty() &&
           Symbol.UnitText != QString::number(Symbol.CurrentPartId);
}

// The units set on the sheet's symbols since it was read (a script's CurrentPartID), as edits
// of their unit tokens; a symbol whose placement names no unit gets one first. Raises
// EFileError as GiveUnitToken does.
std::vector<TFieldEdit> UnitEditsOf(TSchSheet& Sheet) {
    std::vector<TFieldEdit> edits;
    for (const auto& child : Sheet.Children) {
        auto* symbol = dynamic_cast<TSchComponent*>(child.Get());
        if (!symbol || !UnitSetSinceRead(*symbol)) continue;
        if (symbol->UnitToken.End <= symbol->UnitToken.Begin) GiveUnitToken(Sheet, *symbol);
        edits.push_back(
            TFieldEdit{&symbol->UnitToken, QString::number(symbol->CurrentPartId), &symbol->UnitText, true});
    }
    return edits;
}

// The mandatory field of the id (0 Reference, 1 Value, 2 Footprint, 3 Datasheet); nil when the
// symbol lacks it.
const TSchParameter* FieldOfId(const TSchComponent& Component, int32_t Id) {
    for (const auto& child : Component.Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()); field && field->FieldId == Id)
            return field;
    return nullptr;
}

TSchParameter* FieldNamed(const TSchComponent& Component, const QString& Name) {
    for (const auto& child : Component.Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
            field && field->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

// The fields every KiCad symbol has: Reference and Value carry the part, Footprint and
// Datasheet may be empty but stay.
bool IsMandatoryField(const QString& Name) {
    for (const char* mandatory : {"Reference", "Value", "Footprint", "Datasheet"})
        if (Name.compare(QLatin1String(mandatory), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Why a change of the kind has no place in a KiCad sheet.
QString UnheldChange(TModificationKind Kind) {
    switch (Kind) {
    case eModification_ChangeComponentLibrary:
        return QStringLiteral("a KiCad symbol's library is the nickname of its lib_id; choose the symbol of "
                              "the other library by its library reference instead");
    case eModification_ChangeSubPartID:
        return QStringLiteral("a KiCad symbol's unit is changed in the sheet, not by a change order");
    default:
        return QStringLiteral("this change has no place in a KiCad sheet file");
    }
}

} // namespace

bool TSchDocument::Refuse(const QString& AReason) {
    const QString error = QFileInfo(FSheetPath).fileName() + QStringLiteral(": ") + AReason;
    FServer->Errors << error;
    ReportSchError(error);
    return false;
}

TSchComponent* TSchDocument::ComponentOf(const InterfacePtr<IDMObject>& AObject) const {
    InterfacePtr<ISch_Component> component = EditorObject<ISch_Component>(*FServer, AObject);
    // A model names its part.
    InterfacePtr<IComponentImplementation> model;
    if (!component && Supports(AObject, model))
        if (const InterfacePtr<IPart> part = model->DM_Part())
            component = EditorObject<ISch_Component>(*FServer, InterfacePtr<IDMObject>(part.Get()));
    return component ? static_cast<TSchComponent*>(component.Get()) : nullptr;
}

namespace {

// The nickname the Footprint field takes for the library a model names: a nickname as it
// stands, a library folder (or a footprint file in one) or a ".pretty" folder's name by the
// nickname the footprint library tables give it there; empty with Why when the field cannot
// name it. A library given as a folder must hold the footprint.
QString FootprintNickname(const QString& ALibrary, const QString& AName, const QString& AProjectFolder,
                          QString& Why) {
    static const QStringList foreign = {QStringLiteral("pcblib"), QStringLiteral("intlib"),
                                        QStringLiteral("lib"), QStringLiteral("dblib"),
                                        QStringLiteral("svndblib")};
    const QString library = QString(ALibrary).replace(u'\\', u'/');
    const bool path = library.contains(u'/');
    const QFileInfo info(path ? library : QString());
    const QString suffix = QFileInfo(library).suffix().toLower();
    if (!path && !KicadFootprintLibraryFolder(library, AProjectFolder).isEmpty()) return library;
    if (foreign.contains(suffix)) {
        Why = QStringLiteral("%1 is no KiCad footprint library: a KiCad symbol's footprint comes from a "
                             ".pretty library of the footprint library tables")
                  .arg(library);
        return {};
    }
    if (!path && suffix != QLatin1String("pretty")) return library; // a nickname of libraries not here
    QString folder;
    if (path) {
        folder = suffix == QLatin1String("kicad_mod") ? info.absolutePath() : info.absoluteFilePath();
        if (!QFileInfo(folder).isDir()) {
            Why = QStringLiteral("the footprint library %1 does not exist").arg(library);
            return {};
        }
    } else {
        // A folder's name: the table's library of that folder name.
        folder = KicadFootprintLibraryFolderNamed(library, AProjectFolder);
        if (folder.isEmpty()) {
            Why = QStringLiteral("no footprint library table of the project or the user has a library %1")
                      .arg(library);
            return {};
        }
    }
    const QString nickname = KicadFootprintLibraryNickname(folder, AProjectFolder);
    if (nickname.isEmpty()) {
        Why =
            QStringLiteral("the footprint library %1 is in no footprint library table of the project or the "
                           "user: a KiCad symbol names its footprint's library by a nickname of those tables "
                           "(add it to the project's fp-lib-table)")
                .arg(folder);
        return {};
    }
    if (!QFileInfo(QDir(folder).filePath(AName + QStringLiteral(".kicad_mod"))).isFile()) {
        Why =
            QStringLiteral("the footprint library %1 (%2) has no footprint %3").arg(nickname, folder, AName);
        return {};
    }
    return nickname;
}

} // namespace

bool TSchDocument::ChangeFootprint(TECO_Mode Mode, TModificationKind Kind,
                                   const InterfacePtr<IDMObject>& Object,
                                   const InterfacePtr<IDMObject>& Reference) {
    if (Mode == eECO_CheckSupportForAction) return true;
    // The symbol is the order's part (or the part of its sheet's model); the footprint is the
    // other part's, or the library model's name.
    TSchComponent* component =
        Kind == eModification_UpdateCurrentImplementation || Kind == eModification_UpdateImplementationValues
            ? ComponentOf(Reference)
            : ComponentOf(Object);
    InterfacePtr<IDMObject> source = Kind == eModification_ChangeComponentFootPrint ? Reference : Object;
    // A comparison may name the sheet's part second: the footprint is then the first's.
    if (!component && Kind == eModification_ChangeComponentFootPrint && (component = ComponentOf(Reference)))
        source = Object;
    if (!component) return Refuse(QStringLiteral("the symbol whose footprint changes is not on this sheet"));
    QString footprint;
    InterfacePtr<IComponentImplementation> model;
    InterfacePtr<IPart> part;
    if (Supports(source, model)) {
        if (model->DM_ModelType().compare(QLatin1String("PCBLIB"), Qt::CaseInsensitive) != 0)
            return Refuse(QStringLiteral("a KiCad symbol holds a footprint and no %1 model")
                              .arg(model->DM_ModelType()));
        footprint = model->DM_ModelName();
        // A model's library is the footprint's, by the nickname the tables give it.
        const QString library = model->DM_DatafileCount() > 0 ? model->DM_DatafileLocation(0) : QString();
        if (!footprint.contains(u':') && !library.isEmpty()) {
            QString why;
            const QString nickname =
                FootprintNickname(library, footprint, QFileInfo(FSheetPath).absolutePath(), why);
            if (nickname.isEmpty()) return Refuse(why);
            footprint = nickname + u':' + footprint;
        }
        // The sheet's model whose library the order takes away ("any library"): a KiCad
        // symbol's field always names one.
        InterfacePtr<IComponentImplementation> existing;
        if (Kind == eModification_UpdateImplementationValues && library.isEmpty() &&
            !footprint.contains(u':') && Supports(Reference, existing) && existing->DM_DatafileCount() > 0 &&
            !existing->DM_DatafileLocation(0).isEmpty())
            return Refuse(
                QStringLiteral("a KiCad symbol's footprint is of one library, which its Footprint field "
                               "names: choose the library of %1 by its name or its folder")
                    .arg(footprint));
    } else if (Supports(source, part)) {
        footprint = part->DM_Footprint();
    }
    if (footprint.isEmpty())
        return Refuse(QStringLiteral("the order names no footprint for ") + component->Text);
    // A name without its library is one of the library the symbol's footprint is from.
    const QString old = ComponentFieldValue(*component, QStringLiteral("Footprint"));
    if (!footprint.contains(u':') && old.contains(u':'))
        footprint = old.section(u':', 0, 0) + u':' + footprint;
    if (Mode != eECO_PerformAction) return true;
    SetComponentFieldValue(*component, QStringLiteral("Footprint"), footprint);
    SyncFootprintModel(*component);
    Redraw();
    return true;
}

bool TSchDocument::RenameField(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object,
                               const InterfacePtr<IDMObject>& Reference) {
    if (Mode == eECO_CheckSupportForAction) return true;
    InterfacePtr<IParameter> parameter;
    TSchComponent* component = ComponentOf(Reference);
    if (!Supports(Object, parameter) || !component)
        return Refuse(QStringLiteral("the parameter is not on this sheet"));
    TSchParameter* field = FieldNamed(*component, parameter->DM_Name());
    const QString name = parameter->DM_NewName();
    if (!field || field->Token.Begin == field->Token.End)
        return Refuse(QStringLiteral("%1 has no field %2").arg(component->Text, parameter->DM_Name()));
    if (IsMandatoryField(field->Name) || IsMandatoryField(name))
        return Refuse(
            QStringLiteral("the fields Reference, Value, Footprint and Datasheet of a KiCad symbol keep "
                           "their names"));
    if (name.isEmpty() || FieldNamed(*component, name))
        return Refuse(QStringLiteral("%1 has a field %2 already").arg(component->Text, name));
    TSchSheet& sheet = *component->Sheet;
    uint32_t begin = 0, end = 0;
    if (!SheetNodeAround(sheet, field->Token.Begin, "property", begin, end))
        return Refuse(QStringLiteral("the field %1 is no property of the file").arg(field->Name));
    // The name is the property's first string.
    const QByteArray head = "(property ";
    const uint32_t nameBegin = begin + uint32_t(head.size());
    const uint32_t nameEnd = field->Token.Begin - 1;
    if (!sheet.Bytes.mid(begin, head.size()).startsWith(head) || nameEnd <= nameBegin)
        return Refuse(
            QStringLiteral("the field %1 is written in a way this editor does not rename").arg(field->Name));
    if (Mode != eECO_PerformAction) return true;
    WriteSheetSplice(sheet, nameBegin, nameEnd, TSExprDocument::Quote(name));
    field->Name = name;
    Redraw();
    return true;
}

namespace {

// The sheet's lib_symbols entry of the library id: its bytes; false when the sheet has none.
bool LibrarySymbolEntry(const TSchSheet& Sheet, const QString& LibId, uint32_t& Begin, uint32_t& End) {
    const TSExprDocument d(Sheet.Bytes);
    for (uint32_t symbol : d.Children(d.Find(d.Root(), "lib_symbols")))
        if (d.Head(symbol) == "symbol" && d.Text(d.Item(symbol, 1)) == LibId) {
            Begin = d.Node(symbol).Begin;
            End = d.Node(symbol).End;
            return true;
        }
    return false;
}

// The library symbol's text (as a loaded component keeps it) named LibId, as the sheet's
// lib_symbols hold it.
QByteArray LibrarySymbolNamed(const QByteArray& Symbol, const QString& LibId) {
    const TSExprDocument d(Symbol);
    const TSExprNode& name = d.Node(d.Item(d.Root(), 1));
    QByteArray text = Symbol.mid(d.Node(d.Root()).Begin, d.Node(d.Root()).End - d.Node(d.Root()).Begin);
    return text.replace(qsizetype(name.Begin - d.Node(d.Root()).Begin), qsizetype(name.End - name.Begin),
                        TSExprDocument::Quote(LibId));
}

} // namespace

TSchComponent* TSchDocument::LibraryComponentOf(const InterfacePtr<IDMObject>& APart, const QString& AName) {
    InterfacePtr<IPartProperties> part;
    if (!Supports(APart, part)) return nullptr;
    const QString item = AName.isEmpty() ? part->DM_DesignItemID() : AName;
    InterfacePtr<ISch_Component> loaded =
        FServer->LoadComponent(eLibIdentifierKind_Any, part->DM_LibraryIdentifier(), item);
    if (!loaded) return nullptr;
    FLoaded.push_back(loaded);
    auto* component = static_cast<TSchComponent*>(loaded.Get());
    return component->LibrarySymbol.isEmpty() ? nullptr : component;
}

bool TSchDocument::UpdateFromLibrary(TECO_Mode Mode, bool Full, const InterfacePtr<IDMObject>& Object,
                                     const InterfacePtr<IDMObject>& Reference) {
    if (Mode == eECO_CheckSupportForAction) return true;
    TSchComponent* component = ComponentOf(Object);
    if (!component || !component->Sheet || component->Pending)
        return Refuse(QStringLiteral("the symbol to update is not in this sheet's file"));
    TSchComponent* library = LibraryComponentOf(Reference, QString());
    if (!library)
        return Refuse(
            QStringLiteral("the library symbol of %1 cannot be read (see the messages before)")
                .arg(component->Designator ? component->Designator->GetState_Text() : component->Text));
    TSchSheet& sheet = *component->Sheet;
    const QString libId = component->LibraryIdentifier + u':' + component->Text;
    uint32_t begin = 0, end = 0;
    if (!LibrarySymbolEntry(sheet, libId, begin, end))
        return Refuse(QStringLiteral("the sheet's lib_symbols hold no %1").arg(libId));
    if (Mode != eECO_PerformAction) return true;
    // The body: the sheet's copy, which every placement of the symbol draws, becomes the
    // library's; the sheet is read again when the order ends, so that pins follow it.
    const QByteArray body = LibrarySymbolNamed(library->LibrarySymbol, libId);
    if (sheet.Bytes.mid(begin, end - begin) != body) {
        WriteSheetSplice(sheet, begin, end, body);
        FReadAgain = true;
    }
    // The fields: the library's values, its fields the symbol lacks added; the designator
    // and the value, which the placement gives, stay, and a field the library leaves empty
    // carries nothing over the placement's.
    if (Full)
        for (const auto& child : library->Children)
            if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
                field && static_cast<ISch_Parameter*>(field) != library->Comment &&
                field->Name != QLatin1String("Reference") && field->Name != QLatin1String("Value") &&
                !field->Text.isEmpty())
                SetComponentFieldValue(*component, field->Name, field->Text);
    SyncFootprintModel(*component);
    Redraw();
    return true;
}

bool TSchDocument::ChangeLibrarySymbol(TECO_Mode Mode, TModificationKind Kind,
                                       const InterfacePtr<IDMObject>& Object,
                                       const InterfacePtr<IDMObject>& Reference) {
    if (Mode == eECO_CheckSupportForAction) return true;
    // The parameter's new value (or the other part's library reference) names the symbol of
    // the same library.
    TSchComponent* component = ComponentOf(Reference);
    InterfacePtr<IParameter> parameter;
    InterfacePtr<IPart> other;
    QString name;
    if (Kind == eModification_ChangeLibraryReference && Supports(Object, parameter)) {
        name = parameter->DM_NewValue();
    } else {
        component = ComponentOf(Object);
        if (Supports(Reference, other)) name = other->DM_LibraryReference();
    }
    if (!component || !component->Sheet || component->Pending)
        return Refuse(QStringLiteral("the symbol to change is not in this sheet's file"));
    if (name.contains(u':')) name = name.section(u':', 1);
    if (name.isEmpty())
        return Refuse(QStringLiteral("the order names no library symbol for ") + component->Text);
    if (name == component->Text) return true;
    TSchSheet& sheet = *component->Sheet;
    const QString libId = component->LibraryIdentifier + u':' + name;
    uint32_t begin = 0, end = 0, idBegin = 0, idEnd = 0;
    if (component->FieldsEnd.Begin == 0 ||
        !SheetNodeAround(sheet, component->FieldsEnd.Begin - 1, "symbol", begin, end) || begin == 0)
        return Refuse(QStringLiteral("%1 is no symbol of the file").arg(component->Text));
    const TSExprDocument d(sheet.Bytes.mid(begin, end - begin));
    const uint32_t id = d.Item(d.Find(d.Root(), "lib_id"), 1);
    if (id == cSExprNone) return Refuse(QStringLiteral("%1 has no lib_id in the file").arg(component->Text));
    idBegin = begin + d.Node(id).Begin;
    idEnd = begin + d.Node(id).End;
    // The sheet holds a copy of each symbol it places: the new one's comes from its library.
    QByteArray entry;
    uint32_t at = 0, atEnd = 0;
    if (!LibrarySymbolEntry(sheet, libId, at, atEnd)) {
        TSchComponent* library = nullptr;
        if (InterfacePtr<IPartProperties> part;
            Supports(Reference, part) && !part->DM_LibraryIdentifier().isEmpty())
            library = LibraryComponentOf(Reference, name);
        if (!library) {
            InterfacePtr<ISch_Component> loaded =
                FServer->LoadComponent(eLibIdentifierKind_Any, component->LibraryIdentifier, name);
            if (loaded) FLoaded.push_back(loaded);
            library = loaded ? static_cast<TSchComponent*>(loaded.Get()) : nullptr;
        }
        if (!library || library->LibrarySymbol.isEmpty())
            return Refuse(QStringLiteral("the library %1 has no symbol %2 (see the messages before)")
                              .arg(component->LibraryIdentifier, name));
        entry = LibrarySymbolNamed(library->LibrarySymbol, libId);
        uint32_t first = 0, firstEnd = 0;
        if (!LibrarySymbolEntry(sheet, component->LibraryIdentifier + u':' + component->Text, first,
                                firstEnd))
            return Refuse(QStringLiteral("the sheet's lib_symbols hold no copy of %1").arg(component->Text));
        at = firstEnd;
    }
    if (Mode != eECO_PerformAction) return true;
    // The later edit first, so that the earlier one's place stands.
    if (!entry.isEmpty() && at > idBegin) WriteSheetSplice(sheet, at, at, "\n    " + entry);
    WriteSheetSplice(sheet, idBegin, idEnd, TSExprDocument::Quote(libId));
    if (!entry.isEmpty() && at <= idBegin) WriteSheetSplice(sheet, at, at, "\n    " + entry);
    component->Text = name;
    FReadAgain = true;
    Redraw();
    return true;
}

void TSchDocument::DM_End() {
    FLoaded.clear();
    if (!FReadAgain) return;
    FReadAgain = false;
    // Symbols whose library copy changed draw the new body and pins.
    FServer->Reload(FSheetPath);
    Redraw();
}

bool TSchDocument::RemoveField(TECO_Mode Mode, TSchComponent& Component, TSchParameter& Field) {
    // A mandatory field is emptied rather than removed.
    if (Field.Name.compare(QLatin1String("Footprint"), Qt::CaseInsensitive) == 0 ||
        Field.Name.compare(QLatin1String("Datasheet"), Qt::CaseInsensitive) == 0) {
        if (Mode != eECO_PerformAction) return true;
        SetComponentFieldValue(Component, Field.Name, QString());
        SyncFootprintModel(Component);
        Redraw();
        return true;
    }
    if (IsMandatoryField(Field.Name))
        return Refuse(QStringLiteral("every KiCad symbol has its %1 field; %2 keeps it")
                          .arg(Field.Name, Component.Text));
    TSchSheet& sheet = *Component.Sheet;
    uint32_t begin = 0, end = 0;
    if (Field.Token.Begin == Field.Token.End ||
        !SheetNodeAround(sheet, Field.Token.Begin, "property", begin, end))
        return Refuse(
            QStringLiteral("the field %1 of %2 is no property of the file").arg(Field.Name, Component.Text));
    if (Mode != eECO_PerformAction) return true;
    // Its whole line goes: the indentation and the line end before it.
    while (begin > 0 && (sheet.Bytes[begin - 1] == ' ' || sheet.Bytes[begin - 1] == '\t'))
        --begin;
    if (begin > 0 && sheet.Bytes[begin - 1] == '\n') --begin;
    WriteSheetSplice(sheet, begin, end, QByteArray());
    sheet.Live.erase(static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(&Field)));
    if (Component.ValueField == &Field) Component.ValueField = nullptr;
    std::erase_if(Component.Children,
                  [&](const auto& C) { return C.Get() == static_cast<ISch_BasicContainer*>(&Field); });
    Redraw();
    return true;
}

void TSchDocument::Redraw() {
    if (FView) FView->update();
}

bool TSchDocument::Mark(const InterfacePtr<IDMObject>& AObject) {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet || !AObject) return false;
    void* handle = AObject->DM_SCHObjectHandle();
    if (!handle || !sheet->Holds(handle)) return false;
    sheet->Highlighted.insert(handle);
    return true;
}

bool TSchDocument::MarkNet(const InterfacePtr<INet>& ANet) {
    bool hit = false;
    if (ANet)
        for (int32_t i = 0, n = ANet->DM_AllNetItemCount(); i < n; ++i)
            hit = Mark(InterfacePtr<IDMObject>(ANet->DM_AllNetItems(i).Get())) || hit;
    return hit;
}

void TSchDocument::Register(const InterfacePtr<IDMObject>& AObject, bool AHit) {
    if (AHit && AObject) FRegistered.push_back(AObject);
}

void TSchDocument::HL_Register_DMObject(const InterfacePtr<IDMObject>& AnObject) {
    Register(AnObject, Mark(AnObject));
}

void TSchDocument::HL_Register_NetItem(const InterfacePtr<INetItem>& ANetItem) {
    const InterfacePtr<IDMObject> item(ANetItem.Get());
    Register(item, Mark(item));
}

void TSchDocument::HL_Register_Net(const InterfacePtr<INet>& ANet) {
    Register(InterfacePtr<IDMObject>(ANet.Get()), MarkNet(ANet));
}

void TSchDocument::HL_Register_Part(const InterfacePtr<IPart>& APart) {
    const InterfacePtr<IDMObject> part(APart.Get());
    Register(part, Mark(part));
}

// A component (as a probe from a board hands it) is drawn as its parts.
void TSchDocument::HL_Register_Component(const InterfacePtr<IComponent>& AComponent) {
    if (!AComponent) return;
    bool hit = Mark(InterfacePtr<IDMObject>(AComponent.Get()));
    for (int32_t i = 0, n = AComponent->DM_SubPartCount(); i < n; ++i)
        hit = Mark(InterfacePtr<IDMObject>(AComponent->DM_SubParts(i).Get())) || hit;
    Register(InterfacePtr<IDMObject>(AComponent.Get()), hit);
}

void TSchDocument::HL_UnRegister_Object(const InterfacePtr<IDMObject>& AnObject) {
    std::erase_if(FRegistered, [&](const auto& o) { return o.Get() == AnObject.Get(); });
    if (TSchSheet* sheet = FServer->OpenSheet(FFileName); sheet && AnObject)
        sheet->Highlighted.erase(AnObject->DM_SCHObjectHandle());
}

void TSchDocument::HL_UnRegister_AllObjects() {
    FRegistered.clear();
    if (TSchSheet* sheet = FServer->OpenSheet(FFileName)) sheet->Highlighted.clear();
    Redraw();
}

void TSchDocument::HL_SetHighlightedNet(const InterfacePtr<INet>& ANet) {
    FNet = ANet;
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet) return;
    sheet->Highlighted.clear();
    MarkNet(ANet);
    Redraw();
}

void TSchDocument::HL_Begin() {
    FMethods = 0;
    FRegistered.clear();
    if (TSchSheet* sheet = FServer->OpenSheet(FFileName)) sheet->Highlighted.clear();
}

void TSchDocument::HL_End() {
    ApplyHighlightMethods();
}

void TSchDocument::ApplyHighlightMethods() {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet) return;
    sheet->DimOthers = (FMethods & (1u << eHighlight_Dim)) != 0;
    for (const auto& child : sheet->Children) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(child, drawn)) continue;
        if (FMethods & (1u << eHighlight_Select))
            drawn->SetState_Selection(sheet->Highlighted.count(static_cast<IInterface*>(child.Get())) != 0);
    }
    // Pins and marks of a net are zoomed to by their own boxes, inside their owners'.
    QRectF box;
    for (const void* handle : sheet->Highlighted) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(static_cast<IInterface*>(const_cast<void*>(handle)), drawn)) continue;
        const sch::TCoordRect r = drawn->BoundingRectangle();
        box |= QRectF(QPointF(r.Left, r.Bottom), QPointF(r.Right, r.Top)).normalized().adjusted(-1, -1, 1, 1);
    }
    if (FView && (FMethods & (1u << eHighlight_Zoom)) && !box.isEmpty()) FView->ZoomTo(box);
    Redraw();
}

bool TSchDocument::DM_ChangeObject(TECO_Mode Mode, TModificationKind Kind,
                                   const InterfacePtr<IDMObject>& Object,
                                   const InterfacePtr<IDMObject>& Reference) {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    if (!sheet) return false;
    std::vector<TFieldEdit> edits;
    TSchComponent* unitOwner = nullptr; // the symbol whose unit the edits change, and to what
    int32_t unitAfterWrite = 0;
    // The root's record of one placement that takes a designator, and its symbol.
    QString placementRoot, placementPath, placementDesignator;
    const TSchComponent* placementSymbol = nullptr;
    switch (Kind) {
    case eModification_ChangeComponentDesignator:
    case eModification_ChangeComponentComment: {
        const InterfacePtr<ISch_Component> component = EditorObject<ISch_Component>(*FServer, Object);
        InterfacePtr<IPart> reference;
        if (!component || !Supports(Reference, reference)) return false;
        auto* own = static_cast<TSchComponent*>(component.Get());
        if (Kind == eModification_ChangeComponentDesignator) {
            auto* designator = static_cast<TSchDesignator*>(own->Designator);
            if (!designator || designator->Token.Begin == designator->Token.End) return false;
            edits.push_back(EditOf(designator, reference->DM_PhysicalDesignator()));
        } else {
            // The comment is the value field's copy: the value field itself is written (the
            // mandatory one, not a field of the user's of the same name).
            TSchParameter* value = own->ValueField;
            if (!value || value->Token.End <= value->Token.Begin) return false;
            edits.push_back(EditOf(value, reference->DM_Comment()));
        }
        break;
    }
    case eModification_AnnotateComponent: {
        // Annotation gives the part its pending designator and, for a symbol of several units,
        // its pending unit; a symbol whose unit is not written in its own line cannot change it.
        const InterfacePtr<ISch_Component> component = EditorObject<ISch_Component>(*FServer, Object);
        InterfacePtr<IPart> part;
        if (!component || !Supports(Object, part) || part->DM_NewDesignator().isEmpty()) return false;
        auto* own = static_cast<TSchComponent*>(component.Get());
        auto* designator = static_cast<TSchDesignator*>(own->Designator);
        if (!designator || designator->Token.Begin == designator->Token.End) return false;
        // A part of one placement of a sheet placed more than once names the placement's sheet
        // path ("\<sheet uuid>"): the root's record of that placement takes its designator and
        // unit, and the symbol's own fields only for the first placement, as KiCad keeps them.
        // A symbol the root records for no placement yet (placed on the sheet since KiCad saved
        // the root) gets a record for each placement, in the root above its sheet.
        if (const QString placement = part->DM_UniqueIdPath(); placement.startsWith(u'\\')) {
            const TSymbolUnits units = FServer->RootSheetUnits(FFileName);
            const auto found = units.find(own->UniqueId);
            const bool recordedApart = found != units.end() && found->second.Placements > 1;
            const QString root = found != units.end() && !found->second.Root.isEmpty()
                                     ? found->second.Root
                                     : KicadRootSheetAbove(FFileName);
            const QStringList placements =
                recordedApart ? QStringList() : KicadSheetPlacements(root, FFileName);
            if (!root.isEmpty() && (recordedApart || placements.size() > 1)) {
                placementRoot = root;
                placementPath = QString(placement).replace(u'\\', u'/') + u'/' + own->UniqueId;
                placementDesignator = part->DM_NewDesignator();
                placementSymbol = own;
                // The sheet's symbols are read once for all its placements (the first one's units):
                // a unit of one placement alone cannot change.
                if (part->DM_NewPartId() != part->DM_PartID())
                    return Mode != eECO_CheckSupportForAction &&
                           Refuse(QStringLiteral("%1 is placed more than once; the unit of one placement "
                                                 "of %2 does not change")
                                      .arg(QFileInfo(FFileName).fileName(), part->DM_NewDesignator()));
                const QString first =
                    recordedApart ? found->second.Path : placements.front() + u'/' + own->UniqueId;
                if (placementPath.compare(first, Qt::CaseInsensitive) != 0) break;
            }
        }
        edits.push_back(EditOf(designator, part->DM_NewDesignator()));
        if (part->DM_NewPartId() != part->DM_PartID()) {
            if (part->DM_NewPartId() < 1 || part->DM_NewPartId() > own->Parts ||
                own->UnitToken.Begin == own->UnitToken.End)
                return false;
            edits.push_back(
                TFieldEdit{&own->UnitToken, QString::number(part->DM_NewPartId()), &own->UnitText, true});
            unitOwner = own;
            unitAfterWrite = part->DM_NewPartId();
        }
        // The edits go into the file in its order.
        std::sort(edits.begin(), edits.end(),
                  [](const TFieldEdit& A, const TFieldEdit& B) { return A.Token->Begin < B.Token->Begin; });
        break;
    }
    case eModification_ChangeParameterValue: {
        InterfacePtr<IParameter> parameter;
        if (!Supports(Object, parameter)) return false;
        InterfacePtr<ISch_Parameter> field = EditorObject<ISch_Parameter>(*FServer, Object);
        auto* own = field ? dynamic_cast<TSchParameter*>(field.Get()) : nullptr;
        if (!own) {
            // Found by name on the component the parameter belongs to.
            const InterfacePtr<ISch_Component> component = EditorObject<ISch_Component>(*FServer, Reference);
            if (component)
                for (const auto& child : static_cast<TSchComponent*>(component.Get())->Children)
                    if (auto* p = dynamic_cast<TSchParameter*>(child.Get());
                        p && p->Name.compare(parameter->DM_Name(), Qt::CaseInsensitive) == 0)
                        own = p;
        }
        // The comment is the value field's copy in the model: the value field is written.
        if (auto* component = own ? dynamic_cast<TSchComponent*>(own->Owner) : nullptr;
            component && static_cast<ISch_Parameter*>(own) == component->Comment)
            for (const auto& child : component->Children)
                if (auto* field = dynamic_cast<TSchParameter*>(child.Get()); field && field->FieldId == 1)
                    own = field;
        if (!own || own->Token.Begin == own->Token.End) return false;
        edits.push_back(EditOf(own, parameter->DM_NewValue()));
        break;
    }
    case eModification_ChangePinSwapId_Pin:
        return ChangePinSwapId(Mode, Reference);
    case eModification_SwapPin:
        return SwapPin(Mode, Object, Reference);
    case eModification_ChangeComponentFootPrint:
    case eModification_UpdateCurrentImplementation:
    case eModification_UpdateImplementationValues:
        return ChangeFootprint(Mode, Kind, Object, Reference);
    case eModification_ChangeParameterName:
        return RenameField(Mode, Object, Reference);
    case eModification_FullPartUpdate:
    case eModification_UpdatePartSymbol:
        return UpdateFromLibrary(Mode, Kind == eModification_FullPartUpdate, Object, Reference);
    case eModification_ChangeComponentLibRef:
        // Only another sheet's part names a library symbol: a board's carries none, and a
        // comparison with a board would otherwise order a change on every symbol.
        if (InterfacePtr<IPart> other; Mode == eECO_CheckSupportForAction &&
                                       (!Supports(Reference, other) || !other->DM_SCHObjectHandle() ||
                                        other->DM_LibraryReference().isEmpty()))
            return false;
        return ChangeLibrarySymbol(Mode, Kind, Object, Reference);
    case eModification_ChangeLibraryReference:
        return ChangeLibrarySymbol(Mode, Kind, Object, Reference);
    case eModification_ChangeComponentDescription:
    case eModification_ChangeComponentKind:
        // A placed symbol takes both from its library symbol; a board's footprint
        // description differs from them on every part, so they are not offered.
        return false;
    default:
        // What the file cannot hold is not offered (a comparison does not count it as
        // resolvable); asked all the same, it is refused with the reason.
        if (Mode == eECO_CheckSupportForAction) return false;
        return Refuse(UnheldChange(Kind));
    }
    if (Mode != eECO_PerformAction) return true;
    if (!edits.empty()) WriteFieldEdits(*sheet, std::move(edits));
    if (!placementPath.isEmpty()) {
        // A record made anew holds the symbol's unit, value and footprint as the sheet has them.
        const TSchParameter* value = placementSymbol->ValueField;
        const TSchParameter* footprint = FieldOfId(*placementSymbol, 2);
        WritePlacementRecord(*sheet, placementRoot,
                             TPlacementRecord{placementPath, placementDesignator, 0,
                                              placementSymbol->CurrentPartId, value ? value->Text : QString(),
                                              footprint ? footprint->Text : QString()});
    }
    AddFootprintModels(*sheet);
    // The symbol shows the written unit's body and pins.
    if (unitOwner) unitOwner->SetState_CurrentPartID(unitAfterWrite);
    if (FView) FView->update();
    return true;
}

bool TSchDocument::DM_AddMemberToObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                                        const InterfacePtr<IDMObject>&,
                                        const InterfacePtr<IDMObject>& TargetContainer) {
    InterfacePtr<IParameter> parameter;
    const InterfacePtr<ISch_Component> target = EditorObject<ISch_Component>(*FServer, TargetContainer);
    // A footprint model joins a symbol that has none: its Footprint field.
    if (InterfacePtr<IComponentImplementation> model; Supports(Member, model)) {
        if (Mode == eECO_CheckSupportForAction) return true;
        if (!target) return Refuse(QStringLiteral("the symbol the model joins is not on this sheet"));
        auto* component = static_cast<TSchComponent*>(target.Get());
        const QString old = ComponentFieldValue(*component, QStringLiteral("Footprint"));
        if (!old.isEmpty() && old != model->DM_ModelName() && !old.endsWith(u':' + model->DM_ModelName()))
            return Refuse(QStringLiteral("a KiCad symbol holds one footprint, and %1 has %2")
                              .arg(component->Text, old));
        return ChangeFootprint(Mode, eModification_UpdateImplementationValues, Member, TargetContainer);
    }
    if (!Supports(Member, parameter)) {
        if (Mode == eECO_CheckSupportForAction) return false;
        return Refuse(QStringLiteral("only parameters and footprints join a symbol on a KiCad sheet"));
    }
    if (!target) return false;
    auto* component = static_cast<TSchComponent*>(target.Get());
    const QString name = parameter->DM_Name();
    if (name.isEmpty() || component->FieldsEnd.Begin == 0) return false;
    for (const auto& child : component->Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()); field && field->Name == name)
            return false;
    if (Mode != eECO_PerformAction) return true;
    SetComponentFieldValue(*component, name, parameter->DM_Value());
    SyncFootprintModel(*component);
    Redraw();
    return true;
}

bool TSchDocument::DM_RemoveMemberFromObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Member,
                                             const InterfacePtr<IDMObject>& Container) {
    InterfacePtr<IParameter> parameter;
    InterfacePtr<IComponentImplementation> model;
    if (Mode == eECO_CheckSupportForAction) return Supports(Member, parameter) || Supports(Member, model);
    TSchComponent* component = ComponentOf(Container);
    if (!component) component = ComponentOf(Member);
    if (!component || !component->Sheet) return Refuse(QStringLiteral("the symbol is not on this sheet"));
    if (Supports(Member, model)) {
        if (model->DM_ModelType().compare(QLatin1String("PCBLIB"), Qt::CaseInsensitive) != 0)
            return Refuse(QStringLiteral("a KiCad symbol holds no %1 model").arg(model->DM_ModelType()));
        TSchParameter* footprint = FieldNamed(*component, QStringLiteral("Footprint"));
        if (!footprint || footprint->Text.isEmpty())
            return Refuse(component->Text + QStringLiteral(" has no footprint"));
        return RemoveField(Mode, *component, *footprint);
    }
    if (!Supports(Member, parameter))
        return Refuse(QStringLiteral("only parameters and footprints leave a symbol on a KiCad sheet"));
    TSchParameter* field = FieldNamed(*component, parameter->DM_Name());
    if (!field)
        return Refuse(QStringLiteral("%1 has no field %2").arg(component->Text, parameter->DM_Name()));
    return RemoveField(Mode, *component, *field);
}

bool TSchDocument::DM_AddObject(TECO_Mode Mode, const InterfacePtr<IDMObject>&) {
    if (Mode == eECO_CheckSupportForAction) return false;
    return Refuse(QStringLiteral("a symbol joins a KiCad sheet where it is placed from its library; a change "
                                 "order does not place it"));
}

bool TSchDocument::DM_RemoveObject(TECO_Mode Mode, const InterfacePtr<IDMObject>& Object) {
    // Symbols leave a sheet; nets, classes, rooms and rules are nothing of its file.
    if (InterfacePtr<IPart> part; Mode == eECO_CheckSupportForAction) return Supports(Object, part);
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    TSchComponent* component = ComponentOf(Object);
    if (!sheet || !component || component->Sheet != sheet)
        return Refuse(QStringLiteral("only symbols of this sheet are removed from it"));
    if (component->Pending) return Refuse(component->Text + QStringLiteral(" is not in the file yet"));
    uint32_t begin = 0, end = 0;
    // The symbol's node holds its fields; the file's root is not it.
    if (component->FieldsEnd.Begin == 0 ||
        !SheetNodeAround(*sheet, component->FieldsEnd.Begin - 1, "symbol", begin, end) || begin == 0)
        return Refuse(QStringLiteral("%1 is no symbol of the file").arg(component->Text));
    if (Mode != eECO_PerformAction) return true;
    while (begin > 0 && (sheet->Bytes[begin - 1] == ' ' || sheet->Bytes[begin - 1] == '\t'))
        --begin;
    if (begin > 0 && sheet->Bytes[begin - 1] == '\n') --begin;
    WriteSheetSplice(*sheet, begin, end, QByteArray());
    // The symbol's objects answer no handle any longer.
    sheet->Forget(component);
    const InterfacePtr<ISch_BasicContainer> kept(static_cast<ISch_BasicContainer*>(component));
    std::erase_if(sheet->Children, [&](const auto& C) { return C.Get() == kept.Get(); });
    Redraw();
    return true;
}

LongBool TSchDocument::GetModified() {
    if (TSchSheet* sheet = FServer->OpenSheet(FSheetPath)) {
        if (!sheet->Added.empty() || !sheet->Removed.empty() || FieldsChangedSinceRead(*sheet) ||
            LabelsRenamedSinceRead(*sheet))
            return -1;
        if (PlacesDifferFromFile(*sheet)) return -1;
        for (const auto& child : sheet->Children)
            if (auto* symbol = dynamic_cast<const TSchComponent*>(child.Get());
                symbol && UnitSetSinceRead(*symbol))
                return -1;
    }
    return TEditorDocument::GetModified();
}

TDateTime TSchDocument::GetFileModifiedDate() {
    // A file this editor wrote last (a change order, a root's record of a placement) is the
    // document's own: its age is the one on disk, so that a save does not take the write for
    // another program's.
    if (TSchSheet* sheet = FServer->OpenSheet(FSheetPath);
        sheet && sheet->FileSize >= 0 && !IsAtomicSaveTemporaryName(FFileName)) {
        const QFileInfo info(FSheetPath);
        if (info.size() == sheet->FileSize && info.lastModified() == sheet->FileModified)
            UpdateModifiedDate();
    }
    return TEditorDocument::GetFileModifiedDate();
}

LongBool TSchDocument::SaveToFile(const QString&) {
    TSchSheet* sheet = FServer->OpenSheet(FSheetPath);
    if (!sheet) return 0;
    // Every change order is in the file already; units and field values set since the file
    // was read (through the editor's interface), fields added since, places changed since and
    // objects joined since wait for it. The units, fields and places go into the file first,
    // so that the objects' bytes hold them.
    if (std::vector<TFieldEdit> units = UnitEditsOf(*sheet); !units.empty())
        WriteFieldEdits(*sheet, std::move(units));
    WriteFieldsChangedSinceRead(*sheet);
    WriteLabelsRenamedSinceRead(*sheet);
    WriteRemovedObjects(*sheet);
    if (sheet->PlacesChanged) {
        const QStringList unwritten = WriteChangedPlaces(*sheet);
        sheet->PlacesChanged = false;
        // What the file cannot take stays in the program; the user is told once per save that
        // leaves something out.
        if (!unwritten.isEmpty())
            if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
                if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
                    messages->AddMessage(
                        QStringLiteral("[Warning]"),
                        QStringLiteral(
                            "%1: objects moved, turned or mirrored since the file was read keep their "
                            "places in the file: %2; move them in KiCad's schematic editor")
                            .arg(QFileInfo(FSheetPath).fileName(), unwritten.join(QStringLiteral("; "))),
                        QStringLiteral("Schematic"), FSheetPath, QString(), QString(), 0, false);
    }
    if (sheet->Added.empty()) {
        Redraw();
        return -1;
    }
    if (QFileInfo(FFileName) == QFileInfo(FSheetPath)) {
        WriteAddedObjects(*sheet);
        FServer->Reload(FSheetPath);
    } else {
        // The workspace's save writes beside the file and renames the copy over it: the
        // copy gets the objects, and the sheet is read again from its file once that changed.
        CheckSheetUnchanged(*sheet);
        const QByteArray bytes = BytesWithAddedObjects(*sheet);
        SaveFileAtomically(FFileName, bytes);
        sheet->Bytes = bytes;
        sheet->FileSize = -1;
        sheet->Added.clear();
    }
    Redraw();
    return -1;
}

bool TSchDocument::SwapPin(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin,
                           const InterfacePtr<IDMObject>& Net) {
    TSchSheet* sheet = FServer->OpenSheet(FFileName);
    const InterfacePtr<ISch_Pin> pin = EditorObject<ISch_Pin>(*FServer, Pin);
    InterfacePtr<INet> net;
    if (!sheet || !pin || !Supports(Net, net)) return false;
    const QString name = net->DM_NetName();
    if (name.isEmpty()) return false;
    // The labels that name the pin's net and nothing else; none when another pin shares them.
    const std::vector<TSchMark*> labels = PinOwnLabels(*sheet, *static_cast<TSchPin*>(pin.Get()));
    if (labels.empty()) return false;
    if (Mode != eECO_PerformAction) return true;
    std::vector<TFieldEdit> edits;
    for (TSchMark* label : labels)
        if (label->Text != name)
            edits.push_back(TFieldEdit{&label->TextToken, name, &label->Text, false, true});
    if (!edits.empty()) WriteFieldEdits(*sheet, std::move(edits));
    Redraw();
    return true;
}

bool TSchDocument::ChangePinSwapId(TECO_Mode Mode, const InterfacePtr<IDMObject>& Pin) {
    InterfacePtr<INetItem> item;
    const InterfacePtr<ISch_Pin> pin = EditorObject<ISch_Pin>(*FServer, Pin);
    if (!pin || !Supports(Pin, item) ||
        !dynamic_cast<TSchComponent*>(static_cast<TSchPin*>(pin.Get())->Owner))
        return false;
    if (Mode != eECO_PerformAction) return true;
    SetPinSwapId(*static_cast<TSchPin*>(pin.Get()), item->DM_PinSwapId());
    Redraw();
    return true;
}

} // namespace sch_editor
