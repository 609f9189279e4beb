// The current variant of a project as plain copies, looked up by component while the bill of
// materials is built: which components it leaves out or changes, and how.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

class TParameterVariationWrapper {
public:
    TParameterVariationWrapper(const QString& AParameterName, const QString& AVariedValue)
        : ParameterName(AParameterName)
        , VariedValue(AVariedValue) {}
    QString ParameterName;
    QString VariedValue;
};

class TComponentVariationWrapper {
public:
    explicit TComponentVariationWrapper(IComponentVariation* Variation);

    QString AlternatePart;
    int32_t VariationKind = eVariation_None;
    // Sorted by name without letter case; the first of a repeated name is kept.
    const std::vector<std::unique_ptr<TParameterVariationWrapper>>& ParameterVariations() const {
        return FParameters;
    }
    // The varied parameter of that name (any letter case), nil when the variation keeps it.
    const TParameterVariationWrapper* FindParameter(const QString& Name) const;

private:
    std::vector<std::unique_ptr<TParameterVariationWrapper>> FParameters;
};

// Keyed by the component's own interface, so a lookup needs no text and two components can
// never meet under one key. The map holds the reference, keeping the key alive.
struct TInterfaceKeyLess {
    bool operator()(const InterfacePtr<IComponent>& A, const InterfacePtr<IComponent>& B) const {
        return A.Get() < B.Get();
    }
};
using TComponentVariations =
    std::map<InterfacePtr<IComponent>, std::unique_ptr<TComponentVariationWrapper>, TInterfaceKeyLess>;

// Adds an entry for each component of the document that the project's current variant varies.
void CollectDocumentComponentVariations(IProject* Project, IDocument* Document, TComponentVariations& Result);
// The same for the project's flattened document; nothing when it has none.
void CollectFlattenedComponentVariations(IProject* Project, TComponentVariations& Result);

// The variation record of a component, nil when the variant leaves it unchanged.
const TComponentVariationWrapper* FindComponentVariation(const TComponentVariations& Variations,
                                                         IComponent* Component);

} // namespace atlasdesk
