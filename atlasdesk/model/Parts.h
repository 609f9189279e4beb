// Parts and components. A part is one drawn section of a component on one sheet: its
// designators, multi-part position, library links, models, pins per display mode and
// placement. A full component is the logical component of a compiled design, made of the
// parts that share its designator; it gathers their pins, models and parameters and checks
// them for duplicate part ids and pins.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "atlasdesk/model/ModelChanges.h"
#include "atlasdesk/model/ModelLists.h"
#include "rtl/idl/ClientServerInterfaces.h"

class IDeviceInformation;
class ISch_Implementation;

namespace atlasdesk {

class TComponentImplementation;
class TNet;
class TNetItem;
class TPart;

// The workspace's navigation preferences as the model's trees read them: whether the
// parts and components of a project's documents show their pins. Pins show by default.
struct TNavigationOptions {
    bool Pins = true;
};
TNavigationOptions& NavigationOptions();

// Pins: Id, PinNumber, PinName (as the model compares texts), then the logical net by
// serial id.
int ComparePinOrder(TAbstractObject* A, TAbstractObject* B);
int ComparePartsByDesignatorAndPartId(TAbstractObject* A, TAbstractObject* B);
int ComparePartsByDesignator(TAbstractObject* A, TAbstractObject* B);
int ComparePartsByDesignItemID(TAbstractObject* A, TAbstractObject* B);

// A part's pins, one sorted list per display mode 0..255, each made by its first pin.
// The part's own array owns its pins; a checker's array only refers to them.
class TPinListsArray {
public:
    TPinListsArray(TPart* APart, bool AOwnsPins);
    ~TPinListsArray();
    TPinListsArray(const TPinListsArray&) = delete;
    TPinListsArray& operator=(const TPinListsArray&) = delete;

    TNetItem* AddPin(TNetItem* Pin);
    // At the end of its mode's list, without a comparison: the caller knows it goes there.
    void AppendPin(TNetItem* Pin);
    TConnectiveList* GetList(uint8_t Mode) const;
    int32_t Count() const { return FCount; }
    // Empties the lists without freeing the pins.
    void Clear();
    // Frees the pins with their lists (owning arrays only).
    void FreeAll();
    // Clones the source's pins into the part's document, owned by the part. True when each
    // list's copies came out in the source list's order, every one after the one before.
    // InOrder says so beforehand (a copy of the same source did): the copies are appended.
    bool CopyFrom(const TPinListsArray& Source, bool InOrder = false);
    TPart* Part() const { return FPart; }

private:
    // The list of the mode, made when it is the first pin of that mode.
    TConnectiveList& ListOfMode(uint8_t Mode);

    TPart* FPart;
    bool FOwnsPins;
    int32_t FCount = 0;
    // The lists made so far, by ascending mode: a part rarely draws more than two modes,
    // so a short vector costs far less than a slot for each of the 256.
    std::vector<std::pair<uint8_t, std::unique_ptr<TConnectiveList>>> FLists;
};

// Compares the display modes of one part: pins missing from a mode or extra in one, and
// pins duplicated inside a mode.
class TDisplayModeChecker {
public:
    explicit TDisplayModeChecker(TPart* APart);
    ~TDisplayModeChecker();
    void CheckMissingAndExtraPins();
    void CheckDuplicatePins();

private:
    void ClearMarks();
    TPart* FPart;
    TPinListsArray FPins;
};

// "Normal" for 0, else "Alternate " and the mode.
QString GetDisplayModeName(uint8_t Mode);

// "Standard", "Mechanical", "Graphical", "Net Tie (In BOM)", "Net Tie", "Standard (No BOM)";
// empty for other kinds.
QString ComponentKindName(int32_t Kind);

// The pin number as the device names it; empty when the device cannot have it (a malformed
// number matches no device pin and the caller goes on).
QString DevicePinNumber(const QString& PinNumber, IDeviceInformation* Information);

class TPart : public TConnective {
    ATLASDESK_MODEL_CLASS(TPart, TConnective)
public:
    explicit TPart(TSourceDocument* AOwner);
    // A part with its logical designator set.
    TPart(TSourceDocument* AOwner, const QString& ALogicalDesignator);
    ~TPart() override;

    int32_t ChannelOffset = -1;
    int32_t ComponentKind = 0;
    // The pins of the current display mode, owned by PinListsByDisplayMode.
    TConnectiveList Pins;
    TPinListsArray PinListsByDisplayMode;
    TSourceDocument* ChildProjectSheet = nullptr;
    // Owned.
    TConnectiveList Implementations;
    // How many instances the chain builder made of the part in this compile.
    int32_t InstanceCount = 0;
    // Marks of the chain builder, reset by each of its runs.
    bool IsKorvoCore = false;
    bool IsJtagDevice = false;
    int32_t JtagOrder = -1;
    QString LogicalDesignator;
    QString AssignedDesignator;
    QString PhysicalPath;
    QString UniqueIdName = QStringLiteral("$$$");
    QString UniqueIdPath = QStringLiteral("$$$");
    QString SourceUniqueId;
    QString SourceHierarchicalPath;
    QString SourceDesignator;
    int32_t DesignatorLocationX = 0, DesignatorLocationY = 0;
    int32_t ReferenceLocationX = 0, ReferenceLocationY = 0;
    int32_t CenterLocationX = 0, CenterLocationY = 0;
    int32_t FirstPinLocationX = 0, FirstPinLocationY = 0;
    QString Comment;
    bool UseLibraryName = true;
    bool UseDBTableName = true;
    TLibIdentifierKind LibIdentifierKind = eLibIdentifierKind_Any;
    QString LibraryIdentifier;
    QString DesignItemID;
    QString SymbolReference;
    QString DatabaseTableName;
    QString ConfiguratorName;
    QString SourceLibraryName;
    QString Description;
    int32_t PartID = 1;
    uint8_t DisplayMode = 0;
    bool DesignatorLocked = false;
    bool PartIdLocked = false;
    int32_t MaxPartCount = 1;
    QString NewDesignator;
    int32_t NewPartId = 1;
    // The proposal before the last annotation operation.
    QString PreviousDesignator;
    int32_t PreviousPartId = 1;
    QString NewPhysicalDesignator;
    bool HasDesignatorRecord = false;
    bool NewHasDesignatorRecord = false;
    bool NewDesignatorLocked = false;
    int32_t Height = 0;
    QString Layer = QStringLiteral("None");
    double Rotation = 0;
    TLibraryUpdatePartOptions LibraryUpdateOptions;
    TModelChanges ModelChanges{this};

    // A copy in another document with its pins and models cloned into it.
    std::unique_ptr<TPart> Clone(TSourceDocument* AOwner) const;
    // The same; PinsInOrder as CopyFrom's InOrder on entry and its result on return, so that
    // the later copies of a part whose first copy kept the pins' order sort nothing.
    std::unique_ptr<TPart> Clone(TSourceDocument* AOwner, bool& PinsInOrder) const;

    // Bijective base-26 letters (1 A, 26 Z, 27 AA; empty for N <= 0), or the decimal N.
    static QString GetPartIdSuffix(int32_t N, bool Letters);
    QString GetPhysicalDesignator() const;
    QString GetFullPhysicalDesignator() const;
    QString GetFullLogicalDesignator() const;
    // Letters, or ":" and the part id when the schematic editor's multi-part naming
    // preference says so (read anew on every call).
    QString GetFullPhysicalDesignatorForDisplay() const;
    QString GetFullLogicalDesignatorForDisplay() const;

    QString GetComment() const { return Comment; }
    QString GetFootprint() const;
    QString GetSubProject() const;
    QString GetSubProjectConfiguration() const;
    QString GetChildVHDLEntity() const;
    TComponentImplementation* GetCurrentImplementation(const QString& ModelType) const;
    TComponentImplementation* FindImplementation(const QString& ModelType, const QString& ModelName) const;
    TComponentImplementation* Implementation(int32_t Index) const;
    QString GetKorvoDeviceId() const;
    TNetItem* FindPinByBusPrefix(const QString& Prefix) const;
    // A new list of the pins of this part id; the caller frees the list, not the pins.
    std::unique_ptr<TConnectiveList> GetPinsOfPartId() const;
    bool IsBusConnectorPart() const;
    static bool IsBusConnectorPin(const TNetItem* Item);
    bool HasUniqueIdName() const;
    virtual QString GetPhysicalPath() const { return PhysicalPath; }
    virtual QString GetUniqueId() const;

    TComponentImplementation* AddImplementation(ISch_Implementation* Source);
    TComponentImplementation* AddImplementationFromValues(const QString& ADescription,
                                                          const QString& AModelName,
                                                          const QString& AModelType, const QString& APortMap,
                                                          bool AIsCurrent);
    // Adds a pin to the list of its display mode; the part owns it from then on.
    TNetItem* AddPin(std::unique_ptr<TNetItem> Pin);
    // InOrder: the display mode's list is in the pins' order, one after the other.
    void RebuildPinsForDisplayMode(bool InOrder = false);

    void CheckDesignator();
    void CheckDuplicatePinsInDisplayModes();
    void CheckDisplayModePins();
    // The part's fields published as system parameters; a parameter already there keeps
    // its value.
    void AddSystemParameters(bool WithoutLibraryName);
    // The constraints of the sub-project's configuration as parameters of the pins, by pin
    // number, device pin number and net. Only a project the workspace has open is read; the
    // parameters of an earlier run are replaced. How many were added.
    int32_t AddConfigurationParameters();

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    QString GetPrimaryCrossProbeString() override;
    QString GetSecondaryCrossProbeString() override;
    QString GetScopeExpression() override;
    TConnective* MarkMatched() override;
    TConnective* ClearMatched() override;
    void ClearEditorHandles() override;

protected:
    QString ForDisplay(const QString& Designator) const;
    // A project's documents follow the navigation preference; a loose document always
    // shows its pins.
    bool ShowsPinsInTree() const;

private:
    struct TAddedParameter {
        int64_t Pin;
        int64_t Parameter;
    };
    // By serial id, so that a pin or parameter freed since is never touched.
    std::vector<TAddedParameter> FConfigurationParameters;
    void RemoveConfigurationParameters();
};

class TFullComponent : public TPart {
    ATLASDESK_MODEL_CLASS(TFullComponent, TPart)
public:
    explicit TFullComponent(TSourceDocument* AOwner);
    ~TFullComponent() override;

    // Not owned, in the order the project adds them.
    TConnectiveList SubParts;
    TConnectiveList PhysicalComponents;

    TPart* SubPart(int32_t Index) const;
    // The sub-parts' pins by part id (one part per id; a second one drawn is reported),
    // the pins of unplaced parts from the last sub-part, then the duplicate-pin check.
    void BuildPinsFromSubParts();
    void GatherImplementations();
    void GatherParameters();
    void IncrementallyUpdatePhysicalDesignators(bool HasRecord, bool Locked, const QString& Designator);
    bool HasSubPartInDocument(const TAbstractObject* Document) const;
    bool HasSelectedSubPart() const;

    QString GetPhysicalPath() const override;
    QString GetUniqueId() const override;
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    QString GetObjectKindStringForCrossProbe() override { return QStringLiteral("Part"); }
    QString GetPrimaryCrossProbeString() override;
    QString GetSecondaryCrossProbeString() override;
    int32_t GetImageIndex() override;
    QString GetOwnerDocumentName() override;
    QString GetOwnerDocumentFullPath() override;
    void ClearEditorHandles() override;

private:
    // Merges equal neighbours of one net, reports the others.
    void CheckDuplicatePins();
};

} // namespace atlasdesk
