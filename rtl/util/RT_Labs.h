// The features in development that the labs list offers: a fixed table of feature id (a
// GUID text) and caption.
#pragma once

#include <span>

#include <QString>

struct TLabsFeature {
    QString FeatureId;
    QString Caption;
};

// The table, in the order the list shows it.
std::span<const TLabsFeature> LabsFeatures();
// The caption of a feature; ids compare without regard to case. Empty for an unknown id.
QString LabsFeatureCaption(const QString& FeatureId);
