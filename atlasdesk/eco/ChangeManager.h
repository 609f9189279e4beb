// The change manager: the modifications of one engineering change order, kept in ECO
// order (by pass, then by details in natural order), shown in the Engineering Change
// Order dialog, validated and executed: the execution runs the 68 passes inside the
// begin and end calls of every target document's editor, and one modification's failure
// never stops the run nor skips the end calls.
//
// The manager owns its modifications, never the model objects they name. Whoever makes
// changes creates a manager, adds modifications (each kept only when its project generates
// that kind), then shows the dialog or executes silently; ExecuteChanges always ends with
// ClearChanges, so a manager serves one order after another.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "atlasdesk/eco/Modifications.h"

namespace atlasdesk {

class TChangeManager;
class TFullComponent;
class TNetItem;
class TProject;

// The Engineering Change Order dialog as the manager drives it; the dialog's unit
// installs the factory (SetChangesDialogFactory). The manager owns the dialog it made.
class TChangesDialog {
public:
    virtual ~TChangesDialog() = default;
    // Fills the grid from the manager; false when the grid has no row at all.
    virtual bool Fill() = 0;
    // Shows the dialog modally; true when the changes were executed (or the dialog closed
    // with OK).
    virtual bool ShowModal() = 0;
    // A modification's row changed during execution: fill it again and show it.
    virtual void RefreshRow(TModification& Modification) = 0;
    // The changes were cleared: executing is possible again.
    virtual void ChangesCleared() = 0;
};
using TChangesDialogFactory = std::function<std::unique_ptr<TChangesDialog>(TChangeManager& Manager)>;
// Installs the factory of the dialog; returns the one before.
TChangesDialogFactory SetChangesDialogFactory(TChangesDialogFactory Factory);

class TChangeManager : public TConnective {
    ATLASDESK_MODEL_CLASS(TChangeManager, TConnective)
public:
    explicit TChangeManager(TProject* AProject1 = nullptr, TProject* AProject2 = nullptr);
    ~TChangeManager() override;

    // The two sides of the comparison; either may be nil, and a project freed meanwhile
    // reads as nil.
    void SetProject1(TProject* Project);
    void SetProject2(TProject* Project);
    TProject* Project1() const;
    TProject* Project2() const;

    // The modification of the dialog's focused row, or nil; the dialog sets it.
    TModification* CurrentModification = nullptr;
    // Set when ExecuteAll has run.
    bool Executed = false;

    // ---- the modifications, in ECO order
    int32_t ModificationCount() const { return int32_t(FItems.size()); }
    TModification* Modification(int32_t Index);
    std::vector<TModification*> Modifications();

    // Keeps the modification at its sorted place when its project wants its kind, else
    // frees it at once; the modification kept, or nil.
    TModification* AddModification(std::unique_ptr<TModification> Modification);
    // Keeps it whatever its project's levels say (modifications the swap analysis makes).
    TModification* AddModificationDirectly(std::unique_ptr<TModification> Modification);
    TModification* AddObjectModification(TSourceDocument* TargetDocument, TConnective* Object);
    TModification* RemoveObjectModification(TSourceDocument* TargetDocument, TConnective* Object);
    TModification* AddMemberModification(TSourceDocument* TargetDocument, TConnective* Member,
                                         TConnective* SourceContainer, TConnective* TargetContainer);
    TModification* RemoveMemberModification(TSourceDocument* TargetDocument, TConnective* Member,
                                            TConnective* Container);
    TModification* ChangeObjectModification(TSourceDocument* TargetDocument, TModificationKind Kind,
                                            TConnective* Object, TConnective* Reference);
    // Takes the modifications out of the list without freeing them: the caller gets them.
    std::vector<std::unique_ptr<TModification>> TakeModifications(const std::vector<TModification*>& Taken);

    // Silent: ExecuteAll; else the dialog. Both end with ClearChanges.
    bool ExecuteChanges(bool Silent);
    // Fills and shows the dialog; without any row it says so and answers false.
    virtual bool ShowChangesDialog();
    // Asks every enabled modification's editor whether its change can be made; false when
    // any cannot. An editor's failure marks that modification invalid and the run goes on.
    bool ValidateAll();
    // Runs the enabled modifications pass by pass inside every target document's begin and
    // end calls; false when a perform call failed.
    bool ExecuteAll();
    // The modifications of the kind; with OnlyErrors only the invalid and failed ones.
    int32_t CountForKind(TModificationKind Kind, bool OnlyErrors);
    // Frees every modification; executing is possible again.
    void ClearChanges();
    // A pin that moves to another net (the new net's name, empty for none), as the FPGA
    // and PCB integration reports it: one "Move Pins To Different Nets" modification.
    // Raises for a pin that is not the component's, a net the document does not have, or
    // an old net that is not the pin's.
    TModification* CreateECO_SwapPin(TSourceDocument* TargetDocument, TFullComponent* TargetComponent,
                                     TNetItem* TargetPin, const QString& NewPinNumber,
                                     const QString& OldPinNet, const QString& NewPinNet);

    // "Modifications (<count>)", and under it one node per kind with modifications.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    QString GetObjectKindString() override;

    // The dialog, made on first need; nil when no dialog factory is installed.
    TChangesDialog* Dialog();

private:
    struct TItem {
        std::unique_ptr<TModification> Modification;
        int32_t Pass = 0;
        uint64_t Sequence = 0;
        bool HasKey = false;
        std::u16string Key;
        QString Details;
    };
    void Sort();
    // Has the client open every target document it does not hold yet.
    void OpenTargetDocuments();
    static bool Before(const TItem& A, const TItem& B);
    // The message list's count, -1 without one; and its last text.
    static int32_t MessageCount();
    static QString LastMessageText();
    void RecordMessage(TModification& Modification, int32_t CountBefore);

    std::vector<TItem> FItems;
    // Items from this index on were added since the last sort.
    size_t FSortedCount = 0;
    uint64_t FSequence = 0;
    int64_t FProject1 = 0;
    int64_t FProject2 = 0;
    std::unique_ptr<TChangesDialog> FDialog;
};

} // namespace atlasdesk
