// Sheet symbols and their entries: a sheet symbol stands on a parent sheet for one or more
// child documents ("a.SchDoc;b.SchDoc"), a code symbol for source files of code; a sheet
// entry is the net item through which a net crosses into the child.
#pragma once

#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/Nets.h"

namespace atlasdesk {

class TSheetSymbol : public TConnective {
    ATLASDESK_MODEL_CLASS(TSheetSymbol, TConnective)
public:
    explicit TSheetSymbol(TSourceDocument* AOwner, const QString& ALogicalDesignator = QString());
    ~TSheetSymbol() override;

    // Owned.
    TConnectiveList ExpandedHarnessEntries;
    TConnectiveList SheetEntries;
    // Not owned.
    TConnectiveList ChildSheets;
    // Owned.
    TConnectiveList AttachedItems;
    QString LibrarySheetFileName;
    QString DesignItemId;
    QString SourceLibraryName;
    QString SheetFileName;
    QString LogicalDesignator;
    QString CalculatedDesignator;
    QString UniqueId;
    QString EntityName;
    QString SymbolName;
    // Drawn for a device sheet of a library (by file or by design item).
    bool IsDeviceSheet = false;
    // The reader's values: the channel index and prefix the child's physical copies take.
    int32_t ChannelIndex = 0;
    int32_t ReaderValue = 0;
    // Marks of the chain builder: a document below holds a chain device or a core.
    bool LeadsToJtagDevices = false;
    bool LeadsToCores = false;
    QString ChannelPrefix;
    TLibraryUpdatePartOptions LibraryUpdateOptions;

    // Adds an entry the symbol owns from then on, naming the symbol as its own.
    TNetItem* AddEntry(std::unique_ptr<TNetItem> Entry);
    TNetItem* Entry(int32_t Index) const { return static_cast<TNetItem*>(SheetEntries.GetItem(Index)); }
    int32_t GetSheetEntryCount() const { return SheetEntries.GetCount(); }

    virtual std::unique_ptr<TSheetSymbol> Clone(TSourceDocument* AOwner) const;
    // Copies into the target with clones of the entries (into Document) that name the
    // target as their symbol; nothing for a nil target.
    virtual void CopyTo(TSheetSymbol* Target, TSourceDocument* Document) const;
    virtual QString GetChildFileNames() const { return SheetFileName; }

    QString GetPhysicalDesignator() const;
    // The trimmed file-name text cut at each ";" (an empty piece between two is kept,
    // nothing after a last one); false when no name results.
    bool SplitSheetFileNames(QStringList& Names) const;
    bool IsHarnessSymbol() const;
    // "Repeat(Name, First, Last)", blanks ignored; true when both bounds are 0 or more.
    bool ParseRepeatDesignator(QString& Name, int32_t& First, int32_t& Last) const;
    void MoveEntryToExpandedHarnessEntries(TNetItem* Entry);
    void CheckDuplicateEntries();

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override { return GetPhysicalDesignator(); }
    QString GetAlternateDescriptor() override { return SymbolName; }
    QString GetPrimaryCrossProbeString() override { return LogicalDesignator; }
    QString GetScopeExpression() override;
    void ClearEditorHandles() override;

protected:
    void CopySymbolTo(TSheetSymbol& Target, TSourceDocument* Document) const;
    bool IsCode() const { return ObjectId == eIdHighLevelCodeSymbol; }
};

// A symbol whose children are source files of code.
class THighLevelCodeSymbol : public TSheetSymbol {
    ATLASDESK_MODEL_CLASS(THighLevelCodeSymbol, TSheetSymbol)
public:
    explicit THighLevelCodeSymbol(TSourceDocument* AOwner, const QString& ALogicalDesignator = QString());
    QString CodeText;

    std::unique_ptr<TSheetSymbol> Clone(TSourceDocument* AOwner) const override;
    // Only into another code symbol.
    void CopyTo(TSheetSymbol* Target, TSourceDocument* Document) const override;
    // The file name as one delimited element (quoted when it holds a blank, quote or ";").
    QString GetChildFileNames() const override;
    QString GetOwnerFileName() const;
    void UpdateEntityName();
};

class TSheetEntry : public TNetItem {
    ATLASDESK_MODEL_CLASS(TSheetEntry, TNetItem)
public:
    explicit TSheetEntry(TSourceDocument* AOwner, const QString& AId = QString());
    // The entry of a harness connector symbol (its file name "{}").
    bool IsHarnessEntry() const;
    bool IsCodeEntry() const { return CodeEntryMark; }
    std::unique_ptr<TNetItem> Clone(TSourceDocument* Document) const override;
    int32_t GetConnectionCode() const override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    QString GetObjectKindString() override;
    QString GetPrimaryCrossProbeString() override;
    int32_t GetImageIndex() override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
};

// The document's file name without folder and extension, "_", the symbol's name.
QString MakeCodeEntityName(const QString& SymbolName, const QString& DocumentFileName);
// Folder/SubFolder/<entity name in lower case>.<Extension>, joined with "/".
QString MakeCodeFileName(const QString& Folder, const QString& SubFolder, const QString& SymbolName,
                         const QString& DocumentFileName, const QString& Extension);
// "Repeat(Name)" of an entry's id, blanks ignored.
bool GetRepeatArgument(const TNetItem& Item, QString& Name);
int ComparePinsByDesignator(TAbstractObject* A, TAbstractObject* B);
int CompareNetItemsByParent(TAbstractObject* A, TAbstractObject* B);

} // namespace atlasdesk
