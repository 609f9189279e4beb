/*
 * Reads EDIF text into a tree of nodes and then links that tree by name. ReadEdifDesign drives it:
 * Parse lets the scanner cut the text into tokens, which pass through a small look-ahead ring to
 * the grammar routines, and these build nodes in an arena that the root takes over. Resolve then
 * indexes externals, libraries and designs in that order and points instances and port references
 * at their targets, and afterwards display strings replace the identifiers of renames. Name
 * comparison and hashing both ignore one leading "&" and ASCII case. Failures travel as EEdifError
 * and end in the result's Error.
 */
#include "atlasdesk/edif/RT_EdifManualParser.h"

#include <cstring>
#include <limits>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The cast from a derived to a base member pointer is valid, but the routine may only be called on
// an object that really is a T.
template <class T> TCustomDCParser::TScanRoutine EdifRoutine(int32_t (T::*routine)()) {
    return static_cast<TCustomDCParser::TScanRoutine>(routine);
}

// Found texts longer than this are cut in messages: a 100 MB token makes no message.
constexpr int cMaxFoundText = 100;

// Node positions are 1-based already, so they go into the error as they are; a null node gives 0,
// which stands for no position.
[[noreturn]] void SemanticError(const QString& message, const TEDIFObject* node) {
    throw EEdifError({eEdifError_Semantic, QStringLiteral("Semantic Error - Found \r") + message,
                      node ? node->Line : 0, node ? node->Offset : 0});
}

// Names by reference into the tree: resolution reads millions of them.
const QString cNoName;
// The NameOf overloads answer the name as the tree holds it, with any leading "&" kept, and null
// nodes give the empty cNoName. The reference points into the node, so it lasts no longer than the
// tree and changes when ApplyRenames rewrites an Identifier.
const QString& NameOf(const TAutoEdifRename* n) {
    if (!n) return cNoName;
    if (n->Name) return n->Name->Identifier;
    return n->Identifier;
}
const QString& NameOf(const TAutoEdifNameDef* n) {
    if (!n) return cNoName;
    if (n->Rename) return NameOf(n->Rename.get());
    if (n->Name) return n->Name->Identifier;
    return n->Identifier;
}
const QString& NameOf(const TAutoEdifNameRef* n) {
    if (!n) return cNoName;
    if (n->Name) return n->Name->Identifier;
    return n->Identifier;
}
const QString& NameOf(const TAutoEdifNameDefWithArray* n) {
    if (!n) return cNoName;
    if (n->NameDef) return NameOf(n->NameDef.get());
    if (n->Array) return NameOf(n->Array->ArrayName.get());
    return cNoName;
}
// A member reference answers the name of its array and drops the index: (member D 3) gives D. The
// index is had separately from GetMemberIndex.
const QString& NameOf(const TAutoEdifNameRefWithMember* n) {
    if (!n) return cNoName;
    if (n->NameRef) return NameOf(n->NameRef.get());
    if (n->Member) return NameOf(n->Member->ArrayName.get());
    return cNoName;
}

QString CellNameOfViewRef(const TAutoEdifViewRef* viewRef) {
    if (!viewRef || !viewRef->CellRef) return QString();
    return EdifPlainName(NameOf(viewRef->CellRef->Cell.get()));
}

} // namespace

// Builds the form in which two equal names are identical: "&abc_1" and "ABC_1" both give "ABC_1".
// One "&" is dropped, and letters outside a to z stay as they are.
QString EdifNameKey(const QString& name) {
    QString key = name.startsWith(u'&') ? name.mid(1) : name;
    for (QChar& c : key)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    return key;
}

namespace {
// A view into the name's own characters, so comparing and hashing need no copy. It must not
// outlive the string it was made from.
inline QStringView KeyView(const QString& name) {
    const qsizetype skip = !name.isEmpty() && name.constData()->unicode() == u'&' ? 1 : 0;
    return QStringView(name.constData() + skip, name.size() - skip);
}
inline char16_t FoldKeyChar(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
}
} // namespace

// Gives the same answer as comparing two EdifNameKey results, without building them. The lengths
// are compared after the "&" is skipped, so "&clk" and "CLK" are both three long and match.
bool EdifSameName(const QString& a, const QString& b) {
    const QStringView x = KeyView(a), y = KeyView(b);
    if (x.size() != y.size()) return false;
    if (x == y) return true;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x[i] != y[i] && FoldKeyChar(x[i]) != FoldKeyChar(y[i])) return false;
    return true;
}

// Must skip and fold exactly as EdifSameName does: names that compare equal have to hash equal, or
// a hashed lookup would miss them. A change to one function needs the same change in the other.
uint32_t EdifNameHash(const QString& name) {
    uint32_t hash = 2166136261u;
    for (QChar c : KeyView(name))
        hash = (hash ^ FoldKeyChar(c)) * 16777619u;
    return hash;
}

QString EdifPlainName(const QString& name) {
    return name.startsWith(u'&') ? name.mid(1) : name;
}

// Takes at most one quote from each end by turning it into a space and trimming again, so blanks
// just inside the quotes go too: a quoted " 16 " becomes 16. Quotes further in, doubled ones
// included, stay. A text that is one lone quote comes out empty.
QString StripQuotes(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return s;
    if (s.front() == u'"') s[0] = u' ';
    if (s.back() == u'"') s[s.size() - 1] = u' ';
    return s.trimmed();
}

// ---- Names ----

QString TEdifNameDef::GetName() const {
    return EdifPlainName(NameOf(this));
}
QString TEdifNameDefWithArray::GetName() const {
    return EdifPlainName(NameOf(this));
}
QString TEdifNameRef::GetName() const {
    return EdifPlainName(NameOf(this));
}
QString TEdifNameRefWithMember::GetName() const {
    return EdifPlainName(NameOf(this));
}
QString TEdifRename::GetName() const {
    return EdifPlainName(NameOf(this));
}

// Answers the first index only, and -1 when there is no member, no index or an index outside 0 to
// 2147483647. Index 2147483648 therefore gives -1 instead of wrapping to a negative number.
int32_t TEdifNameRefWithMember::GetMemberIndex() const {
    if (!Member || Member->Indices.empty()) return -1;
    // No bus has a member beyond 32 bits: such an index names none.
    const int64_t index = Member->Indices.front()->IntegerToken;
    return index < 0 || index > std::numeric_limits<int32_t>::max() ? -1 : int32_t(index);
}

QString TEdifProperty::GetName() const {
    return EdifPlainName(NameOf(PropertyName.get()));
}

// Reads just the first string of the value. A property whose typed value has no string part gives
// an empty text, the same as one without a value.
QString TEdifProperty::GetValueText() const {
    if (!TypedValue || !TypedValue->String || TypedValue->String->Value.empty()) return QString();
    return StripQuotes(TypedValue->String->Value.front()->StringToken);
}

// Unlike the GetName methods, this keeps a leading "&".
QString EdifNameDefName(const TAutoEdifNameDef* nameDef) {
    return NameOf(nameDef);
}

QString TEdif::GetName() const {
    return EdifPlainName(NameOf(FileName.get()));
}
QString TEdifCell::GetName() const {
    return EdifPlainName(NameOf(CellName.get()));
}
QString TEdifView::GetName() const {
    return EdifPlainName(NameOf(ViewName.get()));
}
QString TEdifDesign::GetName() const {
    return EdifPlainName(NameOf(DesignName.get()));
}
QString TEdifInstance::GetName() const {
    return EdifPlainName(NameOf(InstanceName.get()));
}
QString TEdifNet::GetName() const {
    return EdifPlainName(NameOf(NetName.get()));
}
QString TEdifPort::GetName() const {
    return EdifPlainName(NameOf(PortName.get()));
}

QString TEdifPort::GetDirectionText() const {
    return Direction ? QString::fromLatin1(DirectionKindNames[Direction->Kind]) : QString();
}

QString TEdifPortRef::GetPortName() const {
    return EdifPlainName(NameOf(PortName.get()));
}
QString TEdifPortRef::GetInstanceName() const {
    return InstanceRef ? EdifPlainName(NameOf(InstanceRef->InstanceName.get())) : QString();
}
int32_t TEdifPortRef::GetMemberIndex() const {
    // The downcast holds because New_NameRefWithMember makes this reader's nodes of that class.
    return PortName ? static_cast<const TEdifNameRefWithMember*>(PortName.get())->GetMemberIndex() : -1;
}
TEdifView* TEdifPortRef::GetView() const {
    return OwnerNet ? OwnerNet->OwnerView : nullptr;
}

// ---- Lookups ----

TEdifLibrary* TEdif::FindLibrary(const QString& name) const {
    // An empty name is answered without a search, so a missing library name cannot match an entry
    // that has no name itself.
    return name.isEmpty() ? nullptr : LibraryList.Find(name);
}
TEdifExternal* TEdif::FindExternal(const QString& name) const {
    return name.isEmpty() ? nullptr : ExternalList.Find(name);
}
TEdifCell* TEdif::FindCell(const QString& libraryName, const QString& cellName) const {
    // A library of that name settles the search even when it lacks the cell. Externals are tried
    // only when no library has the name.
    if (TEdifLibrary* library = FindLibrary(libraryName)) return library->FindCell(cellName);
    if (TEdifExternal* external = FindExternal(libraryName)) return external->FindCell(cellName);
    return nullptr;
}

// Needs ResolveCell to have chosen NetlistView and filled its port list. A cell without a netlist
// view answers null for any name.
TEdifPort* TEdifCell::FindPort(const QString& name) const {
    return NetlistView ? NetlistView->FindPort(name) : nullptr;
}
TEdif* TEdifCell::GetEdif() const {
    if (OwnerLibrary) return OwnerLibrary->OwnerEdif;
    if (OwnerExternal) return OwnerExternal->OwnerEdif;
    return nullptr;
}
TEdif* TEdifView::GetEdif() const {
    return OwnerCell ? OwnerCell->GetEdif() : nullptr;
}

// Throws when the reference is missing instead of answering an empty name, so callers must be
// ready for EEdifError. The name keeps its "&", which the lookups ignore.
QString TEdifDesign::GetCellName() const {
    if (!CellRef) SemanticError(QStringLiteral("Missing Design CellRef"), this);
    return NameOf(CellRef->Cell.get());
}
QString TEdifDesign::GetLibraryName() const {
    if (!CellRef) SemanticError(QStringLiteral("Missing Design CellRef"), this);
    if (!CellRef->Library) SemanticError(QStringLiteral("Missing Design Library Ref"), CellRef.get());
    return NameOf(CellRef->Library->LibraryName.get());
}

namespace {
// Checks the whole path to the cell reference, so the reference answered can be used without a
// null test. A missing view reference is reported at the instance, a missing cell reference at the
// view reference.
const TAutoEdifCellRef& InstanceCellRef(const TEdifInstance& instance) {
    if (!instance.ViewRef) SemanticError(QStringLiteral("Missing Instance ViewRef"), &instance);
    if (!instance.ViewRef->CellRef)
        SemanticError(QStringLiteral("Missing Instance CellRef"), instance.ViewRef.get());
    return *instance.ViewRef->CellRef;
}
} // namespace

QString TEdifInstance::GetCellName() const {
    return NameOf(InstanceCellRef(*this).Cell.get());
}
// An empty answer is not a failure: it means the cell reference names no library, and
// ResolveInstance then looks in the instance's own one.
QString TEdifInstance::GetLibraryName() const {
    const TAutoEdifCellRef& ref = InstanceCellRef(*this);
    return ref.Library ? NameOf(ref.Library->LibraryName.get()) : QString();
}
QString TEdifInstance::GetViewName() const {
    if (!ViewRef) SemanticError(QStringLiteral("Missing Instance ViewRef"), this);
    return NameOf(ViewRef->ViewName.get());
}
TEdifCell* TEdifInstance::GetOwnerCell() const {
    return OwnerView ? OwnerView->OwnerCell : nullptr;
}
TEdifLibrary* TEdifInstance::GetOwnerLibrary() const {
    TEdifCell* cell = GetOwnerCell();
    return cell ? cell->OwnerLibrary : nullptr;
}
TEdifPort* TEdifInstance::FindPort(const QString& name) const {
    return ResolvedCell ? ResolvedCell->FindPort(name) : nullptr;
}
TEdif* TEdifInstance::GetEdif() const {
    return OwnerView ? OwnerView->GetEdif() : nullptr;
}

// ---- Resolution ----

namespace {

void ResolveInstance(TEdif& root, TEdifInstance& instance) {
    const QString libraryName = instance.GetLibraryName();
    const QString& instanceName = NameOf(instance.InstanceName.get());
    // The owner library is reached through OwnerView and OwnerCell, so both must be set before
    // this call. ResolveView sets the first and ResolveCell the second.
    TEdifLibrary* library =
        libraryName.isEmpty() ? instance.GetOwnerLibrary() : root.FindLibrary(libraryName);
    TEdifExternal* external = library ? nullptr : root.FindExternal(libraryName);
    if (!library && !external)
        SemanticError(QStringLiteral("Missing Library ") + libraryName + QStringLiteral(" for Instance ") +
                          instanceName,
                      &instance);
    const QString cellName = instance.GetCellName();
    // Exactly one of the two pointers is set here, since the external is looked up only when there
    // is no library and having neither has already thrown.
    instance.ResolvedCell = library ? library->FindCell(cellName) : external->FindCell(cellName);
    if (!instance.ResolvedCell)
        SemanticError(QStringLiteral("Missing Cell ") + cellName + QStringLiteral(" for Instance ") +
                          instanceName,
                      &instance);
}

// The net's OwnerView must be set, and the view's ports and instances indexed, before this runs,
// because the references are looked up through that view. A net without a joined part is left with
// an empty list.
void ResolveNet(TEdifNet& net) {
    if (!net.Joined) return;
    const QString& netName = NameOf(net.NetName.get());
    net.PortRefList.Reserve(net.Joined->Ports.size());
    for (auto& item : net.Joined->Ports) {
        auto& portRef = static_cast<TEdifPortRef&>(*item);
        const QString& portName = NameOf(portRef.PortName.get());
        net.PortRefList.Add(portName, &portRef);
        portRef.OwnerNet = &net;
        const QString& instanceName =
            portRef.InstanceRef ? NameOf(portRef.InstanceRef->InstanceName.get()) : cNoName;
        // With an instance named, the port belongs to the cell which that instance places. Without
        // one, it is a port of the view the net lies in. So (portRef A (instanceRef U1)) looks for
        // A on the cell of U1, and a bare (portRef A) looks for A on the view itself.
        if (!instanceName.isEmpty()) {
            portRef.ResolvedInstance = net.OwnerView->FindInstance(instanceName);
            if (!portRef.ResolvedInstance)
                SemanticError(QStringLiteral("Unresolved instance name ") + instanceName +
                                  QStringLiteral(" in PortRef ") + portName + QStringLiteral("in net ") +
                                  netName,
                              portRef.InstanceRef.get());
            // FindPort goes through the instance's ResolvedCell, so instances must be resolved
            // before nets. A cell without a netlist view has no ports to find, and the reference
            // then ends in the error below.
            portRef.ResolvedPort = portRef.ResolvedInstance->FindPort(portName);
        } else {
            portRef.ResolvedInstance = nullptr;
            portRef.ResolvedPort = net.OwnerView->FindPort(portName);
        }
        if (!portRef.ResolvedPort)
            SemanticError(QStringLiteral("Unresolved port name in PortRef ") + portName +
                              QStringLiteral("in net ") + netName,
                          portRef.PortName.get());
    }
}

// The order matters: ports first, then instances, then nets, because the port references of a net
// look up both of the others. The lists are reserved up front since their final sizes are known.
void ResolveView(TEdif& root, TEdifView& view) {
    if (view.Interface) view.PortList.Reserve(view.Interface->Ports.size());
    if (view.Contents) {
        view.InstanceList.Reserve(view.Contents->Instances.size());
        view.NetList.Reserve(view.Contents->Nets.size());
    }
    if (view.Interface)
        for (auto& port : view.Interface->Ports)
            view.PortList.Add(NameOf(port->PortName.get()), static_cast<TEdifPort*>(port.get()));
    if (!view.Contents) return;
    for (auto& item : view.Contents->Instances) {
        auto& instance = static_cast<TEdifInstance&>(*item);
        view.InstanceList.Add(NameOf(instance.InstanceName.get()), &instance);
        // Set before ResolveInstance, which climbs from the view to the library when the instance
        // names none.
        instance.OwnerView = &view;
        ResolveInstance(root, instance);
    }
    for (auto& item : view.Contents->Nets) {
        auto& net = static_cast<TEdifNet&>(*item);
        view.NetList.Add(NameOf(net.NetName.get()), &net);
        net.OwnerView = &view;
        ResolveNet(net);
    }
}

// The first NETLIST view is taken and later ones are ignored. Views of other kinds get no
// OwnerCell and are not indexed, and a cell without a netlist view is no error by itself.
void ResolveCell(TEdif& root, TEdifCell& cell) {
    for (auto& view : cell.Views) {
        if (view->ViewType && view->ViewType->Kind == 5 /* NETLIST */) {
            cell.NetlistView = static_cast<TEdifView*>(view.get());
            break;
        }
    }
    if (!cell.NetlistView) return;
    cell.NetlistView->OwnerCell = &cell;
    // Skipping leaves out ResolveView as a whole, so the view's port list stays empty along with
    // its instances and nets. OwnerCell is set either way, so GetEdif works from the view.
    if (!cell.SkipViewContents) ResolveView(root, *cell.NetlistView);
}

// Indexes a library's (or an external's) cells in file order, resolving each as it comes:
// a cell reaches the cells indexed before it.
template <class Owner>
void IndexLibrary(TEdif& root, TEdifNameIndex<Owner>& index, Owner& owner, Owner* TEdifCell::*ownerField) {
    // The member pointer tells the two kinds of owner apart, so that one routine fills
    // OwnerLibrary for libraries and OwnerExternal for externals.
    index.Add(NameOf(owner.LibraryName.get()), &owner);
    owner.OwnerEdif = &root;
    for (auto& c : owner.Cells) {
        auto& cell = static_cast<TEdifCell&>(*c);
        owner.CellList.Add(NameOf(cell.CellName.get()), &cell);
        // The owner has to be known before ResolveCell, because instances inside the cell find
        // their default library through it.
        cell.*ownerField = &owner;
        ResolveCell(root, cell);
    }
}

} // namespace

// Externals come first so that cells in libraries can refer to them, and designs come last because
// a top cell may lie in any of them. A library can reach libraries that stand before it in the
// file, but not later ones. The first failure throws and leaves the rest unlinked.
void TEdif::Resolve() {
    for (auto& item : ExternalLibraries)
        IndexLibrary(*this, ExternalList, static_cast<TEdifExternal&>(*item), &TEdifCell::OwnerExternal);
    for (auto& item : InternalLibraries)
        IndexLibrary(*this, LibraryList, static_cast<TEdifLibrary&>(*item), &TEdifCell::OwnerLibrary);
    for (auto& item : Designs) {
        auto& design = static_cast<TEdifDesign&>(*item);
        const QString cellName = design.GetCellName();
        const QString libraryName = design.GetLibraryName();
        design.TopCell = FindCell(libraryName, cellName);
        if (!design.TopCell)
            SemanticError(QStringLiteral("TopLevelCell not found for LibraryName-") + cellName, &design);
        DesignList.Add(NameOf(design.DesignName.get()), &design);
    }
}

// ---- Tree captions ----

QTreeWidgetItem* TEdif::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)caption;
    return TAutoEdifEdif::AddToTree(items, parent, QStringLiteral("Edif Document=") + GetName());
}
QTreeWidgetItem* TEdifCell::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)caption;
    return TAutoEdifCell::AddToTree(items, parent, QStringLiteral("Cell Name=") + GetName());
}
QTreeWidgetItem* TEdifView::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)caption;
    const QString type = ViewType ? QString::fromLatin1(ViewKindNames[ViewType->Kind]) : QString();
    return TAutoEdifView::AddToTree(
        items, parent, QStringLiteral("View Name=") + GetName() + QStringLiteral(" Type=") + type);
}
// The incoming caption is ignored, as in the other overrides here. The getters throw when the cell
// or library reference is missing, so filling a tree can raise EEdifError.
QTreeWidgetItem* TEdifDesign::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)caption;
    QString text = QStringLiteral("Design Name=") + GetName();
    const QString library = EdifPlainName(GetLibraryName());
    const QString cell = EdifPlainName(GetCellName());
    if (!library.isEmpty()) text += QStringLiteral(" Library=") + library;
    if (!cell.isEmpty()) text += QStringLiteral(" Cell=") + cell;
    return TAutoEdifDesign::AddToTree(items, parent, text);
}
QTreeWidgetItem* TEdifInstance::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent,
                                          const QString& caption) {
    (void)caption;
    // The getters below throw on a missing view or cell reference. ResolveInstance does not visit
    // instances of skipped contents or of views that are not netlists, so for those such an error
    // first shows here.
    QString text = QStringLiteral("Instance Name=") + GetName();
    const QString library = EdifPlainName(GetLibraryName());
    const QString cell = EdifPlainName(GetCellName());
    const QString view = EdifPlainName(GetViewName());
    if (!library.isEmpty()) text += QStringLiteral(" LibraryName=") + library;
    if (!cell.isEmpty()) text += QStringLiteral(" CellName=") + cell;
    if (!view.isEmpty()) text += QStringLiteral(" ViewName=") + view;
    return TAutoEdifInstance::AddToTree(items, parent, text);
}
QTreeWidgetItem* TEdifNet::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)caption;
    return TAutoEdifNet::AddToTree(items, parent, QStringLiteral("Net Name=") + GetName());
}
QTreeWidgetItem* TEdifPort::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)caption;
    const QString direction = GetDirectionText();
    return TAutoEdifPort::AddToTree(items, parent,
                                    QStringLiteral("Port ") + GetName() +
                                        (direction.isEmpty() ? QStringLiteral(" (Direction unspecified)")
                                                             : QStringLiteral(" (") + direction + u')'));
}
QTreeWidgetItem* TEdifPortRef::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent,
                                         const QString& caption) {
    (void)caption;
    QString text = QStringLiteral("Port Name=") + GetPortName();
    const QString instance = GetInstanceName();
    if (!instance.isEmpty()) text += QStringLiteral(" Instance=") + instance;
    if (ViewRef) {
        if (!ViewRef->CellRef) SemanticError(QStringLiteral("Missing CellRef in ViewRef"), this);
        const QString cell = CellNameOfViewRef(ViewRef.get());
        if (!cell.isEmpty()) text += QStringLiteral(" View=") + cell;
    }
    return TAutoEdifPortRef::AddToTree(items, parent, text);
}

// ---- Lexer ----

TEdifScanner::TEdifScanner() {
    std::vector<const char*> words(EdifKeywords, EdifKeywords + cEdifKeywordCount);
    WordList().BeginUpdate();
    WordList().Clear();
    for (int i = 0; i < cEdifKeywordCount; ++i) {
        WordList().AddObject(QString::fromLatin1(EdifKeywords[i]), TStringList::IntToObject(i));
        // The longest word's length lets ScanEdifIdentifier call longer words names without
        // hashing them.
        FLongestWord = std::max<ptrdiff_t>(FLongestWord, ptrdiff_t(std::strlen(EdifKeywords[i])));
        const uint32_t hash = WordHash(EdifKeywords[i], ptrdiff_t(std::strlen(EdifKeywords[i])));
        // The top bits of the hash pick the slot, and a taken slot passes the word on to the next,
        // wrapping at the end of the table. ScanEdifIdentifier walks the same way and stops at an
        // empty slot, so the table must keep at least one slot free, or an unknown word would be
        // searched for without end.
        uint32_t slot = hash >> (32 - cWordSlotBits);
        while (FWordSlots[slot].ID >= 0)
            slot = (slot + 1) & (cWordSlots - 1);
        FWordSlots[slot] = {hash, i, ptrdiff_t(std::strlen(EdifKeywords[i]))};
        // The shortcut in ScanEdifIdentifier holds while no word has "_" or "&" in it.
        Q_ASSERT(!std::strpbrk(EdifKeywords[i], "_&") || EdifKeywords[i][1] == 0);
    }
    WordList().EndUpdate();
    // This wide range comes first and the narrower ones after it take over their characters.
    // Moving it below them would turn letters and digits into plain symbols.
    AddCharHandler(CharRange('!', 255), &TCustomDCParser::ScanSymbol);
    AddCharHandler(CharRange('A', 'Z') + CharRange('a', 'z') + "_&",
                   EdifRoutine(&TEdifScanner::ScanEdifIdentifier));
    QByteArray symbols;
    // Quote and signs are left out because they start strings and numbers. The others are
    // remembered by character, so that ScanEdifSymbol gets the word's ID with one array access.
    for (int i = 0; i < 29; ++i)
        if (EdifKeywords[i][0] != '"' && EdifKeywords[i][0] != '+' && EdifKeywords[i][0] != '-') {
            symbols.append(EdifKeywords[i][0]);
            FSymbolIDs[static_cast<uint8_t>(EdifKeywords[i][0])] = i;
        }
    AddCharHandler(symbols, EdifRoutine(&TEdifScanner::ScanEdifSymbol));
    AddCharHandler("\"", EdifRoutine(&TEdifScanner::ScanEdifString));
    AddCharHandler(CharRange('0', '9') + "+-", EdifRoutine(&TEdifScanner::ScanEdifNumber));
    AddLineBreakHandlers(0);
    // The same routing as the routines above, in the same order.
    for (int c = '!'; c <= 255; ++c)
        FClasses[c] = eOther;
    for (int c = 0; c < 256; ++c)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '&')
            FClasses[c] = eIdentifier;
    for (char c : symbols)
        FClasses[static_cast<uint8_t>(c)] = eSymbolWord;
    FClasses['"'] = eString;
    for (int c = '0'; c <= '9'; ++c)
        FClasses[c] = eNumber;
    FClasses['+'] = FClasses['-'] = eNumber;
    FClasses['\r'] = FClasses['\n'] = eLineBreak;
}

// The mark for the first non-ASCII byte points into the text, so one left from an earlier source
// would be compared with unrelated addresses.
void TEdifScanner::SetEdifSource(const char* begin, const char* end) {
    SetSource(begin, end);
    FLineFirstHigh = nullptr;
}

// Answers the next token's kind and leaves its bounds in FTokenStart and FScanPos. At the end the
// position stays where it is, so further calls answer tkEof again.
int32_t TEdifScanner::ScanEdif() {
    for (;;) {
        const char* p = FScanPos;
        TCharClass c;
        while ((c = FClasses[static_cast<uint8_t>(*p)]) == eSkip) {
            // A zero byte inside the text counts as a blank; one at or after FTextEnd is the end.
            // The scan has no other bound, so the source must have a zero byte right after its
            // last character, as the data of a QByteArray does.
            if (*p == 0 && p >= FTextEnd) {
                FScanPos = FTokenStart = p;
                return FToken = tkEof;
            }
            ++p;
        }
        FScanPos = FTokenStart = p;
        int32_t kind;
        switch (c) {
        case eIdentifier:
            kind = ScanEdifIdentifier();
            break;
        case eSymbolWord:
            kind = ScanEdifSymbol();
            break;
        case eString:
            kind = ScanEdifString();
            break;
        case eNumber:
            kind = ScanEdifNumber();
            break;
        case eLineBreak:
            ScanLineBreak();
            continue;
        default:
            // Noting the byte tells Fill that later columns on this line can't be taken from byte
            // offsets.
            if (static_cast<uint8_t>(*p) >= 0x80) NoteHigh(p);
            kind = ScanSymbol();
            break;
        }
        return FToken = kind;
    }
}

int32_t TEdifScanner::ScanEdifSymbol() {
    // Every character routed here is a one-character reserved word.
    FResWordID = FSymbolIDs[static_cast<uint8_t>(*FScanPos++)];
    return tkResWord;
}

int32_t TEdifScanner::ScanEdifIdentifier() {
    // Reserved words are letters and digits only: a word with "_" or "&" in it, or longer
    // than every reserved word, is a name without looking it up.
    const char* p = FScanPos + 1;
    while (IsIdentChar(*p))
        ++p;
    FScanPos = p;
    const ptrdiff_t length = p - FTokenStart;
    if (length > FLongestWord || *FTokenStart == '&') return tkIdentifier;
    for (const char* q = FTokenStart; q < p; ++q)
        if (*q == '_') return tkIdentifier;
    const uint32_t hash = WordHash(FTokenStart, length);
    // Hash and length are compared first, so the letters are looked at only for a likely match.
    // Reaching an empty slot proves that the word is not reserved, because the constructor would
    // have filled that slot before going on.
    for (uint32_t i = hash >> (32 - cWordSlotBits);; i = (i + 1) & (cWordSlots - 1)) {
        const TWordSlot& slot = FWordSlots[i];
        if (slot.ID < 0) return tkIdentifier;
        if (slot.Hash != hash || slot.Length != length) continue;
        // Both are letters and digits here, where setting bit 5 folds case and nothing else.
        const char* word = EdifKeywords[slot.ID];
        ptrdiff_t k = 0;
        while (k < length && (FTokenStart[k] | 0x20) == (word[k] | 0x20))
            ++k;
        if (k < length) continue;
        FResWordID = slot.ID;
        return tkResWord;
    }
}

// The routing guarantees a digit or sign in front, so it is taken unchecked. 12 is an integer, and
// -3.5, 1E-3 and 2.5e4 are reals. A point counts only with a digit after it, so 12. gives the
// integer 12 and leaves the point for the next token. A lone sign comes out as an integer, which
// Read_IntegerToken refuses.
int32_t TEdifScanner::ScanEdifNumber() {
    ++FScanPos;
    while (IsDigit(*FScanPos))
        ++FScanPos;
    if (*FScanPos == '.' && IsDigit(FScanPos[1])) {
        ++FScanPos;
        while (IsDigit(*FScanPos))
            ++FScanPos;
        if (*FScanPos != 'E' && *FScanPos != 'e') return tkReal;
    }
    if (*FScanPos == 'E' || *FScanPos == 'e') {
        ++FScanPos;
        if (*FScanPos == '+' || *FScanPos == '-') ++FScanPos;
        while (IsDigit(*FScanPos))
            ++FScanPos;
        return tkReal;
    }
    return tkInteger;
}

int32_t TEdifScanner::ScanEdifString() {
    // The start is kept because the line counters move on when the string runs over a line end,
    // while errors and nodes need the line on which it began.
    StringLine = FLineIndex;
    StringLineStart = FLineStart;
    StringCrossedLines = false;
    ++FScanPos;
    for (;;) {
        const char c = *FScanPos;
        if (c == '"') {
            // A doubled quote stands for a quote inside the string and does not end it. Both
            // characters stay in the token, so its text still shows them doubled.
            if (FScanPos[1] == '"') {
                FScanPos += 2;
                continue;
            }
            ++FScanPos;
            return tkString;
        }
        // A string still open at the end of the text has a kind of its own, which Read_StringToken
        // turns down as a syntax error.
        if (c == 0 && FScanPos >= FTextEnd) return cEdifOpenString;
        if (static_cast<uint8_t>(c) >= 0x80) NoteHigh(FScanPos);
        if (c == '\r' || c == '\n') {
            // The string goes on on the next line.
            const char other = c == '\r' ? '\n' : '\r';
            ++FScanPos;
            // CR LF, or LF CR, is one line end and must be counted once; counting both would shift
            // the lines of what follows.
            if (*FScanPos == other) ++FScanPos;
            ++FLineIndex;
            FLineStart = FScanPos;
            StringCrossedLines = true;
            continue;
        }
        ++FScanPos;
    }
}

// ---- Reader ----

TEdifParser::TEdifParser(int32_t tag, QString sourcePath, bool skipViewContents)
    : FSourcePath(std::move(sourcePath))
    , FSkipViewContents(skipViewContents) {
    (void)tag;
}

// Readies the parser for a new text. FText is set before the scanner starts on it because tokens
// and cached texts point into its bytes, so it must stay unchanged while they are in use.
// RenameList holds plain pointers into the previous tree and has to go as well.
void TEdifParser::SetText(const QByteArray& text) {
    ErrorLine = ErrorColumn = -1;
    FText = text;
    FScanner.SetEdifSource(FText.constData(), FText.constData() + FText.size());
    FHead = FCount = 0;
    FColumnLine = FColumnAt = nullptr;
    // The cached texts point into the previous text.
    FShared.clear();
    FDepth = 0;
    RenameList.clear();
}

std::unique_ptr<TEdif> TEdifParser::Parse(const QByteArray& text) {
    SetText(text);
    // A partial tree goes while the reader unwinds, before the arena it lives in.
    auto arena = std::make_unique<TEdifNodeArena>();
    std::unique_ptr<TAutoEdifEdif> root;
    {
        // The scope closes before the arena changes hands, so nodes made on this thread afterwards
        // no longer come from this tree's blocks.
        const TEdifArenaScope scope(arena.get());
        root = Read_Edif();
    }
    // The cast holds because New_Edif makes the root a TEdif. From here on the root owns its
    // arena, and freeing the root frees the tree.
    std::unique_ptr<TEdif> edif(static_cast<TEdif*>(root.release()));
    edif->NodeArena = std::move(arena);
    return edif;
}

// Answers the 0-based column in UTF-16 units. The stored column is used when Fill could set it;
// otherwise the bytes from the line's start are counted.
int32_t TEdifParser::ColumnOf(const TEdifToken& t) {
    if (t.Column >= 0 || !t.Begin) return std::max(t.Column, 0);
    // Columns are asked for in text order within a line, so counting goes on from the last.
    if (FColumnLine != t.LineStart || t.Begin < FColumnAt) {
        FColumnLine = FColumnAt = t.LineStart;
        FColumnUnits = 0;
    }
    int32_t units = FColumnUnits;
    const char* p = FColumnAt;
    // Eight plain ASCII bytes at a time are eight units.
    for (uint64_t word; t.Begin - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) break;
        units += 8;
    }
    for (; p < t.Begin; ++p) {
        const uint8_t b = static_cast<uint8_t>(*p);
        // A UTF-8 continuation byte adds nothing, a lead byte adds one, and the lead of a
        // four-byte character adds two, as it becomes a surrogate pair. The bytes C3 A9 count 1 +
        // 0 = 1; F0 9F 98 80 count 2 + 0 + 0 + 0 = 2.
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    FColumnAt = t.Begin;
    FColumnUnits = units;
    return units;
}

// Makes the token n places ahead available, scanning just as many as are missing. FHead is the
// next token to hand out, FCount the number waiting after it, and positions wrap round the ring.
const TEdifToken& TEdifParser::Fill(int n) {
    // Two ahead at most (see Next).
    Q_ASSERT(n < int(FBuffer.size()) - 1);
    while (FCount <= n) {
        TEdifToken& t = FBuffer[(FHead + FCount) % FBuffer.size()];
        t.Kind = FScanner.ScanEdif();
        t.ResWordID = t.Kind == tkResWord ? FScanner.ResWordID() : -1;
        // The scanner already stands on the last line of such a string, so line and line start
        // come from what it saved at the opening quote. The column is left for ColumnOf to count.
        if ((t.Kind == tkString || t.Kind == cEdifOpenString) && FScanner.StringCrossedLines) {
            t.Line = FScanner.StringLine;
            t.Column = -1;
            t.LineStart = FScanner.StringLineStart;
            t.MultiLine = true;
        } else {
            t.Line = FScanner.LineIndex();
            t.Column = -1;
            t.LineStart = FScanner.LineStart();
            t.MultiLine = false;
        }
        t.Begin = FScanner.TokenStart();
        t.End = FScanner.ScanPos();
        // All ASCII before it on its line: the column is the offset; else counted when asked.
        if (!t.MultiLine) {
            const char* high = FScanner.LineFirstHigh();
            const ptrdiff_t offset = t.Begin - t.LineStart;
            // Bytes and units agree only while nothing but ASCII stands before the token on its
            // line. A mark on an earlier line, or at or after the token, does no harm. With two
            // blanks before it, a token gets column 2, which is reported as 3.
            if ((!high || high < t.LineStart || high >= t.Begin) &&
                offset <= std::numeric_limits<int32_t>::max())
                t.Column = static_cast<int32_t>(offset);
        }
        ++FCount;
    }
    return FBuffer[(FHead + n) % FBuffer.size()];
}

const TEdifToken& TEdifParser::Next() {
    Peek(0);
    // The slot stays as it is until the buffer fills again: the reader looks at most two
    // tokens ahead, so the token answered outlives what its caller does with it.
    const TEdifToken& t = FBuffer[FHead];
    FHead = (FHead + 1) % FBuffer.size();
    --FCount;
    return t;
}

// A cache with one text to a slot: names repeat often in a netlist, and a hit shares the existing
// string instead of decoding it again. A different text that falls on the same slot replaces the
// old one, which costs a later decode but no wrong answer.
QString TEdifParser::SharedText(const char* begin, const char* end) {
    const size_t length = static_cast<size_t>(end - begin);
    if (length > cMaxSharedText) return QString::fromUtf8(begin, qsizetype(length));
    uint32_t hash = 2166136261u;
    for (const char* p = begin; p < end; ++p)
        hash = (hash ^ static_cast<uint8_t>(*p)) * 16777619u;
    if (FShared.empty()) FShared.resize(cSharedSlots);
    TSharedText& slot = FShared[(hash ^ (hash >> 16)) & (cSharedSlots - 1)];
    if (slot.Begin && slot.Hash == hash && slot.Length == length) {
        // The hash only narrows the choice; the bytes decide. Short texts are compared with the
        // copy inside the slot, longer ones with the place in the source where they were first
        // seen, which is why the source must stay alive.
        const char* seen = length <= cInlineSharedText ? slot.Bytes : slot.Begin;
        size_t k = 0;
        while (k < length && seen[k] == begin[k])
            ++k;
        if (k == length) return slot.Text;
    }
    slot.Text = QString::fromUtf8(begin, qsizetype(length));
    slot.Begin = begin;
    slot.Hash = hash;
    slot.Length = static_cast<uint32_t>(length);
    if (length <= cInlineSharedText) std::memcpy(slot.Bytes, begin, length);
    return slot.Text;
}

// A string keeps its quotes here; StripQuotes takes them off where a value is wanted. The end of
// the text gives an empty text.
QString TEdifParser::TokenText(const TEdifToken& t) {
    if (!t.Begin || t.Kind == tkEof) return QString();
    if (!t.MultiLine) return SharedText(t.Begin, t.End);
    // Writers wrap long lines at a fixed column, inside strings too: the line break (LF, CR LF
    // or a lone CR) is the file's layout, not part of the value.
    QString text = QString::fromUtf8(t.Begin, t.End - t.Begin);
    text.removeIf([](QChar c) { return c == u'\r' || c == u'\n'; });
    return text;
}

// Records the position in the parser as well as in the error, since ReadEdifDesign goes by
// ErrorLine to decide on opening the editor. Token lines and columns start at 0 and the reported
// ones at 1.
void TEdifParser::SyntaxError(const TEdifToken& found, const QString& expected, TEdifErrorKind kind) {
    QString text =
        found.Kind == tkEof
            ? QString()
            : QString::fromUtf8(found.Begin, std::min<ptrdiff_t>(found.End - found.Begin, cMaxFoundText * 4));
    if (text.size() > cMaxFoundText) text = text.left(cMaxFoundText) + QStringLiteral("...");
    ErrorLine = found.Line + 1;
    ErrorColumn = ColumnOf(found) + 1;
    throw EEdifError({kind,
                      QStringLiteral("Syntax Error - Found \"") + text + QStringLiteral("\"\r") + expected,
                      ErrorLine, ErrorColumn});
}

int32_t TEdifParser::Peek_Keyword() {
    const TEdifToken& t = Peek(0);
    return t.Kind == tkResWord ? t.ResWordID : -1;
}

// Tells which construct comes next without consuming anything: for (net it answers the ID of net.
// Anything else, a parenthesis before an ordinary name included, gives -1.
int32_t TEdifParser::Peek_ConstructKeyword() {
    if (Peek_Keyword() != ekw_OpenParen) return -1;
    const TEdifToken& t = Peek(1);
    return t.Kind == tkResWord ? t.ResWordID : -1;
}

void TEdifParser::Expect_Keyword(int32_t id) {
    const TEdifToken& t = Next();
    if (t.Kind != tkResWord || t.ResWordID != id)
        SyntaxError(t, QStringLiteral("Expected ") + QString::fromLatin1(EdifKeywords[id]));
}

void TEdifParser::Raise_SyntaxError(const QString& text) {
    // An opening parenthesis says little in a message, so it is passed over, and the word after it
    // is reported with its own position.
    if (Peek_Keyword() == ekw_OpenParen) Next();
    SyntaxError(Next(), text);
}

QString TEdifParser::Read_StringToken() {
    const TEdifToken& t = Next();
    if (t.Kind != tkString) SyntaxError(t, QStringLiteral("Expected String Token"));
    return TokenText(t);
}

int64_t TEdifParser::Read_IntegerToken() {
    const TEdifToken& t = Next();
    if (t.Kind != tkInteger) SyntaxError(t, QStringLiteral("Expected Integer Token"));
    const char* p = t.Begin;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The scanner lets a lone sign through as an integer; with no digits after it there is no
    // value to read.
    if (p == t.End) SyntaxError(t, QStringLiteral("Expected Integer Token"));
    // Synthesis tools write 32-bit INIT values and wider as plain decimals; the magnitude is
    // gathered unsigned so that the most negative value reads too.
    constexpr uint64_t cLargest = uint64_t(std::numeric_limits<int64_t>::max());
    const uint64_t limit = negative ? cLargest + 1 : cLargest;
    uint64_t value = 0;
    for (; p < t.End; ++p) {
        const uint64_t digit = uint64_t(*p - '0');
        // Tests before multiplying, so value cannot overflow. For a positive number with
        // 922337203685477580 gathered, the digit 7 gives exactly that as the bound and passes,
        // while 8 lowers the bound by one and is refused. A negative number has a limit one
        // higher, which lets -9223372036854775808 through.
        if (value > (limit - digit) / 10) SyntaxError(t, QStringLiteral("Expected 64-bit Integer"));
        value = value * 10 + digit;
    }
    // The subtraction is done unsigned, where it wraps in a defined way; negating the largest
    // magnitude as a signed number would overflow.
    return negative ? int64_t(0 - value) : int64_t(value);
}

// Reserved words and integers are accepted as names too. A reserved word comes out in the spelling
// of EdifKeywords, whatever its case in the file, and its text is made once and then shared.
QString TEdifParser::Read_Identifier() {
    const TEdifToken& t = Next();
    if (t.Kind == tkResWord) {
        QString& word = FKeywordTexts[t.ResWordID];
        if (word.isNull()) word = QString::fromLatin1(EdifKeywords[t.ResWordID]);
        return word;
    }
    if (t.Kind == tkInteger || t.Kind == tkIdentifier) return TokenText(t);
    SyntaxError(t, QStringLiteral("Expected Indentifier"));
}

void TEdifParser::Skip_Token() {
    Next();
}

// Gives the 1-based place of the construct's word, not of the parenthesis before it. Node
// constructors call this, so it must only look ahead and consume nothing.
void TEdifParser::Peek_Position(int32_t& line, int32_t& offset) {
    const TEdifToken* t = &Peek(0);
    if (t->Kind == tkResWord && t->ResWordID == ekw_OpenParen) t = &Peek(1);
    line = t->Line + 1;
    offset = ColumnOf(*t) + 1;
}

// Bounds the recursion of the reader, which would otherwise let deeply nested text exhaust the
// stack. The check comes before the count goes up, so a call that throws needs no matching
// Leave_Construct.
void TEdifParser::Enter_Construct() {
    if (FDepth >= cEdifMaxNesting) {
        const TEdifToken& t = Peek(0);
        ErrorLine = t.Line + 1;
        ErrorColumn = ColumnOf(t) + 1;
        throw EEdifError({eEdifError_Limit,
                          QStringLiteral("Syntax Error - Found \"%1\"\rNesting deeper than %2 levels")
                              .arg(TokenText(t).left(cMaxFoundText))
                              .arg(cEdifMaxNesting),
                          ErrorLine, ErrorColumn});
    }
    ++FDepth;
}

void TEdifParser::Leave_Construct() {
    --FDepth;
}

// Reads and drops content without a fixed grammar up to the closing parenthesis, which it leaves
// for the caller. The tokens are still checked: an integer beyond 64 bits is an error, and a real,
// an open string or the end of the text reaches Read_Identifier, which throws. That also ends the
// loop when the parenthesis is missing.
void TEdifParser::SkipFreeFormContent() {
    while (Peek_Keyword() != ekw_CloseParen) {
        const TEdifToken& t = Peek(0);
        if (t.Kind == tkResWord && t.ResWordID == ekw_OpenParen)
            Read_Form();
        else if (t.Kind == tkInteger)
            Read_IntegerToken();
        else if (t.Kind == tkString)
            Read_StringToken();
        else
            Read_Identifier();
    }
}

std::unique_ptr<TAutoEdifUserData> TEdifParser::Read_UserData() {
    Enter_Construct();
    // Leaves the construct on a throw as well as on return. It is set up after Enter_Construct, so
    // a refused entry is not counted down.
    struct TLeave {
        TEdifParser& P;
        ~TLeave() { P.Leave_Construct(); }
    } leave{*this};
    // Made before the parenthesis is consumed, because its constructor takes the position from the
    // tokens still ahead.
    auto node = std::make_unique<TAutoEdifUserData>(this);
    Trace("Read_UserData Entry");
    Expect_Keyword(ekw_OpenParen);
    Expect_Keyword(ekw_UserData);
    node->Identifier = Read_Identifier();
    SkipFreeFormContent();
    Expect_Keyword(ekw_CloseParen);
    Trace("Read_UserData Exit");
    return node;
}

std::unique_ptr<TAutoEdifForm> TEdifParser::Read_Form() {
    Enter_Construct();
    struct TLeave {
        TEdifParser& P;
        ~TLeave() { P.Leave_Construct(); }
    } leave{*this};
    auto node = std::make_unique<TAutoEdifForm>(this);
    Trace("Read_Form Entry");
    Expect_Keyword(ekw_OpenParen);
    node->NameRef = Read_NameRef();
    // Nested forms come back to Read_Form through this call, and Enter_Construct counts them level
    // by level.
    SkipFreeFormContent();
    Expect_Keyword(ekw_CloseParen);
    Trace("Read_Form Exit");
    return node;
}

std::unique_ptr<TAutoEdifEdif> TEdifParser::New_Edif() {
    // The root owns the arena, so it lives on the heap.
    const TEdifArenaScope heap(nullptr);
    return std::make_unique<TEdif>(this);
}
// These methods put this unit's node classes in place of the generated ones. The static_casts in
// resolution and in the getters rest on that, so a class changed here must still derive from the
// one they cast to.
std::unique_ptr<TAutoEdifExternal> TEdifParser::New_External() {
    return std::make_unique<TEdifExternal>(this);
}
std::unique_ptr<TAutoEdifLibrary> TEdifParser::New_Library() {
    return std::make_unique<TEdifLibrary>(this);
}
std::unique_ptr<TAutoEdifCell> TEdifParser::New_Cell() {
    auto cell = std::make_unique<TEdifCell>(this);
    // The choice is stored in the cell because ResolveCell has no access to the parser.
    cell->SkipViewContents = FSkipViewContents;
    return cell;
}
std::unique_ptr<TAutoEdifView> TEdifParser::New_View() {
    return std::make_unique<TEdifView>(this);
}
std::unique_ptr<TAutoEdifPort> TEdifParser::New_Port() {
    return std::make_unique<TEdifPort>(this);
}
std::unique_ptr<TAutoEdifInstance> TEdifParser::New_Instance() {
    return std::make_unique<TEdifInstance>(this);
}
std::unique_ptr<TAutoEdifNet> TEdifParser::New_Net() {
    return std::make_unique<TEdifNet>(this);
}
std::unique_ptr<TAutoEdifPortRef> TEdifParser::New_PortRef() {
    return std::make_unique<TEdifPortRef>(this);
}
std::unique_ptr<TAutoEdifDesign> TEdifParser::New_Design() {
    return std::make_unique<TEdifDesign>(this);
}
std::unique_ptr<TAutoEdifNameDef> TEdifParser::New_NameDef() {
    return std::make_unique<TEdifNameDef>(this);
}
std::unique_ptr<TAutoEdifNameDefWithArray> TEdifParser::New_NameDefWithArray() {
    return std::make_unique<TEdifNameDefWithArray>(this);
}
std::unique_ptr<TAutoEdifNameRef> TEdifParser::New_NameRef() {
    return std::make_unique<TEdifNameRef>(this);
}
std::unique_ptr<TAutoEdifNameRefWithMember> TEdifParser::New_NameRefWithMember() {
    return std::make_unique<TEdifNameRefWithMember>(this);
}
std::unique_ptr<TAutoEdifProperty> TEdifParser::New_Property() {
    return std::make_unique<TEdifProperty>(this);
}
std::unique_ptr<TAutoEdifRename> TEdifParser::New_Rename() {
    auto rename = std::make_unique<TEdifRename>(this);
    // The list does not own the node; the tree does. ApplyRenames must therefore run while the
    // tree is alive.
    RenameList.push_back(rename.get());
    return rename;
}
std::unique_ptr<TAutoEdifViewRef> TEdifParser::New_ViewRef() {
    return std::make_unique<TEdifViewRef>(this);
}

// Puts the display string in place of the identifier, preferring the one inside a string display.
// A rename without a string keeps its identifier.
void TEdifParser::ApplyRenames() {
    for (TEdifRename* rename : RenameList) {
        const TAutoEdifComplexString* s = rename->ComplexString.get();
        if (!s) continue;
        rename->Identifier = StripQuotes(s->StringDisplay ? s->StringDisplay->Value : s->StringToken);
    }
}

// References in the file use identifiers, so linking must come before the renames. With (rename n1
// "DATA[0]") the lookups go by n1, and afterwards GetName answers DATA[0]. Resolving the same tree
// a second time would go by the display strings.
void TEdifParser::Resolve(TEdif& root) {
    root.Resolve();
    ApplyRenames();
}

int64_t TEdifParser::CountTokens(const QByteArray& text) {
    TEdifScanner scanner;
    scanner.SetEdifSource(text.constData(), text.constData() + text.size());
    int64_t count = 0;
    while (scanner.ScanEdif() != tkEof)
        ++count;
    return count;
}

// ---- Entry ----

namespace {
// Line i of the list becomes line i + 1 of the reported positions, as long as the entries hold no
// line breaks themselves. The last line gets no break after it.
QByteArray JoinLines(const TStringList& lines) {
    QByteArray text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i) text.append('\n');
        text.append(lines[i].toUtf8());
    }
    return text;
}
} // namespace

// The result holds either a fully linked root or an error. Root is set after resolution has
// succeeded, so a tree that fails to link is freed while the exception unwinds. Exceptions of
// other kinds pass through to the caller.
TEdifReadResult ReadEdifDesign(const QByteArray& text, const QString& sourcePath, bool skipViewContents) {
    TEdifReadResult result;
    TEdifParser parser(0, sourcePath, skipViewContents);
    try {
        std::unique_ptr<TEdif> root = parser.Parse(text);
        parser.Resolve(*root);
        result.Root = std::move(root);
    } catch (const EEdifError& e) {
        result.Error = e.Error;
        // Syntax and nesting errors open the source at their place when there is a path; semantic
        // ones are just answered. The parser is declared outside the try block so that its
        // position can still be read here.
        if (e.Error.Kind != eEdifError_Semantic && parser.ErrorLine != -1 && !sourcePath.isEmpty())
            ShowInTextEditor(sourcePath, parser.ErrorLine, parser.ErrorColumn);
    }
    return result;
}

TEdifReadResult ReadEdifDesign(const TStringList& lines, int32_t tag, const QString& sourcePath,
                               bool skipViewContents) {
    (void)tag;
    return ReadEdifDesign(JoinLines(lines), sourcePath, skipViewContents);
}

void ReportEdifError(const TEdifError& error) {
    ShowError(error.Text());
}

QString EdifCrossProbeParameters(const QString& sourcePath, int32_t line, int32_t column) {
    QString parameters;
    SetState_ParameterInString(parameters, QStringLiteral("TargetFilename"), sourcePath);
    SetState_ParameterInString(parameters, QStringLiteral("FocusWindows"), QStringLiteral("True"));
    SetState_ParameterInString(parameters, QStringLiteral("Kind"), QStringLiteral("Position"));
    SetState_ParameterInString(parameters, QStringLiteral("LineNumber"), QString::number(line - 1));
    SetState_ParameterInString(parameters, QStringLiteral("ColumnNumber"), QString::number(column - 1));
    SetState_ParameterInString(parameters, QStringLiteral("SelectionLength"), QStringLiteral("10"));
    return parameters;
}

// Does nothing when there is no client or no document for the path, so callers need not check for
// either.
void ShowInTextEditor(const QString& sourcePath, int32_t line, int32_t column) {
    InterfacePtr<IClient> client = Client();
    if (!client) return;
    try {
        InterfacePtr<IServerDocument> document = client->GetDocumentByPath(sourcePath);
        if (!document) return;
        client->ShowDocument(document);
        // The buffer fits the text whatever the path's length.
        QByteArray buffer = EdifCrossProbeParameters(sourcePath, line, column).toUtf8();
        // The extra byte leaves room for a closing zero, and the buffer has at least 256 bytes:
        // 120 bytes of parameters give 256, and 300 give 301. The added space is filled with
        // zeros.
        const int32_t size = std::max<int32_t>(256, static_cast<int32_t>(buffer.size()) + 1);
        buffer.resize(size, '\0');
        SendProcessLauncherMessage(QStringLiteral("TEXTEDIT:CrossProbeNotify"), buffer.data(), size,
                                   client->GetCurrentView());
    } catch (const Exception&) {
        // The position is a courtesy; the error itself has been answered.
    }
}

} // namespace atlasdesk
