// The library package project (kind 8): its compile builds no design. It makes sure every
// source schematic library is saved and in a current file format, reads each schematic
// library with the document compile steps, and hands the project to the library module,
// which writes the integrated library ("<project>.IntLib" in the output folder).
#pragma once

#include <QByteArray>

#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

class TShelvane : public TProject {
    ATLASDESK_MODEL_CLASS(TShelvane, TProject)
public:
    TShelvane();

    const TStringList& GetCompileSourceKinds() override;
    bool IsCompileSourceKind(const QString& Kind) override;
    bool SupportsAction(int32_t Action) override;
    // The Messages panel on errors, also while a devices-view flow runs.
    void ShowMessagesOnErrors() override;
    // The package compile between BeginCompile and EndCompile; always true.
    bool CompileProject(int32_t Mode, bool& Cancelled) override;
    // A library document alone; anything else is left alone. Always true.
    bool CompileDocument(TSourceDocument* Document, bool& Cancelled) override;
    // The package's own libraries are its sources, not libraries it uses.
    bool IsLibraryDocument(TSourceDocument*) override { return false; }

    void CompileLibraryPackage();
    // False when the user declines to save the new and modified libraries.
    bool SaveSourceLibraries();
    // False when a source schematic library is in a format the package refuses; each such
    // library is opened in its editor, one error box for all.
    bool CheckSchLibVersions();
    // The start of a schematic library's header: bytes 4 on of a compound file's
    // "FileHeader" stream (at most 255), or the first 257 bytes of a plain file; exactly
    // the bytes read. Raises on a storage or file error.
    static QByteArray ReadLibraryFileHeader(const QString& FileName);
    // Whether the header is one of the two formats older than version 5.
    static bool IsOutdatedLibraryHeader(const QByteArray& Header);
    // Where the integrated library goes (the output folder is made).
    QString PrepareIntegratedLibraryPath();

private:
    void CompileLibraryDocument(TSourceDocument& Document);
    TStringList FKinds;
};

} // namespace atlasdesk
