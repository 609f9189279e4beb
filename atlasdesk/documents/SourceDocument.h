// The compiled model of one source document: its names, its project, the model lists a
// reader fills and those the compile derives from them (each in its own order), the
// lookup indexes of components and nets, the bus base names, its place in the project
// tree, and the whole-document checks. The document owns the objects of its lists as
// ClearModel frees them; a physical document shares the text frames and blankets of its
// logical document.
#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QSet>
#include <QStringList>

#include "atlasdesk/model/ModelLists.h"
#include "platform/Exception.h"

class TDCExpressionEngine;

namespace atlasdesk {

class TModification;
class TProject;
class TNet;
class TNetItem;
class TPart;
class TFullComponent;
class TDocumentAnnotationOptions;
class TDifferentialPair;
class TSignalManager;
class TNetClass;
class TComponentClass;

// The user's interruption of a compile: silent, the compile is undone.
class EAbort : public Exception {
public:
    EAbort()
        : Exception(QStringLiteral("Operation aborted")) {}
};

class TSourceDocument : public TConnective {
    ATLASDESK_MODEL_CLASS(TSourceDocument, TConnective)
public:
    TSourceDocument(TProject* AProject, const QString& AFullPath);
    ~TSourceDocument() override;

    TProject* Project() const { return FProject; }
    // The project that holds the document now; nil once it has left every project.
    void SetProject(TProject* Value) { FProject = Value; }
    // How the project made it: 2 logical, 3 generated, 5 control panel; 0 otherwise.
    uint8_t Origin = 0;
    // Class generation of the document as its project file section keeps it.
    bool ClassGenCCAutoEnabled = true;
    bool ClassGenCCAutoRoomEnabled = true;
    uint8_t ClassGenNCAutoScope = 0; // 0 "None", 1 "Local Nets Only", 2 "All Nets"
    const QString& FullPath() const { return FFullPath; }
    void SetFullPath(const QString& Value) { FFullPath = Value; }
    QString FileName() const;
    int32_t CurrentSheetInstanceNumber = 0;
    // The sheet symbols (of other documents) that place this document, first first.
    std::vector<TConnective*> ParentSheetSymbols;

    QString GetOwnerDocumentName() override { return FileName(); }
    QString GetOwnerDocumentFullPath() override { return FFullPath; }
    // "U1 (Sheet.SchDoc)" for a physical instance U1, else the file name.
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override { return FileName(); }
    // A board's and a sheet's menus add the comparison with the rest of their project.
    QString GetContextMenuName() override;
    // One node: the long descriptor, this document, its image; then its channel classes.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    // The inherited rows, then the document's names, instance fields and list counts.
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    // The kind's image, computed once.
    int32_t GetImageIndex() override;
    void FillTreeNode(TXPTreeList* Tree, TdxTreeListNode* Node) override;
    void ClearEditorHandles() override;
    // A new document of this kind with the same project and path.
    virtual std::unique_ptr<TSourceDocument> CreateSameKind();
    // Navigation to an object of this document; the editors' part comes with them.
    virtual void NavigateToObject(TConnective* Object);

    // The document's formula engine, made on first use and freed with the document.
    TDCExpressionEngine* ExpressionEngine();
    // Formulas running on the engine now (nested lookups take engines of their own).
    int32_t EngineDepth = 0;
    // Set while a scrap compile or an update from the editor runs: violations then mark
    // the editor's objects but are not kept.
    bool ScrapCompiling = false;
    bool UpdatingFromEditor = false;
    // The bus prefixes the document's bus ranges define: a label A5 is a bus element only
    // when A is one of them.
    QStringList BusPrefixes;
    // The sheet's size in its own units; 0 while unknown (no sheet check then).
    int32_t SheetWidth = 0;
    int32_t SheetHeight = 0;
    int32_t SheetZonesX = 4;
    int32_t SheetZonesY = 4;

    // ---- state of the compile
    uint32_t LastAbortPollTick = 0;
    bool AbortRequested = false;
    bool AbortPollingOff = false;
    bool ForceAddParameters = false;
    int32_t CachedImageIndex = -1;
    double DateModified = 0;
    double LastScrapCompileTime = 0;
    double LastToDoScanTime = 0;
    uint8_t DocumentRole = 0;
    TSourceDocument* LogicalDocument = nullptr;
    bool PendingCompile = true;
    // Whether every inferred port and entry of the sheet found its direction.
    bool PortsResolved = false;
    // Set when a sheet symbol placing the document lies under a compile mask.
    bool Masked = false;
    bool IsPhysical = false;
    bool IsSubSheetReference = false;
    bool SheetAnalysisFlag = true;
    bool DoLibraryUpdate = true;
    bool DoDatabaseUpdate = true;
    QString DItemRevisionGUID;

    // ---- the physical instance
    QString PhysicalInstanceUniqueIdPath;
    QString PhysicalInstancePath;
    QString PhysicalInstanceName;
    QString PhysicalRoomName;
    QString PhysicalInstanceUniqueId;
    TSourceDocument* PhysicalDocumentParent = nullptr;
    int32_t InstanceNumber = 0;
    int32_t IndentLevel = 0;
    int32_t PhysicalDocumentCount = 0;
    int32_t DuplicateInstanceNumber = 0;
    int32_t ChannelIndex = 0;
    QString ChannelPrefix;

    // ---- the model lists (see the compare routines below for their orders)
    TConnectiveList ChildDocuments;
    TConnectiveList ParentDocuments;
    TConnectiveList Ports;
    TConnectiveList CrossSheetConnectors;
    TConnectiveList Components;
    TConnectiveList UniqueComponents;
    TConnectiveList Buses;
    TConnectiveList ConstraintGroups;
    TConnectiveList UniqueParts;
    TConnectiveList Parts;
    TConnectiveList SecondaryParts;
    TConnectiveList SheetSymbols;
    TConnectiveList HarnessConnectors;
    TConnectiveList Nets;
    TConnectiveList HarnessNets;
    TConnectiveList ReaderObjects;
    TConnectiveList SpatialObjects;
    TConnectiveList ReaderObjects2;
    TConnectiveList TextFrames;
    TConnectiveList Rules;
    TConnectiveList ChannelClasses;
    TConnectiveList ComponentClasses;
    TConnectiveList NetClasses;
    TConnectiveList DifferentialPairs;
    TConnectiveList Rooms;
    TConnectiveList VHDLEntities;
    TConnectiveList Blankets;
    // Net items no part or sheet symbol owns (labels, ports, power objects ...): the
    // reader hands them to the document, which frees them with its nets.
    std::vector<std::unique_ptr<TNetItem>> OwnedNetItems;
    // Base names of ranged names ("D" of "D[0..7]").
    QSet<QString> BusBaseNames;

    TDocumentAnnotationOptions& AnnotationOptions() { return *FAnnotationOptions; }

    // ---- names, kind, dates
    // The kind of the file; asked once per distinct path value.
    QString GetDocumentKind();
    // The kind of the file at Path as the caller has just learnt it (GetDocumentKindOfFile's
    // answer), so that GetDocumentKind does not ask again while the document keeps that
    // path; a document of another path is left to ask.
    void SetKnownDocumentKind(const QString& Path, const QString& Kind);
    bool IsPrimaryImplementationDocument() const { return DocumentRole == 4; }
    double UpdateDateModified();
    double MarkToDoScanned();
    void MarkForCompile() { PendingCompile = true; }
    virtual bool NeedsToDoScan() { return LastToDoScanTime < DateModified; }

    // ---- model list operations
    void AddPart(TPart* Part);
    void BuildComponentIndexes();
    // By full unique id first, then by physical designator; nil without indexes.
    TFullComponent* FindComponent(const QString& Key) const;
    void FreeComponentIndexes();
    void BuildNetNameIndex(bool WithPinIndexes);
    TNet* FindNetByName(const QString& Name) const;
    // Nil or the index's nets in name order (equal names side by side).
    const std::vector<std::pair<QString, TNet*>>* NetNameIndex() const { return FNetIndexByName.get(); }
    void FreeNetNameIndex();
    void FreeIndexes();
    // Raises EAbort when the user interrupts a scrap compile.
    void BuildBusBaseNameIndex(const TConnectiveList& NetList);
    void BuildBusBaseNameIndexOfNets() { BuildBusBaseNameIndex(Nets); }
    // Enters the item's base name when it is a naming item of a numeric range (base[a..b]):
    // one item of BuildBusBaseNameIndex, for a walk over the items that does more.
    void AddBusBaseNameOf(const TNetItem& Item);
    bool IsBusBaseName(const QString& Name) const { return BusBaseNames.contains(Name); }
    // Fills BusPrefixes anew from the ranged names ("D" of "D[0..7]") of the nets' sheet
    // entries, net labels, cross-sheet connectors and ports; stops when the compile is
    // interrupted.
    void RegisterItemNames(const std::vector<TNet*>& NetList);
    void RegisterItemNamesOfNets();
    // Sets the level of the document and its children; a document already on the path
    // (a sheet cycle) is not entered again.
    static void SetIndentLevel(TSourceDocument* Document, int32_t Level);

    // Whether items of the kind name their net: labels, power objects and cross-sheet
    // connectors always; sheet entries and ports by the project's options (without a
    // project sheet entries do, ports do not).
    bool ItemKindNamesNet(int32_t Kind) const;

    // ---- the editor of the document, through the host's client
    bool IsOpenInEditor();
    // The module name of the editor the document is open in; empty when not open.
    QString GetEditorModuleName();
    // The open server document of the path; nil when none.
    InterfacePtr<IServerDocument> GetServerDocument() override;
    virtual bool HasEditorModule() { return !GetEditorModuleName().isEmpty(); }
    virtual bool DocumentIsLoaded() { return IsOpenInEditor(); }
    virtual bool IsShown();
    // Opens the document in its editor; true when it is open then.
    virtual bool LoadDocument();
    // Why the document's editor could not read it at its last compile ("file: line:column:
    // reason"); empty when it was read. A comparison with a design that misses what such a
    // document holds offers no change order.
    QString ReadRefusal;
    virtual bool CanReload() { return true; }
    // Opens the document when needed, then compiles it afresh from the editor.
    virtual bool ReloadFromEditor();
    virtual void UpdateModelFromEditor() {}
    // Brings the model up to date with the open editor (opening it first); violations found
    // meanwhile get no message-list lines. Always true.
    bool UpdateFromEditor();
    // Brings the document's editor to the front, opening the document first when it is not
    // open, and lets an editor of physical instances show this one's room; true when the
    // document is open then. A failure the editor answers is raised.
    virtual bool ShowInEditor();
    // The port cross references of the document shown in the schematic editor: the sheet open
    // for its path gets the focus and the editor's "Sch:CrossReference" adds or removes them;
    // nothing happens while the editor is not running, the document is not valid for
    // navigation or is not open as a sheet.
    static void AddCrossReference(const InterfacePtr<IDocument>& Document);
    static void RemoveCrossReference(const InterfacePtr<IDocument>& Document);
    // Bracket a change order's calls to the document's editor (DM_Begin and DM_End of its
    // IECO, when it has one; atlasdesk/eco/Modifications.cpp).
    virtual void BeginECO();
    virtual void EndECO();
    // Asks the editor to add the object in the mode given (DM_AddObject); false without an
    // IECO.
    virtual bool AddObjectByECO(TECO_Mode Mode, TConnective* Object);
    // A document whose file the workspace edits itself (no editor takes its change orders)
    // makes each change in ExecuteOwnChange.
    virtual bool ExecutesOwnChanges() const { return false; }
    virtual bool ExecuteOwnChange(TModification& /*Modification*/, TECO_Mode /*Mode*/) { return false; }
    // Reads and compiles the model afresh. The project's navigation tree is rebuilt by the
    // project, which keeps no tree of its own yet.
    void RecompileAndRefreshTree();

    // ---- virtual operations
    virtual void ClearModel();
    virtual void ReadModel() {}
    virtual void BeforeReadModel() {}
    virtual void LoadHarnessDefinitions() {}
    virtual void SaveHarnessDefinitions() {}
    virtual void CheckHarnessDefinitions() {}
    virtual void CheckHarnessConnectors() {}
    virtual void CompileModel();
    virtual void CheckNetBuses();
    virtual void CheckSheetSymbolEntries();
    virtual void CheckPartDesignators();
    virtual void CheckSheetSymbolDesignators();
    virtual void CheckDuplicatePorts();
    virtual void CheckConnectionCodes();
    virtual void CheckMultipleNetNames();
    virtual void CheckHarnessNetTypes();
    virtual void CheckDrivingSources();
    virtual void CheckSinglePinNets();
    virtual void CheckDuplicateNets();
    virtual void CheckDifferentialPairs();
    virtual void CheckDuplicateUniqueIds();
    virtual void AfterCompile() {}
    // The kind the document's model reads as; kinds of simulation models answer their own.
    virtual QString ModelKind() { return GetDocumentKind(); }
    // The result of the kind's own spatial analysis test; 0 for kinds without one.
    virtual int32_t SpatialAnalysisForTest() { return 0; }
    // Whether the client shows documents of this kind in a text editor.
    bool IsTextual();
    // Compiles the document's project on its behalf: false at once without a project.
    bool Compile();

    // ---- the signal model (atlasdesk/model/Manage_Signals.h)
    // The document's signal manager, made on first use; emptied with the model.
    TSignalManager& SignalManager();
    bool HasSignalManager() const { return FSignalManager != nullptr; }
    // Whether the compile ends with the signal model: the schematic kind's.
    virtual bool HasSignalModel();
    // Builds the signal model with its connectivity checks; always true.
    bool BuildSignalModel();
    // Builds the signal model without checks and writes its HDL netlist through the HDL
    // netlist writers; false when none could be written.
    bool WriteHDLNetlist(const QString& FileName);

    // ---- compile steps (DocumentCompile.cpp)
    void RebuildNetItemLists();
    void AnalyseNets();
    void CollectPortsAndCrossSheets();
    void BuildBusStructure();
    void BuildComponents();
    // The first component of the part's designators and logical document; nil when none.
    TFullComponent* FindComponentForPart(TPart* Part);
    void AddRangeParameters();
    void BuildDifferentialPairs();
    // Numbers the nets in list order on from Counter, which the caller keeps.
    void NumberNets(int32_t& Counter);
    void CreateRulesFromParameters();
    void CreateRulesFromObjectParameters(TConnective* Object);
    void RemoveMarkedNetItems();
    void StripLabelOnlyNets();
    // True once user input arrived during a forced scrap compile.
    bool CheckUserAbort();
    // Compiles the document by itself; false when the user interrupted it.
    bool ScrapCompile(bool Force);
    bool ScrapCompileWithOptions(bool Force, const QString& Parameters);

protected:
    // The kind of a file on disk; a seam for kinds that know their own.
    virtual QString AskDocumentKindOfFile(const QString& Path);

private:
    void ClearDocumentMessages();
    void ReportNetsInSeveralPairs(std::vector<std::pair<QString, TDifferentialPair*>>& NetNames);
    // Runs one compile step, then raises EAbort when the user interrupted the compile.
    template <class Step> void RunStep(Step&& Run) {
        Run();
        if (CheckUserAbort()) throw EAbort();
    }

    TProject* FProject;
    QString FFullPath;
    std::unique_ptr<TSignalManager> FSignalManager;
    QString FCachedDocumentKind;
    QString FCachedKindPath;
    std::unique_ptr<TDCExpressionEngine> FExpressionEngine;
    std::unique_ptr<TDocumentAnnotationOptions> FAnnotationOptions;
    // Present only between the Build and Free calls.
    std::unique_ptr<QHash<QString, TFullComponent*>> FComponentIndexByUniqueId;
    std::unique_ptr<QHash<QString, TFullComponent*>> FComponentIndexByDesignator;
    // Sorted by lower-cased name; equal names stay side by side.
    std::unique_ptr<std::vector<std::pair<QString, TNet*>>> FNetIndexByName;
    // Components by designators and logical document while BuildComponents runs.
    std::unique_ptr<QHash<QString, TFullComponent*>> FComponentsByPartKey;
};

class TRuleMergeInfo;

// The whole design as one document (DocumentFlattened.cpp): a flat net per net of every
// document added, joined across documents by the hierarchy mode, with the bus sections,
// classes, rooms and merged rules of the whole design. Its flat nets, classes, rooms and
// rules are its own; the items, lines and parameters they list, and the parts and sheet
// symbols it lists, belong to the documents added. Every item's OwnerNetPhysical is its
// flat net.
class TDocumentFlattened : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentFlattened, TSourceDocument)
public:
    TDocumentFlattened(TProject* AProject, const QString& AFullPath);
    ~TDocumentFlattened() override;
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    // "Flattened Hierarchy", whichever sheet is on top: its path is the top sheet's.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;

    void AddDocument(TSourceDocument& Document);
    // Every item takes its flat net; the flat nets are analysed.
    void PrepareNets();
    void ConnectCrossSheetConnectors(TFlattenMode Mode);
    void ConnectByScope(TFlattenMode Mode);
    void DropEmptyNets();
    // The compile of the flattened design: the common steps, bus sections, the checks,
    // generated classes and merged rules. Mode decides nothing of the checks: a global
    // design is checked here too.
    void BuildConnectivity(TFlattenMode Mode);
    void BuildBusSections();
    void GenerateComponentClasses();
    void GenerateNetClasses();
    void MergeRules();
    // Moves everything of Source into Target (Source stays, empty).
    static void MergeNets(TNet& Source, TNet& Target);
    // Items sorted by id: neighbours of equal id join their flat nets.
    static void MergeEqualNames(std::vector<TNetItem*>& Items);
    // "ClassName" values split at commas, trimmed, without empty parts and duplicates.
    static QStringList ClassNamesFromParameters(TConnective& Object);

private:
    TNetClass* FindOrCreateNetClass(const QString& Name);
    TComponentClass* FindOrCreateComponentClass(const QString& Name, bool WithRoom);
    void AddNetToClass(TNetClass& Class, TNet& Net);
    TNet* AddFlatNet(TNet& Source, TConnectiveList& List);
    QHash<QString, TNetClass*> FNetClassesByName;
    QHash<QString, TComponentClass*> FComponentClassesByName;
    // Nets left empty by merging whose removed items still name them.
    std::vector<std::unique_ptr<TNet>> FDroppedNets;
};

// The orders of the document's lists; each answers 0 when either object is nil.
int ComparePortOrder(TAbstractObject* A, TAbstractObject* B);
int CompareNetOrder(TAbstractObject* A, TAbstractObject* B);
int CompareBusOrder(TAbstractObject* A, TAbstractObject* B);
int ComparePartOrder(TAbstractObject* A, TAbstractObject* B);
int CompareComponentOrder(TAbstractObject* A, TAbstractObject* B);
int CompareDesignItemIds(TAbstractObject* A, TAbstractObject* B);
int CompareLogicalDesignators(TAbstractObject* A, TAbstractObject* B);
// The order that chooses the top-level document: file name, room, instance name, path,
// channel index, instance number.
int CompareDocuments(TAbstractObject* A, TAbstractObject* B);
int CompareNetItemsForDuplicates(TAbstractObject* A, TAbstractObject* B);
int CompareNonZeroIntegers(int32_t A, int32_t B);

// A part's owner document, or a component's first sub-part's; nil otherwise.
TSourceDocument* GetLogicalOwnerDocument(TAbstractObject* Object);

} // namespace atlasdesk
