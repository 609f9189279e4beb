// Marks a navigated object in the open editors of one project: which open editor documents
// take part, which highlight methods they apply and which objects they are handed. The
// editors do the drawing. Documents that are not open are never opened here; each editor
// is entered once per call (one HL_Begin and one HL_End, also when a call fails), however
// many of the object's items lie in it.
//
// The highlight and display settings are the workspace preferences' own, shared by every
// project's highlighter.
#pragma once

#include <cstdint>
#include <vector>

#include "atlasdesk/navigation/NavigationCalculator.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

using THighlightedDocuments = std::vector<InterfacePtr<IHighlightedDocument>>;

class TNavigationHighlighter {
public:
    explicit TNavigationHighlighter(TProject& AProject)
        : FProject(AProject) {}
    explicit TNavigationHighlighter(const InterfacePtr<IProject>& AProject)
        : FProject(AProject) {}

    InterfacePtr<IProject> GetProject() const { return FProject.Get(); }

    // The highlight methods, bit n for member n of THighlightMethod.
    static uint8_t GetHighlightMethods();
    static void SetHighlightMethods(uint8_t Methods);
    // The kinds of objects the Navigator lists, and the child rows model objects add.
    static TWorkspaceObjectIdSet GetDisplayedObjects();
    static void SetDisplayedObjects(const TWorkspaceObjectIdSet& Objects);

    void HighlightObject(const InterfacePtr<IDMObject>& Object);
    // All objects together: each editor is entered once for the whole group.
    void HighlightObjects(const TNavigationObjects& Objects);
    // Clears the highlighted net in every open editor of the project's logical documents.
    void ClearHighlightedNets();
    void RegisterObject(const InterfacePtr<IDMObject>& Object,
                        const InterfacePtr<IHighlightedDocument>& Editor);

    // The open editors that can highlight the object, sorted by file name without case,
    // merged into Editors.
    static void CollectHighlightedDocuments(const InterfacePtr<IDMObject>& Object,
                                            THighlightedDocuments& Editors);

private:
    void RegisterNetItem(const InterfacePtr<INetItem>& Item, const InterfacePtr<IHighlightedDocument>& Editor,
                         bool AsNetItem);
    void RegisterConnectedParts(const InterfacePtr<IPart>& Part,
                                const InterfacePtr<IHighlightedDocument>& Editor);
    TNavigationProject FProject;
};

// Opens editors (HL_Begin, then the methods in member order) and closes every one it
// opened (HL_End, in the order opened) when it goes, also by an exception.
class THighlightBracket {
public:
    THighlightBracket() = default;
    THighlightBracket(const THighlightedDocuments& Editors, uint8_t Methods);
    ~THighlightBracket() { Close(); }
    THighlightBracket(const THighlightBracket&) = delete;
    THighlightBracket& operator=(const THighlightBracket&) = delete;
    void Open(const InterfacePtr<IHighlightedDocument>& Editor, uint8_t Methods);
    void Close();

private:
    THighlightedDocuments FOpened;
};

// Adds the editor to the list sorted by file name without case, unless one of that name
// is in it.
void AddEditorByFileName(const InterfacePtr<IHighlightedDocument>& Editor, THighlightedDocuments& Editors);
// Hands a whole document to the editor: its components, sheet symbols, nets and HDL
// entities, then drops the graph method, as a document draws no connections.
void RegisterDocumentObjects(const InterfacePtr<IDocument>& Document,
                             const InterfacePtr<IHighlightedDocument>& Editor);

} // namespace atlasdesk
