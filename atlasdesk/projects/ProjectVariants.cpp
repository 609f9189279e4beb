#include "atlasdesk/projects/ProjectVariants.h"

#include <algorithm>

#include "atlasdesk/projects/Project.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const QString cComment = QStringLiteral("Comment");

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A record's value as the reader takes it: at most 255 characters.
bool ReadField(const QString& Text, const QString& Name, QString& Value) {
    QString value;
    if (!GetState_ParameterFromString(Text, Name, value)) return false;
    Value = value.left(255);
    return true;
}

QString BaseName(const QString& FileName) {
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot < 0 ? FileName : FileName.left(dot);
}

} // namespace

// ---- parameter variations

QString TParameterVariation::ToText() const {
    return QStringLiteral("ParameterName=") + ParameterName + QStringLiteral("|VariantValue=") + VariedValue;
}

void TParameterVariation::FromText(const QString& Text) {
    ReadField(Text, QStringLiteral("ParameterName"), ParameterName);
    ReadField(Text, QStringLiteral("VariantValue"), VariedValue);
}

// ---- component variations

TComponentVariation::TComponentVariation(TProjectVariant* AProjectVariant)
    : TConnective(AProjectVariant ? AProjectVariant->OwnerDocument : nullptr)
    , ProjectVariant(AProjectVariant) {}

TComponentVariation::~TComponentVariation() = default;

int32_t TComponentVariation::GetVariationKind() const {
    if (FKind == cVariation_None && !GetAlternatePart().isEmpty()) return cVariation_Alternate;
    return FKind;
}

QString TComponentVariation::GetAlternatePart() const {
    const TParameterVariation* comment = FindParameterVariation(cComment);
    return comment ? comment->VariedValue : QString();
}

void TComponentVariation::SetAlternatePart(const QString& Text) {
    if (TParameterVariation* comment = FindParameterVariation(cComment)) {
        if (Text.isEmpty())
            RemoveParameterVariations(cComment);
        else
            comment->VariedValue = Text;
        return;
    }
    if (!Text.isEmpty()) AddParameterVariation(cComment, Text);
}

TParameterVariation* TComponentVariation::ParameterVariation(int32_t Index) const {
    return Index >= 0 && Index < ParameterVariationCount() ? FParameterVariations[size_t(Index)].get()
                                                           : nullptr;
}

TParameterVariation* TComponentVariation::AddEmptyParameterVariation() {
    FParameterVariations.push_back(std::make_unique<TParameterVariation>(OwnerDocument));
    FParameterListUsed = true;
    return FParameterVariations.back().get();
}

TParameterVariation* TComponentVariation::AddParameterVariation(const QString& Name, const QString& Value) {
    if (FindParameterVariation(Name)) return nullptr;
    TParameterVariation* variation = AddEmptyParameterVariation();
    variation->ParameterName = Name;
    variation->VariedValue = Value;
    return variation;
}

bool TComponentVariation::DeleteParameterVariation(int32_t Index) {
    if (Index < 0 || Index >= ParameterVariationCount()) return false;
    FParameterVariations.erase(FParameterVariations.begin() + Index);
    return true;
}

void TComponentVariation::RemoveParameterVariations(const QString& Name) {
    std::erase_if(FParameterVariations, [&](const auto& v) { return SameName(v->ParameterName, Name); });
}

TParameterVariation* TComponentVariation::FindParameterVariation(const QString& Name) const {
    for (const auto& variation : FParameterVariations)
        if (SameName(variation->ParameterName, Name)) return variation.get();
    return nullptr;
}

QString TComponentVariation::ToText() const {
    return QStringLiteral("Designator=%1|UniqueId=%2|Kind=%3|AlternatePart=%4")
        .arg(PhysicalDesignator, UniqueId, QString::number(GetVariationKind()), GetAlternatePart());
}

void TComponentVariation::FromText(const QString& Text) {
    ReadField(Text, QStringLiteral("Designator"), PhysicalDesignator);
    ReadField(Text, QStringLiteral("UniqueId"), UniqueId);
    QString value;
    if (ReadField(Text, QStringLiteral("Kind"), value)) {
        bool ok = false;
        const int32_t kind = value.toInt(&ok);
        if (ok) FKind = kind;
    }
    if (FKind == cVariation_Alternate && ReadField(Text, QStringLiteral("AlternatePart"), value))
        SetAlternatePart(value);
}

// ---- project variants

TProjectVariant::TProjectVariant(TProject* AProject)
    : TConnective(nullptr)
    , Project(AProject) {
    ObjectId = eIdImplementation;
    if (Project) Description = QStringLiteral("Variant of ") + BaseName(Project->GetProjectFileName());
}

TProjectVariant::~TProjectVariant() = default;

TComponentVariation* TProjectVariant::ComponentVariation(int32_t Index) const {
    return Index >= 0 && Index < ComponentVariationCount() ? FComponentVariations[size_t(Index)].get()
                                                           : nullptr;
}

TComponentVariation* TProjectVariant::AddComponentVariation() {
    FComponentVariations.push_back(std::make_unique<TComponentVariation>(this));
    FVariationListUsed = true;
    return FComponentVariations.back().get();
}

bool TProjectVariant::DeleteComponentVariation(int32_t Index) {
    if (Index < 0 || Index >= ComponentVariationCount()) return false;
    FComponentVariations.erase(FComponentVariations.begin() + Index);
    return true;
}

TComponentVariation* TProjectVariant::FindComponentVariationByUniqueId(const QString& Id) const {
    for (const auto& variation : FComponentVariations)
        if (!variation->UniqueId.isEmpty() && variation->UniqueId == Id) return variation.get();
    return nullptr;
}

TComponentVariation* TProjectVariant::FindComponentVariationByDesignator(const QString& Designator) const {
    for (const auto& variation : FComponentVariations)
        if (variation->PhysicalDesignator == Designator) return variation.get();
    return nullptr;
}

} // namespace atlasdesk
