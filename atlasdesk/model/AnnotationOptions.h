// A document's own annotation settings, kept in the project file in the document's
// section ("Document1", "Document2" ...).
#pragma once

#include <cstdint>

#include <QString>

#include "platform/IniFiles.h"

namespace atlasdesk {

enum TAnnotationScope : uint8_t { eAnnotateAll, eAnnotateIgnoreSelected, eAnnotateOnlySelected };

// "All", "Ignore Selected Parts", "Only Selected Parts"; empty outside the scopes.
QString AnnotationScopeName(uint8_t Scope);

class TDocumentAnnotationOptions {
public:
    int32_t StartValue = 1;
    QString Suffix;
    bool Enabled = true;
    uint8_t Scope = eAnnotateAll;
    bool IndexControlEnabled = false;
    // Position in the annotation order; -1 = not yet placed.
    int32_t Order = -1;

    void WriteToProjectFile(TCustomIniFile& File, const QString& Section) const;
    // A scope name that matches none of the three leaves the scope as it is; without
    // "AnnotateScope" the older "AnnotationIgnoreSelected" decides.
    void ReadFromProjectFile(const TCustomIniFile& File, const QString& Section);
};

} // namespace atlasdesk
