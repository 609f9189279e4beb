// What the embedded tools report about a C-to-hardware build (the routines and variables
// that become hardware), and C sources parsed through the embedded software editor's
// parser, server module "Tallowick", when it is there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <QString>

#include "platform/Interfaces.h"

class IEmbeddedParser;
class IModuleInfo;

namespace atlasdesk {

struct TAspRoutine {
    QString Name;
    QString Module;
    bool Exported = false;
    bool IsStatic = false;
    // Its number among the exported routines; -1 for one not exported.
    int16_t Index = -1;
};

struct TAspVariable {
    QString Name;
    QString Module;
    bool IsStatic = false;
};

// Sorted by name (ignoring case), owning their entries.
class TAspRoutineList {
public:
    // An exported routine gets the next index.
    void AddRoutine(std::unique_ptr<TAspRoutine> Routine);
    int32_t Count() const { return int32_t(FItems.size()); }
    // Nil outside the list.
    const TAspRoutine* Routine(int32_t Index) const;
    int32_t ExportedCount() const { return FExported; }

private:
    std::multimap<QString, std::unique_ptr<TAspRoutine>> FItems;
    int32_t FExported = 0;
};

class TAspVariableList {
public:
    void AddVariable(std::unique_ptr<TAspVariable> Variable);
    int32_t Count() const { return int32_t(FItems.size()); }
    const TAspVariable* Variable(int32_t Index) const;

private:
    std::multimap<QString, std::unique_ptr<TAspVariable>> FItems;
};

// Records separated by "#", pairs by ","; "Routine", "Module", "Exported", "IsStatic"
// ("True" in any case is true).
void ParseAspRoutines(const QString& Text, TAspRoutineList& List);
// "Variable", "Module", "IsStatic".
void ParseAspVariables(const QString& Text, TAspVariableList& List);

// The editor's parser; nil without the module or the interface.
InterfacePtr<IEmbeddedParser> GetEmbeddedParser();
// Nil for an empty path or without a parser.
InterfacePtr<IModuleInfo> ParseCSourceFile(const QString& Path);
// The current text of an open document, as its editor holds it; false when the editor
// does not give one. Installed by the editor's binding; without one the file on disk is
// parsed.
using TOpenDocumentText = std::function<bool(const QString& Path, QString& Text)>;
TOpenDocumentText SetOpenDocumentText(TOpenDocumentText Reader);
// The text that the editor holding the document open shows (ITextDocument's GetText);
// false when no editor has it open or the editor's document gives no text. The module
// installs it as the open document's text when it starts.
bool OpenEditorText(const QString& Path, QString& Text);
// Only for a document of kind "C": an open document's current text is parsed from a
// private temporary file of the kind's extension, removed on every path; else the file.
InterfacePtr<IModuleInfo> ParseCDocument(const QString& Path);
// Whether the first text of a parse result's item, split at blanks, holds "__input" or
// "__output".
bool HasIoQualifier(const QString& FirstText);

} // namespace atlasdesk
