// Assembly variants of a project: a variant lists, component by component, how a built
// board differs from the design (not fitted, an alternate part, changed parameter values).
// The project file keeps each component variation and parameter variation as a parameter
// string record ("Variation" n, "ParamDesignator" n and "ParamVariation" n of its
// "ProjectVariant" section).
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/projects/Configurations.h"
#include "platform/StringList.h"

namespace atlasdesk {

class TProject;
class TProjectVariant;
class TComponentVariation;
class TPart;
class TSourceDocument;

inline constexpr int32_t cVariation_None = 0;
inline constexpr int32_t cVariation_NotFitted = 1;
inline constexpr int32_t cVariation_Alternate = 2;

class TParameterVariation : public TConnective {
    ATLASDESK_MODEL_CLASS(TParameterVariation, TConnective)
public:
    explicit TParameterVariation(TSourceDocument* AOwnerDocument)
        : TConnective(AOwnerDocument) {}
    QString ParameterName;
    QString VariedValue;
    // "ParameterName=...|VariantValue=..."
    QString ToText() const;
    // Each field whose key is present, whole.
    void FromText(const QString& Text);
    // Both strings.
    void Assign(TParameterVariation& Target) const;
    std::unique_ptr<TParameterVariation> Clone() const;
};

class TComponentVariation : public TConnective {
    ATLASDESK_MODEL_CLASS(TComponentVariation, TConnective)
public:
    explicit TComponentVariation(TProjectVariant* AProjectVariant);
    ~TComponentVariation() override;

    TProjectVariant* ProjectVariant = nullptr; // the owner
    QString PhysicalDesignator;
    QString UniqueId;

    // The stored kind, except that a stored none with an alternate part is an alternate.
    int32_t GetVariationKind() const;
    int32_t StoredKind() const { return FKind; }
    void SetVariationKind(int32_t Kind) { FKind = Kind; }
    // The varied value of the first "Comment" parameter variation (any case); empty without.
    QString GetAlternatePart() const;
    // A non-empty text sets the first "Comment" variation or adds one; an empty text frees
    // every "Comment" variation.
    void SetAlternatePart(const QString& Text);

    int32_t ParameterVariationCount() const { return int32_t(FParameterVariations.size()); }
    // Nil outside the list.
    TParameterVariation* ParameterVariation(int32_t Index) const;
    bool ParameterListUsed() const { return FParameterListUsed; }
    TParameterVariation* AddEmptyParameterVariation();
    // Nil, adding nothing, when one of that name (any case) is there.
    TParameterVariation* AddParameterVariation(const QString& Name, const QString& Value);
    // Frees the entry; false outside the list.
    bool DeleteParameterVariation(int32_t Index);
    // Frees every entry of that name (any case).
    void RemoveParameterVariations(const QString& Name);
    TParameterVariation* FindParameterVariation(const QString& Name) const;
    bool IsEmpty() const { return GetVariationKind() == cVariation_None && FParameterVariations.empty(); }

    // "Designator=...|UniqueId=...|Kind=<effective kind>|AlternatePart=..."
    QString ToText() const;
    // Designator and UniqueId when present, Kind when a valid number; AlternatePart only
    // for a record of Kind 2. Values are taken whole.
    void FromText(const QString& Text);
    // Designator, unique id and stored kind; Target's parameter variations become copies
    // of these.
    void Assign(TComponentVariation& Target) const;
    // A copy that belongs to the variant.
    std::unique_ptr<TComponentVariation> Clone(TProjectVariant* Variant) const;

private:
    int32_t FKind = cVariation_None;
    std::vector<std::unique_ptr<TParameterVariation>> FParameterVariations;
    bool FParameterListUsed = false;
};

class TProjectVariant : public TConnective {
    ATLASDESK_MODEL_CLASS(TProjectVariant, TConnective)
public:
    // Name "Variant", description "Variant of " and the project file's base name.
    explicit TProjectVariant(TProject* AProject);
    ~TProjectVariant() override;

    TProject* Project = nullptr; // the owner
    QString Name = QStringLiteral("Variant");
    QString Description;
    std::vector<TProjectParameter> Parameters;
    // Keys of the variant's section that are none of its records: written back as read.
    TStringList VariationKeys;

    int32_t ComponentVariationCount() const { return int32_t(FComponentVariations.size()); }
    // Nil outside the list.
    TComponentVariation* ComponentVariation(int32_t Index) const;
    bool VariationListUsed() const { return FVariationListUsed; }
    TComponentVariation* AddComponentVariation();
    // Frees the entry; false outside the list.
    bool DeleteComponentVariation(int32_t Index);
    // The first whose unique id is not empty and equals Id exactly.
    TComponentVariation* FindComponentVariationByUniqueId(const QString& Id) const;
    // The first whose designator equals Designator exactly.
    TComponentVariation* FindComponentVariationByDesignator(const QString& Designator) const;
    // A new variation of the part (its physical designator, else its logical one), kind 0.
    TComponentVariation* AddComponentVariationFor(const TPart& Component);

    // Name, description, project, copies of the component variations and parameters.
    void Assign(TProjectVariant& Target) const;
    std::unique_ptr<TProjectVariant> Clone() const;

    // The project file's name without folder and extension.
    QString GetProjectName() const;
    // The project's first PCB document, else its first implementation document; nil.
    TSourceDocument* GetVariantDocument() const;
    QString GetDocumentKind() const;
    int32_t GetDocumentObjectKind() const;
    QString GetDocumentPath() const;
    // "Variant " + the project name + "(" + the document kind + ")".
    QString GetDisplayName() const;
    // The variant's node, with the variant document's node beneath it when there is one.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    int32_t GetImageIndex() override { return 53; }
    // Caption the description, the variant's image, data the variant.
    void FillTreeNode(TXPTreeList* Tree, TdxTreeListNode* Node) override;
    // Opens the variant document; without one an error box says so.
    void Open();
    // The properties dialog, refusing the descriptions given; on OK the project's node in
    // the projects panel is refreshed, on Cancel the parameters are as they were.
    bool EditProperties(const QStringList& OtherDescriptions);
    // With the descriptions of the project's other variants.
    bool EditProperties() override;

private:
    std::vector<std::unique_ptr<TComponentVariation>> FComponentVariations;
    bool FVariationListUsed = false;
};

} // namespace atlasdesk
