// Ulko board designs (kind "ULKOPCB") and component libraries (kind "ULKOLIB"): the board
// editor's server "ULKOPCB" opens the file and hands out the design as objects; a board
// gives nets, components with pins and attributes, rooms, net classes and rules, a library
// a part per component with its pins.
//
// A server that cannot be reached, or that opens no design of the document's kind, is a
// warning with the file and leaves the document empty; a server operation that fails ends
// the read with an error, and the document keeps nothing of it. Either way the focus goes
// back to the view that had it.
#pragma once

#include <memory>

#include <QHash>

#include "atlasdesk/documents/SourceDocument.h"

class IUlkoPcbBoard;
class IUlkoPcbComponent;
class IUlkoPcbLibrary;
class IUlkoPcbPin;

namespace atlasdesk {

class TNet;
class TNetItem;
class TPart;

class TDocumentULKO : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentULKO, TSourceDocument)
public:
    TDocumentULKO(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    void ReadModel() override;

    // The server's board design of the full path; nil when any step gives nothing.
    InterfacePtr<IUlkoPcbBoard> GetUlkoDesign();
    void ReadNets(IUlkoPcbBoard& Design);
    void ReadComponents(IUlkoPcbBoard& Design);
    void ConnectPin(IUlkoPcbBoard& Design, IUlkoPcbPin& Pin, TNetItem& ModelPin);
    void ReadRooms(IUlkoPcbBoard& Design);
    void RegisterNets();
    void ReadNetClasses(IUlkoPcbBoard& Design);
    void ReadRules(IUlkoPcbBoard& Design);

    // Upper-case full net name -> net, made for reading the net classes.
    QHash<QString, TNet*> NetsByName;

private:
    // The first net read of each upper-case name, for the pins.
    QHash<QString, TNet*> FNetsByDesignName;
};

class TDocumentULKOLib : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentULKOLib, TSourceDocument)
public:
    TDocumentULKOLib(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    void ReadModel() override;
    // The document's node with its properties and its full components below.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;

    InterfacePtr<IUlkoPcbLibrary> GetUlkoDesign();
    void ReadLibraryComponents(IUlkoPcbLibrary& Design);
};

// Enters both kinds in the document class table (once).
void RegisterUlkoDocumentClasses();

} // namespace atlasdesk
