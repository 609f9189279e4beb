// Compiler messages: a violation is a model object naming one finding of the compiler (its
// kind, level, stage, the objects it is about and a detail text); the violation manager
// of a project keeps them sorted and free of duplicates, adds a message-list line for each
// new one and builds the four-level tree of the compile-error panel.
//
// A violation belongs to nobody until Submit, which either hands it to the manager of its
// document's project or frees it. Related and kept objects are held by serial id, so an
// object freed while a violation still names it reads as gone (nil).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/ModelLists.h"

namespace atlasdesk {

class TProject;
class TViolationManager;
struct TViolationKindRow;

// The stage new violations record: the project's flatten step sets it while it runs.
extern TCompilationStage CurrentCompilationStage;

class TViolation : public TConnective {
    ATLASDESK_MODEL_CLASS(TViolation, TConnective)
public:
    // The level is the project's level of the kind; for a document without a project the
    // kind's default level.
    TViolation(TSourceDocument* ADocument, int32_t AErrorKind);
    ~TViolation() override;

    int32_t ErrorKind;
    TErrorLevel ErrorLevel;
    TCompilationStage CompilationStage;

private:
    // Beside the numbers above, so that they take no room of their own.
    bool FDetailBuilt = false;
    int8_t FOrderKeyState = 0; // 0 not built, 1 built, -1 the text has none
    bool FKnownNew = false;

public:
    // The node the last AddToTree made; nil before.
    TdxTreeListNode* TreeNode = nullptr;

    // The values a kind keeps: objects (by id, nil once freed), texts and numbers.
    void KeepObject(TAbstractObject* Object);
    TAbstractObject* KeptObject(int32_t Index) const;
    QStringList KeptTexts;
    std::vector<int64_t> KeptNumbers;

    // A nil object is not added. Changing the related objects of a kept violation moves it
    // in its manager's order (the count is one of the keys).
    void AddRelatedObject(TAbstractObject* Object);
    // Room for Count more related objects, when they are known before they are added.
    void ReserveRelatedObjects(size_t Count) { FRelatedIds.reserve(FRelatedIds.size() + Count); }
    int32_t RelatedObjectCount() const { return int32_t(FRelatedIds.size()); }
    // Nil outside 0..count-1 and for an object freed since.
    TAbstractObject* RelatedObject(int32_t Index) const;
    // Location := the location of the related object, when it has one.
    void TakeLocationOf(TAbstractObject* Object);

    // Keeps the violation in its project's manager (true) or frees it (false).
    static bool Submit(std::unique_ptr<TViolation> Violation);
    // The same, its related objects given by the caller that just related them: each
    // RelatedObject in order, none freed since.
    static bool Submit(std::unique_ptr<TViolation> Violation, std::span<TAbstractObject* const> Related);

    // The kind's text, built on the first call and kept from then on (related objects added
    // later do not change it).
    virtual QString GetDetailString();
    // The same text by reference, built once: the manager's order reads it on every
    // comparison.
    const QString& DetailText() {
        if (!FDetailBuilt) {
            FDetail = GetDetailString();
            FDetailBuilt = true;
        }
        return FDetail;
    }
    // The detail text its kind's row builds, and its DetailHash, made by the caller already;
    // with KnownNew, the caller found the manager holding none equal to it (HoldsEqual) and
    // nothing was kept since.
    void TakeDetail(QString Detail, uint64_t Hash, bool KnownNew = false);
    QString GetLongDescriptor() override;
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    int32_t GetImageIndex() override;

    // The row of the kind's table that builds the detail text; nil for a generic violation,
    // whose text is its first kept text.
    const TViolationKindRow* KindRow = nullptr;

    // The manager keeping the violation; nil before it is kept.
    TViolationManager* Manager() const { return FManager; }
    // The natural-order key of the detail text, built once; nil when the text has none.
    const std::u16string* OrderKey();

private:
    friend class TViolationManager;
    std::vector<int64_t> FRelatedIds;
    std::vector<int64_t> FKeptIds;
    QString FDetail;
    TViolationManager* FManager = nullptr;
    std::u16string FOrderKey;
    uint64_t FTextHash = 0;
};

class TViolationManager : public TConnective {
    ATLASDESK_MODEL_CLASS(TViolationManager, TConnective)
public:
    explicit TViolationManager(TProject* AProject);
    ~TViolationManager() override;

    bool ReportToMessages = true;
    TProject* Project() const { return FProject; }

    // Takes the violation when it is kept (true); otherwise it stays with the caller.
    bool AddViolation(std::unique_ptr<TViolation>& Violation);
    // Whether a violation of the kind, level, related-object count and detail text would be
    // refused as equal to one kept (AddViolation), told without making it. Hash is
    // DetailHash(Kind, Detail).
    bool HoldsEqual(int32_t Kind, int32_t Level, int32_t RelatedCount, const QString& Detail,
                    uint64_t Hash) const;
    // The hash of a detail text of the kind in the index of kept texts; never 0.
    static uint64_t DetailHash(int32_t Kind, const QString& Detail);
    // Fetches the line of the index where a search for the hash starts, for a caller that
    // tells its findings' hashes a few submissions ahead: the index of a large compile lies
    // far beyond the cache. Reads nothing.
    void FetchTextSlot(uint64_t Hash) const;
    void ClearViolations();
    void ClearViolationsOfStage(int32_t Stage);
    void ClearViolationsOfDocument(const TSourceDocument* Document);
    int32_t CountByStage(int32_t Stage) const;
    int32_t CountByStageAndLevel(int32_t Stage, int32_t Level) const;
    int32_t CountByStageLevelAndDocument(int32_t Stage, int32_t Level, const TSourceDocument* Document) const;
    int32_t CountByStageLevelDocumentAndKind(int32_t Stage, int32_t Level, int32_t Kind,
                                             const TSourceDocument* Document) const;
    int32_t GetCount() const { return FViolations.GetCount() + int32_t(FPending.size()); }
    // In the manager's order (detail text, kind, level, related-object count).
    TViolation* GetViolation(int32_t Index) const;
    const TConnectiveList& Violations() const {
        Settle();
        return FViolations;
    }

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override { return GetObjectKindString(); }

private:
    friend class TViolation;
    template <class Pred> int32_t CountIf(Pred Predicate) const;
    template <class Pred> void FreeIf(Pred Predicate);
    // Frees the kept violations listed, in the order of their memory (Freed is sorted so).
    void FreeListed(const std::vector<TAbstractObject*>& Freed);
    // Out of the order (a kept violation whose keys change); it stays kept.
    void Forget(TViolation* Violation);
    // Hash is TextAndKindHash of the violation.
    TViolation* FindEqual(TViolation* Violation, uint64_t Hash) const;
    // The first kept violation of the hash that Equal accepts.
    template <class Pred> TViolation* FindInTextIndex(uint64_t Hash, Pred Equal) const;
    void Unindex(TViolation* Violation);
    // Puts the pending violations in their places: one by one when they are few, else
    // sorted by their keys and merged.
    void Settle() const;

    TProject* FProject;
    // The ordered ones, and those kept since the order was last read: a compile keeps many
    // and reads the order once.
    mutable TConnectiveList FViolations;
    mutable std::vector<TViolation*> FPending;
    // Every kept violation by the hash of its folded detail text and kind, in one flat
    // open-addressed table: duplicates are found without the order, in memory that stays
    // small. A slot is empty (nil, hash 0), free again (nil, hash 1) or taken.
    struct TTextSlot {
        uint64_t Hash = 0;
        TViolation* Violation = nullptr;
    };
    // The kept violations of each document: a recompile frees its physical documents one by
    // one, and each document's violations go without every kept one being read.
    std::unordered_map<const TSourceDocument*, std::vector<TViolation*>> FByDocument;
    std::vector<TTextSlot> FByText;
    size_t FByTextTaken = 0;
    size_t FByTextFreed = 0;
    void IndexText(TViolation* Violation, uint64_t Hash);
    void PlaceText(const TTextSlot& Slot);
    void ResizeTextIndex(size_t Capacity);
};

// The call-back parameter of a kept violation's message line, "ShowError=<number>".
QString ViolationCallBackParameters(const TViolation& Violation);
// The kept violation a "ShowError=" number names; nil for a number of no kept violation.
TViolation* FindKeptViolation(int64_t Number);
TViolation* FindKeptViolationOfParameters(const QString& Parameters);

int CompareViolations(TAbstractObject* A, TAbstractObject* B);
TProject* GetViolationProject(const TAbstractObject* Object);
TViolationManager* GetViolationManagerOf(const TAbstractObject* Object);
bool IsErcSuppressed(const TAbstractObject* Object);
// Marks the schematic editor's object with the violation's kind and error string.
void MarkSchematicErrorObject(const TProject* Project, IInterface* SchObject, const TViolation& Violation);

} // namespace atlasdesk
