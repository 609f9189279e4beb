// Model parameters: the parameter object, the log of pending parameter changes, the
// section/name/value triple handed to other modules, and the special names that make a
// parameter a system parameter. The operations of TConnective on its parameters and the
// evaluation of formulas (a value text beginning with "=") live in ModelParameters.cpp.
#pragma once

#include <functional>
#include <memory>

#include "atlasdesk/model/ModelLists.h"

namespace atlasdesk {

class TParameter : public TConnective {
    ATLASDESK_MODEL_CLASS(TParameter, TConnective)
public:
    explicit TParameter(TSourceDocument* AOwnerDocument);
    ~TParameter() override;

    QString Name;
    QString ConfigurationName;
    int32_t Kind = eParameterKind_String;
    QString Value;
    QString RawText;
    QString UniqueId;
    QString Description;
    bool AllowLibrarySynchronize = true;
    bool AllowDatabaseSynchronize = true;
    bool Autoposition = true;
    QString NewName;
    QString NewValue;
    TConnective* OriginalOwner = nullptr;
    bool IsSystem = false;
    bool Visible = false;
    bool Evaluating = false;

    bool IsSystemParameter() const;
    // A new parameter of the same owner document; the caller owns it.
    std::unique_ptr<TParameter> Clone() const;
    virtual void CopyTo(TParameter& Target) const;

    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    void FillTreeNode(TXPTreeList* Tree, TdxTreeListNode* Node) override;
    // The parameter properties dialog; true when it ended with OK and stored its values.
    bool EditProperties() override;
};

// "STRING", "BOOLEAN", "INTEGER", "FLOAT"; empty for other kinds.
QString ParameterKindName(int32_t Kind);
// One of the 30 special-string names, ignoring case.
bool IsSpecialStringParameterName(const QString& Name);

struct TParameterChange {
    TParameter* Parameter = nullptr;
    QString Name;
    bool OldExists = false;
    QString OldValue;
    bool OldIsSystem = false;
    QString NewName;
    bool NewExists = false;
    QString NewValue;
    bool NewVisible = false;
    bool Enabled = true;

    bool EffectiveExists() const { return Enabled ? NewExists : OldExists; }
    QString EffectiveValue() const { return Enabled ? NewValue : OldValue; }
    bool IsAddition() const { return EffectiveExists() && !OldExists; }
    bool IsRemoval() const { return !EffectiveExists() && OldExists; }
    bool IsValueChange() const { return Enabled && OldExists && OldValue != NewValue; }
    bool IsRename() const { return Enabled && OldExists && Name != NewName; }
    bool IsDisabledAddition() const { return !Enabled && !OldExists && NewExists; }
    bool IsDisabledRemoval() const { return !Enabled && OldExists && !NewExists; }
    bool IsDisabledValueChange() const { return !Enabled && OldValue != NewValue; }
    bool IsUnchanged() const { return Name == NewName && OldValue == NewValue && OldExists == NewExists; }
    void Revert() {
        NewExists = OldExists;
        NewValue = OldValue;
    }
};

// The pending changes of one object's parameters, one per name (ignoring case), in name
// order.
class TParameterChanges {
public:
    explicit TParameterChanges(TConnective* AObject)
        : FObject(AObject) {}
    ~TParameterChanges() { Clear(); }
    TParameterChanges(const TParameterChanges&) = delete;
    TParameterChanges& operator=(const TParameterChanges&) = delete;

    // A second change for a name already recorded is ignored.
    void AddChange(const QString& Name, const QString& NewName, const QString& NewValue, bool NewExists,
                   bool Enabled, bool NewVisible);
    TParameterChange* FindChange(const QString& Name) const;
    int32_t GetCount() const { return FChanges.Count(); }
    TParameterChange* GetChange(int32_t Index) const;
    void Clear();

private:
    TConnective* FObject;
    TSortedUniqueStringList FChanges;
};

int32_t CountParameterChanges(const TParameterChanges& Log);

class TExternalParameter : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TExternalParameter, TAbstractObject)
public:
    explicit TExternalParameter(TSourceDocument* AOwnerDocument)
        : TAbstractObject(AOwnerDocument) {}
    ~TExternalParameter() override { DetachAdapter(); }
    QString Section;
    QString Name;
    QString Value;
};

// Where CheckDuplicateParameters reports two parameters of one name and configuration
// (kind 40: different values, 41: different kinds): a violation of the owner submitted to
// the document's project, or the reporter set here (tests). Document is the document the
// message belongs to.
using TParameterViolationReporter =
    std::function<void(TSourceDocument* Document, int32_t ErrorKind, TParameter* First, TParameter* Second)>;
void SetParameterViolationReporter(TParameterViolationReporter Reporter);
void ReportParameterViolation(TSourceDocument* Document, int32_t ErrorKind, TConnective* Owner,
                              TParameter* First, TParameter* Second);

} // namespace atlasdesk
