/*
 * Copies what a project's current variant changes into a map keyed by component, so that later
 * lookups do not walk the project again. Collecting first indexes the variant's variations, then
 * goes through a document's components and wraps the variation that matches each. Both collecting
 * functions add to the map they are given and never clear it. FindComponentVariation must reduce
 * its argument to the same key that collecting used, which ComponentKey does for both.
 */
#include "atlasdesk/bom/BomVariations.h"

#include <algorithm>

namespace atlasdesk {

namespace {

// "$$$" is the identifier of a component or variation that takes no part.
bool TakesPart(const QString& UniqueId) {
    return !UniqueId.isEmpty() && UniqueId != QLatin1String("$$$");
}

// One identity per component, whichever interface of it the caller holds.
InterfacePtr<IComponent> ComponentKey(IComponent* Component) {
    // The map compares pointers, and two interfaces of one object may have different addresses.
    // Asking the object for IComponent gives one pointer to compare; the key stays null when there
    // is no component.
    InterfacePtr<IComponent> key;
    if (Component) Supports(static_cast<IInterface*>(Component), key);
    return key;
}

void CollectComponents(IProject* Project, IDocument* Document, TComponentVariations& Result) {
    if (!Project || !Document) return;
    InterfacePtr<IProjectVariant> variant = Project->DM_CurrentProjectVariant();
    if (!variant) return;
    // Unique identifier (any letter case) to the variation; references only, not copies. A
    // variation written without one (a project file edited by hand) names its component by
    // its physical designator alone, as the variant management finds it.
    std::map<QString, InterfacePtr<IComponentVariation>> index, byDesignator;
    const int32_t variationCount = variant->DM_VariationCount();
    for (int32_t i = 0; i < variationCount; ++i) {
        InterfacePtr<IComponentVariation> variation = variant->DM_Variations(i);
        if (!variation) continue;
        const QString id = variation->DM_UniqueId();
        // A variation marked "$$$" enters neither map, since its identifier is not empty. Where an
        // identifier or designator repeats, emplace keeps the first variation.
        if (TakesPart(id))
            index.emplace(id.toUpper(), variation);
        else if (id.isEmpty() && !variation->DM_PhysicalDesignator().isEmpty())
            byDesignator.emplace(variation->DM_PhysicalDesignator(), variation);
    }
    const int32_t count = Document->DM_ComponentCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IComponent> component = ComponentKey(Document->DM_Components(i).Get());
        if (!component) continue;
        const QString id = component->DM_UniqueId();
        // A component without a usable identifier is passed over here, before its designator is
        // looked at.
        if (!TakesPart(id)) continue;
        // The identifier decides first and the designator is the fallback: "abcd" finds a
        // variation written "ABCD", and component R1 finds one that has no identifier but the
        // designator "R1". Designators must match in letter case.
        auto found = index.find(id.toUpper());
        if (found == index.end()) {
            found = byDesignator.find(component->DM_PhysicalDesignator());
            if (found == byDesignator.end()) continue;
        }
        // Result may already hold this component from an earlier document; the entry it has then
        // stays.
        Result.emplace(component, std::make_unique<TComponentVariationWrapper>(found->second.Get()));
    }
}

} // namespace

TComponentVariationWrapper::TComponentVariationWrapper(IComponentVariation* Variation) {
    // A null variation leaves the wrapper with its default values and no parameters.
    if (!Variation) return;
    AlternatePart = Variation->DM_AlternatePart();
    VariationKind = Variation->DM_VariationKind();
    const int32_t count = Variation->DM_VariationCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IParameterVariation> parameter = Variation->DM_Variations(i);
        if (!parameter) continue;
        const QString name = parameter->DM_ParameterName();
        // Finds the place that keeps the list sorted, which FindParameter's binary search relies
        // on. The names "Value", "Comment", "VALUE" end up as "Comment", "Value"; the third equals
        // the first without letter case and is skipped.
        const auto at = std::lower_bound(FParameters.begin(), FParameters.end(), name,
                                         [](const auto& item, const QString& key) {
                                             return item->ParameterName.compare(key, Qt::CaseInsensitive) < 0;
                                         });
        if (at != FParameters.end() && (*at)->ParameterName.compare(name, Qt::CaseInsensitive) == 0) continue;
        FParameters.insert(at,
                           std::make_unique<TParameterVariationWrapper>(name, parameter->DM_VariedValue()));
    }
}

const TParameterVariationWrapper* TComponentVariationWrapper::FindParameter(const QString& Name) const {
    // The comparison has to stay the same as the constructor's, or the search would miss names
    // that are in the list.
    const auto at = std::lower_bound(FParameters.begin(), FParameters.end(), Name,
                                     [](const auto& item, const QString& key) {
                                         return item->ParameterName.compare(key, Qt::CaseInsensitive) < 0;
                                     });
    return at != FParameters.end() && (*at)->ParameterName.compare(Name, Qt::CaseInsensitive) == 0 ? at->get()
                                                                                                   : nullptr;
}

void CollectDocumentComponentVariations(IProject* Project, IDocument* Document,
                                        TComponentVariations& Result) {
    CollectComponents(Project, Document, Result);
}

void CollectFlattenedComponentVariations(IProject* Project, TComponentVariations& Result) {
    if (!Project) return;
    InterfacePtr<IDocument> flattened = Project->DM_DocumentFlattened();
    CollectComponents(Project, flattened.Get(), Result);
}

// The pointer returned belongs to the map and lasts as long as its entry there.
const TComponentVariationWrapper* FindComponentVariation(const TComponentVariations& Variations,
                                                         IComponent* Component) {
    if (Variations.empty() || !Component) return nullptr;
    const auto found = Variations.find(ComponentKey(Component));
    return found != Variations.end() ? found->second.get() : nullptr;
}

} // namespace atlasdesk
