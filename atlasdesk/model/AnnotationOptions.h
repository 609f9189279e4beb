// A document's own annotation settings, kept in the project file in the document's
// section ("Document1", "Document2" ...).
#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "platform/IniFiles.h"

namespace atlasdesk {

enum TAnnotationScope : uint8_t { eAnnotateAll, eAnnotateIgnoreSelected, eAnnotateOnlySelected };

// "All", "Ignore Selected Parts", "Only Selected Parts"; empty outside the scopes.
QString AnnotationScopeName(uint8_t Scope);
// The scope whose name equals Name without regard to ASCII case; Default for any other text.
// Every reader of a stored or chosen scope name goes through it.
int32_t AnnotationSelectionScopeFromName(const QString& Name, int32_t Default);

// What a typed ini read answers for a key's text (none when the key is missing): the
// integer, or the default for a missing key or a text that is no integer; a Boolean is an
// integer other than 0.
int32_t IntegerOfText(const QString* Text, int32_t Default);
bool BoolOfText(const QString* Text, bool Default);

class TDocumentAnnotationOptions {
public:
    int32_t StartValue = 1;
    QString Suffix;
    bool Enabled = true;
    uint8_t Scope = eAnnotateAll;
    bool IndexControlEnabled = false;
    // Position in the annotation order; -1 = not yet placed.
    int32_t Order = -1;

    static constexpr size_t cProjectFileKeyCount = 7;
    using TKeyTexts = std::array<const QString*, cProjectFileKeyCount>;

    void WriteToProjectFile(TCustomIniFile& File, const QString& Section) const;
    // A scope name that matches none of the three leaves the scope as it is; without
    // "AnnotateScope" the older "AnnotationIgnoreSelected" decides.
    void ReadFromProjectFile(const TCustomIniFile& File, const QString& Section);
    // The keys of a document's section that these options are read from.
    static const std::array<QString, cProjectFileKeyCount>& ProjectFileKeys();
    // The same as ReadFromProjectFile, from the texts of ProjectFileKeys in their order (null
    // where the section lacks the key): a reader that has gone over the section's lines once.
    void ReadFromKeyTexts(const TKeyTexts& Texts);
};

} // namespace atlasdesk
