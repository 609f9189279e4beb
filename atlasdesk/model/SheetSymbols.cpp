/*
 * Models the sheet symbols of a source document and the entries on them: ownership, copying,
 * naming, parsing of repeat designators and display in the project tree. A symbol frees its
 * entries and attached items but only refers to its child sheets, so a copy clones the former and
 * shares the latter. An entry reads its designator, file name and harness state through its
 * pointer back to the symbol, so AddEntry and the cloning code set that pointer before the entry
 * joins a list. Code symbols add their text, an entity name and a list of source files to the same
 * machinery. The free routines at the end build code names and give orders for pins and net items.
 */
#include "atlasdesk/model/SheetSymbols.h"

#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

// The source document's item order: kind, the owning symbols' designators, Id, ParentId.
int CompareEntries(TAbstractObject* A, TAbstractObject* B) {
    // A null item counts as equal to whatever it meets, so the casts below only see real items.
    if (!A || !B) return 0;
    auto* a = static_cast<TNetItem*>(A);
    auto* b = static_cast<TNetItem*>(B);
    int result = CompareIntegers(a->ObjectId, b->ObjectId);
    // The symbols decide only when both items have one; otherwise the order falls through to the
    // Ids.
    if (result == 0 && a->SheetSymbol && b->SheetSymbol)
        result = CompareStrings(a->SheetSymbol->LogicalDesignator, b->SheetSymbol->LogicalDesignator);
    if (result == 0) result = CompareStrings(a->Id, b->Id);
    if (result == 0) result = CompareStrings(a->ParentId, b->ParentId);
    return result;
}

// The text after the last "\" or ":", as a file name is cut from a path.
QString CutAsFileName(const QString& Text) {
    // lastIndexOf gives -1 for a missing character, so a text with neither separator is returned
    // whole: cut + 1 is then 0. "C:\prj\cpu.SchDoc" gives "cpu.SchDoc". A "/" does not cut.
    const qsizetype cut = std::max(Text.lastIndexOf(u'\\'), Text.lastIndexOf(u':'));
    return Text.mid(cut + 1);
}

// Removes the space character everywhere, inside names too; tabs stay.
QString WithoutBlanks(const QString& Text) {
    QString result = Text;
    result.remove(u' ');
    return result;
}

// Text before the first "(" must be "Repeat"; the text inside the first "(" ... ")".
bool RepeatInside(const QString& Text, QString& Inside) {
    // Spaces go first, so "Repeat( CH, 1, 4 )" is read as "Repeat(CH,1,4)" and gives "CH,1,4".
    // "Repeat()" succeeds with an empty Inside. On failure Inside is left as it was, so callers
    // clear their own result first.
    const QString plain = WithoutBlanks(Text);
    const qsizetype open = plain.indexOf(u'('), close = plain.indexOf(u')');
    if (open < 0 || close < 0 || plain.left(open).compare(QStringLiteral("Repeat"), Qt::CaseInsensitive) != 0)
        return false;
    Inside = close > open ? plain.mid(open + 1, close - open - 1) : QString();
    return true;
}

// -1 stands for every failure (no number, a negative one, or one too large for an int), which
// works because no accepted value is below 0.
int32_t NonNegative(const QString& Text) {
    bool ok = false;
    const int32_t value = Text.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

// Appends clones of the source's items and hands each to Target, which owns it from then on. Empty
// slots and items whose Clone returns null are skipped, so Target may end up with fewer items than
// Source.
void CloneItemsInto(const TConnectiveList& Source, TConnectiveList& Target, TSourceDocument* Document,
                    TSheetSymbol* Symbol) {
    for (int32_t i = 0; i < Source.GetCount(); ++i)
        if (auto* item = static_cast<TNetItem*>(Source.GetItem(i)))
            if (std::unique_ptr<TNetItem> copy = item->Clone(Document)) {
                // Set before Add, so that an entry already has its new owner whenever the list
                // compares it by the owner's designator. With a null Symbol the copy keeps what
                // Clone gave it.
                if (Symbol) copy->SheetSymbol = Symbol;
                Target.Add(copy.release());
            }
}

} // namespace

// ---------------------------------------------------------------- TSheetSymbol

TSheetSymbol::TSheetSymbol(TSourceDocument* AOwner, const QString& ALogicalDesignator)
    : TConnective(AOwner)
    , ExpandedHarnessEntries(AOwner)
    , SheetEntries(AOwner, CompareEntries, 1, 8, 8)
    , ChildSheets(AOwner)
    , AttachedItems(AOwner)
    , LogicalDesignator(ALogicalDesignator) {
    ObjectId = eIdSheetSymbol;
}

// Child sheets are only cleared, not freed: symbol copies hold the same pointers, and freeing them
// here would leave those copies dangling.
TSheetSymbol::~TSheetSymbol() {
    ExpandedHarnessEntries.FreeAndClear();
    SheetEntries.FreeAndClear();
    ChildSheets.Clear();
    AttachedItems.FreeAndClear();
    DetachAdapter();
}

// Takes ownership and returns a plain pointer for further use, which the caller must not delete. A
// null Entry adds nothing and gives null.
TNetItem* TSheetSymbol::AddEntry(std::unique_ptr<TNetItem> Entry) {
    if (!Entry) return nullptr;
    Entry->SheetSymbol = this;
    SheetEntries.Add(Entry.get());
    // Released only after Add has returned, so the entry is still freed if Add throws.
    return Entry.release();
}

std::unique_ptr<TSheetSymbol> TSheetSymbol::Clone(TSourceDocument* AOwner) const {
    auto copy = std::make_unique<TSheetSymbol>(AOwner);
    CopyTo(copy.get(), AOwner);
    return copy;
}

void TSheetSymbol::CopyTo(TSheetSymbol* Target, TSourceDocument* Document) const {
    if (Target) CopySymbolTo(*Target, Document);
}

// The field copy shared by both symbol classes. CalculatedDesignator is not assigned here, since
// it belongs to one placement; GetPhysicalDesignator falls back to the logical designator while it
// is empty. A new field of the symbol has to be added here to survive cloning.
void TSheetSymbol::CopySymbolTo(TSheetSymbol& Target, TSourceDocument* Document) const {
    Target.CopyParametersFrom(const_cast<TSheetSymbol&>(*this));
    Target.LocationX = LocationX;
    Target.LocationY = LocationY;
    // Must come before the entries are cloned below, because CompareEntries reads the designator
    // of the symbol they belong to.
    Target.LogicalDesignator = LogicalDesignator;
    Target.ChannelIndex = ChannelIndex;
    Target.ReaderValue = ReaderValue;
    Target.ChannelPrefix = ChannelPrefix;
    Target.LibrarySheetFileName = LibrarySheetFileName;
    Target.IsDeviceSheet = IsDeviceSheet;
    Target.DesignItemId = DesignItemId;
    Target.SourceLibraryName = SourceLibraryName;
    Target.SheetFileName = SheetFileName;
    Target.SheetIndex_Logical = SheetIndex_Logical;
    Target.SheetIndex_Physical = SheetIndex_Physical;
    // Both handles are carried over, so the copy refers to the same editor objects as its source.
    Target.SCHObjectHandle = SCHObjectHandle;
    Target.PCBObjectHandle = PCBObjectHandle;
    Target.UniqueId = UniqueId;
    Target.EntityName = EntityName;
    // The pointers are shared, not cloned: source and copy name the same child sheets.
    for (int32_t i = 0; i < ChildSheets.GetCount(); ++i)
        Target.ChildSheets.Add(ChildSheets.GetItem(i));
    // Attached items are cloned for the target's own document and get no symbol set, while the
    // entries below are cloned for Document and pointed at Target.
    CloneItemsInto(AttachedItems, Target.AttachedItems, Target.OwnerDocument, nullptr);
    CloneItemsInto(SheetEntries, Target.SheetEntries, Document, &Target);
    CloneItemsInto(ExpandedHarnessEntries, Target.ExpandedHarnessEntries, Document, &Target);
}

QString TSheetSymbol::GetPhysicalDesignator() const {
    return CalculatedDesignator.isEmpty() ? LogicalDesignator : CalculatedDesignator;
}

// Splits at each ";" without looking at quotes and without trimming the single names.
// "a.SchDoc;b.SchDoc;" gives two names, "a;;b" three with an empty one in the middle. Returns
// false for a blank file name.
bool TSheetSymbol::SplitSheetFileNames(QStringList& Names) const {
    Names.clear();
    const QString text = SheetFileName.trimmed();
    if (text.isEmpty()) return false;
    Names = text.split(u';');
    // A last ";" ends the list; it starts no empty name.
    if (text.endsWith(u';')) Names.removeLast();
    return !Names.isEmpty();
}

// A harness symbol is known solely by the file name "{}", compared untrimmed. Its entries take
// their own harness state from this.
bool TSheetSymbol::IsHarnessSymbol() const {
    return SheetFileName.compare(QStringLiteral("{}"), Qt::CaseInsensitive) == 0;
}

// "Repeat(CH,1,4)" gives Name "CH", First 1 and Last 4. A fourth part makes it fail, since "4,8"
// is no number. Zero and First above Last are accepted here, so callers check the range. Name may
// already be filled when the result is false.
bool TSheetSymbol::ParseRepeatDesignator(QString& Name, int32_t& First, int32_t& Last) const {
    Name.clear();
    First = Last = -1;
    QString inside;
    if (!RepeatInside(LogicalDesignator, inside)) return false;
    const qsizetype comma = inside.indexOf(u',');
    if (comma < 0) return false;
    Name = inside.left(comma);
    const QString rest = inside.mid(comma + 1);
    const qsizetype second = rest.indexOf(u',');
    if (second < 0) return false;
    First = NonNegative(rest.left(second));
    Last = NonNegative(rest.mid(second + 1));
    return First >= 0 && Last >= 0;
}

void TSheetSymbol::MoveEntryToExpandedHarnessEntries(TNetItem* AEntry) {
    for (int32_t i = 0; i < SheetEntries.GetCount(); ++i)
        if (SheetEntries.GetItem(i) == AEntry) {
            // The slot is emptied rather than removed, so the indices hold while the loop runs;
            // Pack closes the gap afterwards. The entry must leave this list because the
            // destructor frees both lists.
            SheetEntries.SetItem(i, nullptr);
            ExpandedHarnessEntries.Add(AEntry);
        }
    SheetEntries.Pack();
}

void TSheetSymbol::CheckDuplicateEntries() {
    // Only neighbours are compared, so equal Ids are found when the list's order has put them side
    // by side. Three equal entries report two pairs: first with second, second with third.
    for (int32_t i = 0; i + 1 < SheetEntries.GetCount(); ++i) {
        TNetItem *a = Entry(i), *b = Entry(i + 1);
        if (a && b && a->Id.compare(b->Id, Qt::CaseInsensitive) == 0)
            SubmitViolationOfClass(QStringLiteral("TViolation_DuplicateSheetEntrysInSheetSymbol"),
                                   OwnerDocument, {{a, b}, {}, {}, {}});
    }
}

TdxTreeListNode* TSheetSymbol::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node =
        AddTreeObjectNode(Tree, ParentNode, GetPhysicalDesignator(), this, GetImageIndex());
    AddParametersToTree(Tree, node);
    // Inferred entries get no node; they still count in the loops that walk the whole list.
    for (int32_t i = 0; i < SheetEntries.GetCount(); ++i)
        if (TNetItem* entry = Entry(i); entry && !entry->Inferred) entry->AddToTree(Tree, node);
    return node;
}

void TSheetSymbol::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Logical Designator"), CutAsFileName(LogicalDesignator));
    AddTreeNameValue(Tree, QStringLiteral("Physical Designator"), CutAsFileName(GetPhysicalDesignator()));
    AddTreeNameValue(Tree, IsCode() ? QStringLiteral("Source Filename") : QStringLiteral("Sheet Filename"),
                     CutAsFileName(SheetFileName));
    AddTreeNameValue(Tree,
                     IsCode() ? QStringLiteral("Code-Entry Count") : QStringLiteral("Sheet-Entry Count"),
                     QString::number(GetSheetEntryCount()));
    AddTreeNameValue(Tree, QStringLiteral("UniqueIdName"), UniqueId);
    // The number shown is the position in the list plus one, so an empty slot leaves a gap in the
    // numbering.
    for (int32_t i = 0; i < ChildSheets.GetCount(); ++i)
        if (TAbstractObject* child = ChildSheets.GetItem(i))
            AddTreeNameValue(Tree,
                             (IsCode() ? QStringLiteral("Source File ") : QStringLiteral("Child Sheet ")) +
                                 QString::number(i + 1),
                             child->GetLongDescriptor());
}

QString TSheetSymbol::GetLongDescriptor() {
    return GetObjectKindString() + u' ' + GetPhysicalDesignator();
}

// Names the component class after the physical designator: "CH1" gives InComponentClass('CH1').
QString TSheetSymbol::GetScopeExpression() {
    return QStringLiteral("InComponentClass('") + GetPhysicalDesignator() + QStringLiteral("')");
}

void TSheetSymbol::ClearEditorHandles() {
    TConnective::ClearEditorHandles();
    SheetEntries.ForEach([](TAbstractObject* entry) {
        if (entry) static_cast<TConnective*>(entry)->ClearEditorHandles();
    });
}

// ---------------------------------------------------------------- THighLevelCodeSymbol

THighLevelCodeSymbol::THighLevelCodeSymbol(TSourceDocument* AOwner, const QString& ALogicalDesignator)
    : TSheetSymbol(AOwner, ALogicalDesignator) {
    // The base constructor has already set the plain sheet symbol kind; this replaces it.
    ObjectId = eIdHighLevelCodeSymbol;
}

// Needs its own override: the base version would create a plain TSheetSymbol, and the code text
// would be lost.
std::unique_ptr<TSheetSymbol> THighLevelCodeSymbol::Clone(TSourceDocument* AOwner) const {
    auto copy = std::make_unique<THighLevelCodeSymbol>(AOwner);
    CopyTo(copy.get(), AOwner);
    return copy;
}

void THighLevelCodeSymbol::CopyTo(TSheetSymbol* Target, TSourceDocument* Document) const {
    // A target of another class is left wholly untouched rather than half copied; the check is
    // also what makes the cast below valid.
    if (!Target || !Target->InheritsFrom(THighLevelCodeSymbol::StaticClass())) return;
    CopySymbolTo(*Target, Document);
    static_cast<THighLevelCodeSymbol*>(Target)->CodeText = CodeText;
}

namespace {

// An element of a ";"-delimited list, quoted when it holds a blank, a quote or ";".
QString DelimitedElement(const QString& Text) {
    // Inner quotes are doubled: the text my "a".v becomes "my ""a"".v". An empty text stays empty,
    // without quotes.
    if (!Text.contains(u' ') && !Text.contains(u'"') && !Text.contains(u';')) return Text;
    QString quoted = Text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The file-name part of a path the editor gives in either separator.
QString FileNamePart(const QString& Path) {
    return Path.section(u'/', -1).section(u'\\', -1);
}

} // namespace

// The symbol's own file comes first, as stored; the additional files follow by bare name. They are
// read from the editor object, so without a handle, or when it lacks the interface, the list holds
// just the first element.
QString THighLevelCodeSymbol::GetChildFileNames() const {
    QStringList elements{DelimitedElement(SheetFileName)};
    InterfacePtr<ISch_HighLevelCodeSymbol> symbol;
    if (SCHObjectHandle && Supports(SCHObjectHandle, symbol))
        for (int32_t i = 0, n = symbol->GetState_AdditionalFileCount(); i < n; ++i)
            elements << DelimitedElement(FileNamePart(symbol->GetState_AdditionalFile(i)));
    return elements.join(u';');
}

QString THighLevelCodeSymbol::GetOwnerFileName() const {
    return OwnerDocument ? OwnerDocument->FileName() : QString();
}

// EntityName is stored, not worked out on reading, so this has to run again after the symbol name
// or the owner's file name changes.
void THighLevelCodeSymbol::UpdateEntityName() {
    EntityName = MakeCodeEntityName(SymbolName, GetOwnerFileName());
}

// ---------------------------------------------------------------- TSheetEntry

TSheetEntry::TSheetEntry(TSourceDocument* AOwner, const QString& AId)
    : TNetItem(AOwner, eIdSheetEntry, AId) {}

// The caller sets the copy's symbol when it belongs to a new one, as CloneItemsInto does.
std::unique_ptr<TNetItem> TSheetEntry::Clone(TSourceDocument* Document) const {
    auto copy = std::make_unique<TSheetEntry>(Document, Id);
    CopyItemTo(*copy);
    return copy;
}

bool TSheetEntry::IsHarnessEntry() const {
    return SheetSymbol && SheetSymbol->IsHarnessSymbol();
}

int32_t TSheetEntry::GetConnectionCode() const {
    return DirectionalConnectionCode(Electrical, eCC_SheetEntryInput);
}

QString TSheetEntry::GetLongDescriptor() {
    QString text = GetObjectKindString() + u' ' + GetShortDescriptor();
    if (!IsHarnessEntry()) text += u'(' + GetElectricalString() + u')';
    if (Inferred) text += QStringLiteral(" (Inferred)");
    return text;
}

// Symbol designator, "-", then the Id; an entry without a symbol starts with the "-".
QString TSheetEntry::GetShortDescriptor() {
    return (SheetSymbol ? SheetSymbol->GetPhysicalDesignator() : QString()) + u'-' + GetIdWithoutSignalType();
}

QString TSheetEntry::GetObjectKindString() {
    // Harness is tested before code, here and in GetImageIndex, so that text and icon agree for an
    // entry.
    if (IsHarnessEntry()) return QStringLiteral("Harness Entry");
    if (IsCodeEntry()) return QStringLiteral("Code Entry");
    return TNetItem::GetObjectKindString();
}

QString TSheetEntry::GetPrimaryCrossProbeString() {
    // Uses the symbol's file name where the short descriptor uses its designator, so equal entries
    // on two symbols of one sheet give the same string.
    return (SheetSymbol ? SheetSymbol->SheetFileName : QString()) + u'-' + GetIdWithoutSignalType();
}

int32_t TSheetEntry::GetImageIndex() {
    if (IsHarnessEntry()) return 149;
    if (IsCodeEntry()) return 153;
    return TNetItem::GetImageIndex();
}

void TSheetEntry::AddPropertiesToTree(TXPTreeList* Tree) {
    TNetItem::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree,
                     IsCodeEntry() ? QStringLiteral("Parent Source File NetItem")
                                   : QStringLiteral("Parent-Sheet NetItem"),
                     SheetSymbol ? SheetSymbol->SheetFileName : QString());
}

// ---------------------------------------------------------------- free routines

QString MakeCodeEntityName(const QString& SymbolName, const QString& DocumentFileName) {
    QString file = DocumentFileName;
    // QFileInfo takes "\" as a separator only on Windows, so it is turned into "/" first. Only the
    // last extension is cut: "C:\prj\main.v2.SchDoc" with symbol "Filter" gives "main.v2_Filter".
    file.replace(u'\\', u'/');
    return QFileInfo(file).completeBaseName() + u'_' + SymbolName;
}

// "C:\out", "vhdl", "Filter", "Main.SchDoc" and "vhd" give "C:/out/vhdl/main_filter.vhd". Only the
// entity part is lower-cased; the folders and the extension keep their case. The extension may
// come with or without its dot, and an empty one adds none.
QString MakeCodeFileName(const QString& Folder, const QString& SubFolder, const QString& SymbolName,
                         const QString& DocumentFileName, const QString& Extension) {
    const auto withSlash = [](const QString& Path) {
        QString path = Path;
        path.replace(u'\\', u'/');
        return path.endsWith(u'/') ? path : path + u'/';
    };
    QString extension = Extension;
    if (!extension.isEmpty() && !extension.startsWith(u'.')) extension.prepend(u'.');
    return withSlash(Folder) + withSlash(SubFolder) +
           MakeCodeEntityName(SymbolName, DocumentFileName).toLower() + extension;
}

// Takes everything between the parentheses as the name, commas included, unlike
// ParseRepeatDesignator: "Repeat(D)" gives "D". Name is empty when the result is false.
bool GetRepeatArgument(const TNetItem& Item, QString& Name) {
    Name.clear();
    return RepeatInside(Item.Id, Name);
}

int ComparePinsByDesignator(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TNetItem*>(A);
    auto* b = static_cast<TNetItem*>(B);
    // Part and pin are compared as one joined text, such as "U1-3".
    return CompareStrings(a->GetPhysicalPartDesignator() + u'-' + a->PinNumber,
                          b->GetPhysicalPartDesignator() + u'-' + b->PinNumber);
}

int CompareNetItemsByParent(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TNetItem*>(A);
    auto* b = static_cast<TNetItem*>(B);
    // The parent leads and the kind comes last, the reverse of CompareEntries, so items of one
    // parent stand together whatever their kind.
    int result = CompareStrings(a->ParentId, b->ParentId);
    if (result == 0) result = CompareStrings(a->Id, b->Id);
    if (result == 0) result = CompareIntegers(a->ObjectId, b->ObjectId);
    return result;
}

} // namespace atlasdesk
