// A part's models: an implementation names one model of a part (its type and name, whether
// it is the current one of its type, the pin-to-port map) with the datafile links that say
// where the model's data lives.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"
#include "rtl/idl/ClientServerInterfaces.h"

class ISch_Implementation;

namespace atlasdesk {

class TPart;
class TNetItem;

struct TModelDatafileLink {
    QString EntityName;
    // A library identifier (full path, library file name or library name), optionally
    // followed by "/" and an item name.
    QString Location;
    QString FileKind;
    TLibIdentifierKind GetLibIdentifierKind() const;
    QString GetLibraryIdentifier() const { return Location; }
};

class TComponentImplementation : public TConnective {
    ATLASDESK_MODEL_CLASS(TComponentImplementation, TConnective)
public:
    TComponentImplementation(TSourceDocument* AOwner, TPart* APart);
    // Reads the editor's implementation object: its fields, datafile links and parameters.
    TComponentImplementation(TSourceDocument* AOwner, ISch_Implementation* Source, TPart* APart);
    ~TComponentImplementation() override;

    QString Description;
    bool UseComponentLibrary = false;
    QString ModelName;
    QString ModelType;
    std::vector<TModelDatafileLink> DatafileLinks;
    QString PortMap;
    TPart* Part;
    TConnective* LinkedObject = nullptr;
    bool IsCurrent = false;
    bool IsComparisonCopy = false;

    // A copy in the document given, still of the same part (the caller may re-point it).
    std::unique_ptr<TComponentImplementation> Clone(TSourceDocument* AOwner) const;
    void ClearDatafileLinks() { DatafileLinks.clear(); }
    // Raises EListError outside the links.
    const TModelDatafileLink& GetDatafileLink(int32_t Index) const;
    void CopyDatafileLinksTo(TComponentImplementation& Target) const { Target.DatafileLinks = DatafileLinks; }
    QString GetModelLocation() const;
    // Where the model's datafile is, through the library and life-cycle modules: the
    // library that holds it and the file. FullPath is cleared and nothing asked when either
    // module is not loaded; an Index outside the datafile links raises EListError.
    void GetDatafileFullPath(int32_t Index, const QString& AModelName, const QString& AModelType,
                             QString& LibraryPath, QString& FullPath) const;

    // The ports a pin key maps to, "," between several; the key itself for an empty map,
    // empty when no "(pin:port)" group names the key.
    QString GetPortForPin(const QString& PinKey) const;

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    void NavigateTo() override;
};

// The port of a pin in the current model of a type of its part: the index-th of the ports
// its key maps to (the last when there are fewer); without such a model the key for index
// 0 and empty otherwise. The key is the pin number, else the pin name.
QString GetPinPortName(const TNetItem& Pin, const QString& ModelType, int32_t Index);

int CompareImplementationsByModelName(TAbstractObject* A, TAbstractObject* B);

} // namespace atlasdesk
