/*
 * Answers a fixed feature table and finds captions in it by a linear search.
 */
#include "rtl/util/RT_Labs.h"

#include <array>

std::span<const TLabsFeature> LabsFeatures() {
    // Static, because the returned span only points at the array, which must outlive the call.
    static const std::array<TLabsFeature, 2> features = {{
        {QStringLiteral("{90ED77A2-FBE1-4E56-9A7A-9C8A0031800C}"),
         QStringLiteral("Extended C-to-Hardware Features")},
        {QStringLiteral("{FCA70C4D-2EDF-4693-9D69-ADE740D9C73B}"),
         QStringLiteral("Two New Automatic (Route To Mouse) Modes for Interactive Routing")},
    }};
    return features;
}

QString LabsFeatureCaption(const QString& FeatureId) {
    for (const TLabsFeature& feature : LabsFeatures())
        if (feature.FeatureId.compare(FeatureId, Qt::CaseInsensitive) == 0) return feature.Caption;
    return QString();
}
