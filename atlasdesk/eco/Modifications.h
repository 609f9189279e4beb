// The modifications of an engineering change order: TModification, the record every kind
// of change shares (target document, kind, status, enabled, the last editor message), and
// the five shapes of change: add or remove an object, add or remove a member of a
// container, change an object. Each describes itself for the ECO dialog and the report,
// names the objects a user can cross-probe from it, and asks the target document's editor
// through IECO to check, validate or make the change.
//
// A modification never owns the objects it names: they belong to the compared models or
// to whoever made the modification, and must outlive it.
#pragma once

#include <cstdint>

#include <QString>

#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/model/ModelObjects.h"

class IECO;

namespace atlasdesk {

class TProject;
class TSourceDocument;

class TModification : public TConnective {
    ATLASDESK_MODEL_CLASS(TModification, TConnective)
public:
    TModification(TSourceDocument* ATargetDocument, TModificationKind AKind);
    ~TModification() override;

    TSourceDocument* TargetDocument() const { return FTargetDocument; }
    TModificationKind Kind() const { return FKind; }
    uint8_t Status = eModificationStatus_NotChecked;
    // The ECO dialog's row that shows this modification, or nil.
    TdxTreeListNode* GridNode = nullptr;
    // A disabled modification is neither validated nor executed nor reported.
    bool Enabled = true;
    // The last message an editor added to the message list while this modification was
    // validated or executed.
    QString Message;

    virtual QString Details() { return QString(); }
    virtual QString Verb() { return QString(); }
    virtual QString AffectedObjectText() { return QString(); }
    virtual QString Direction() { return QString(); }
    // Asks the target document's editor in the mode given; true when it answers true.
    virtual bool Execute(TECO_Mode Mode);
    virtual TConnective* CrossProbeObject1() { return nullptr; }
    virtual TConnective* CrossProbeObject2() { return nullptr; }
    virtual TConnective* CrossProbeObject3() { return nullptr; }
    virtual QString CrossProbeCaption1() { return QString(); }
    virtual QString CrossProbeCaption2() { return QString(); }
    virtual QString CrossProbeCaption3() { return QString(); }

    // The project of the target document; nil when it has none.
    TProject* ProjectOf() const;
    // Whether the project generates modifications of this kind (always without a project).
    bool IsWanted() const;
    // File name, document kind, caption, verb, affected object, direction, file name and
    // details joined by "|".
    QString DescriptionLine();
    // The target document's file name; empty without a document.
    QString TargetFileName() const;

    // One node captioned with the details, with this modification as its data.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    // The base rows, then "Error Kind", "Error Details" and "Document".
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    // The kind's caption.
    QString GetObjectKindString() override;
    int32_t GetImageIndex() override;
    // Fills the ECO dialog's row: enabled, verb, affected object, direction, document and
    // message in columns 1 to 5 and 8; the row keeps this modification as its data.
    void FillGridRow(TXPTreeList* Grid, TdxTreeListNode* Node);

protected:
    // Loads the target document for the modes that change or validate a change.
    void LoadFor(TECO_Mode Mode);
    // LoadFor, then the target document's editor's IECO; nil when there is none.
    InterfacePtr<IECO> EditorFor(TECO_Mode Mode);

private:
    TSourceDocument* FTargetDocument;
    TModificationKind FKind;
};

// The IECO of the document's open editor; nil when it is not open or offers none.
InterfacePtr<IECO> DocumentECO(TSourceDocument& Document);

// The change manager's order: by pass, then by details in natural order (digit runs by
// value, without case); 0 when either is missing.
int CompareModifications(TModification* A, TModification* B);

// The kinds of adding or removing an object of that object id; eModification_Unknown
// for other ids.
TModificationKind AddObjectKind(int32_t ObjectId);
TModificationKind RemoveObjectKind(int32_t ObjectId);
// The kinds of adding or removing a member of that object id to or from a container.
TModificationKind AddMemberKind(int32_t ObjectId);
TModificationKind RemoveMemberKind(int32_t ObjectId);

// What adding and removing an object share: the object, its text, its image and the
// cross-probe to it. Not a model class of its own: the two derive from TModification there.
class TObjectModification : public TModification {
public:
    TConnective* const Object;

    QString AffectedObjectText() override;
    TConnective* CrossProbeObject1() override { return Object; }
    int32_t GetImageIndex() override;

protected:
    TObjectModification(TSourceDocument* ATargetDocument, TModificationKind AKind, TConnective* AObject);
};

class TModification_AddObject : public TObjectModification {
    ATLASDESK_MODEL_CLASS(TModification_AddObject, TModification)
public:
    TModification_AddObject(TSourceDocument* ATargetDocument, TConnective* AObject);

    QString Details() override;
    QString Verb() override { return QStringLiteral("Add"); }
    QString Direction() override { return QStringLiteral("To"); }
    bool Execute(TECO_Mode Mode) override;
    QString CrossProbeCaption1() override;
};

class TModification_RemoveObject : public TObjectModification {
    ATLASDESK_MODEL_CLASS(TModification_RemoveObject, TModification)
public:
    TModification_RemoveObject(TSourceDocument* ATargetDocument, TConnective* AObject);

    QString Details() override;
    QString Verb() override { return QStringLiteral("Remove"); }
    QString Direction() override { return QStringLiteral("From"); }
    bool Execute(TECO_Mode Mode) override;
    QString CrossProbeCaption1() override;
};

class TModification_AddMember : public TModification {
    ATLASDESK_MODEL_CLASS(TModification_AddMember, TModification)
public:
    TModification_AddMember(TSourceDocument* ATargetDocument, TConnective* AMember,
                            TConnective* ASourceContainer, TConnective* ATargetContainer);
    TConnective* const Member;
    // The container that holds the member on the side it comes from.
    TConnective* const SourceContainer;
    // The container of the target document that is to receive it.
    TConnective* const TargetContainer;

    QString Details() override;
    QString Verb() override { return QStringLiteral("Add"); }
    QString AffectedObjectText() override;
    QString Direction() override { return QStringLiteral("In"); }
    // Every mode passes the member, the source and the target container, so that what the
    // editor validates is what it performs.
    bool Execute(TECO_Mode Mode) override;
    TConnective* CrossProbeObject1() override { return Member; }
    TConnective* CrossProbeObject2() override { return SourceContainer; }
    TConnective* CrossProbeObject3() override { return TargetContainer; }
    QString CrossProbeCaption1() override;
    QString CrossProbeCaption2() override;
    QString CrossProbeCaption3() override;
    int32_t GetImageIndex() override;
};

class TModification_RemoveMember : public TModification {
    ATLASDESK_MODEL_CLASS(TModification_RemoveMember, TModification)
public:
    TModification_RemoveMember(TSourceDocument* ATargetDocument, TConnective* AMember,
                               TConnective* AContainer);
    TConnective* const Member;
    TConnective* const Container;

    QString Details() override;
    QString Verb() override { return QStringLiteral("Remove"); }
    QString AffectedObjectText() override;
    QString Direction() override { return QStringLiteral("In"); }
    bool Execute(TECO_Mode Mode) override;
    TConnective* CrossProbeObject1() override { return Member; }
    TConnective* CrossProbeObject2() override { return Container; }
    QString CrossProbeCaption1() override;
    QString CrossProbeCaption2() override;
    int32_t GetImageIndex() override;
};

class TModification_ChangeObject : public TModification {
    ATLASDESK_MODEL_CLASS(TModification_ChangeObject, TModification)
public:
    // For a parameter change Object is the parameter and Reference its owner.
    TModification_ChangeObject(TSourceDocument* ATargetDocument, TModificationKind AKind,
                               TConnective* AObject, TConnective* AReference);
    TConnective* const Object;
    // The object that carries the new state.
    TConnective* const Reference;

    QString Details() override { return AffectedObjectText(); }
    QString Verb() override { return QStringLiteral("Modify"); }
    QString AffectedObjectText() override;
    QString Direction() override { return QStringLiteral("In"); }
    bool Execute(TECO_Mode Mode) override;
    TConnective* CrossProbeObject1() override { return Object; }
    TConnective* CrossProbeObject2() override { return Reference; }
    QString CrossProbeCaption1() override;
    QString CrossProbeCaption2() override;
    int32_t GetImageIndex() override;
};

} // namespace atlasdesk
