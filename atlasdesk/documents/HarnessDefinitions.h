// Harness definitions: which entries a harness of a type carries. A ".Harness" file holds
// one definition per line: an optional "LOCKED;" marker (anywhere, any case), the type,
// "=", and the entries separated by "," (no quoting; blanks trimmed, empty and repeated
// entries dropped). A type may be defined in several lines and files: a project's list
// holds one definition per type (the first locked one, else the first) and keeps the
// others as conflicts, naming the types whose definitions differ.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/SheetSymbols.h"
// IHarnessDescriptor: what a harness definition and a placed harness connector both answer.
#include "rtl/idl/AtlasdeskDocumentInterfaces.h"

namespace atlasdesk {

class TProject;
class TSourceDocument;

class THarnessDefinition : public TConnective, public TNonRefCountedObject<IHarnessDescriptor> {
    ATLASDESK_MODEL_CLASS(THarnessDefinition, TConnective)
public:
    THarnessDefinition(TSourceDocument* ADocument, const QString& AHarnessType);
    ~THarnessDefinition() override;

    QString HarnessType;
    QStringList Entries;
    bool Locked = false;
    int32_t Line = 0;
    int32_t Column = 1;
    int32_t NameLength = 0;

    // Trimmed; empty text and text already there (ignoring case) are not added.
    void AddEntry(const QString& Text);
    std::unique_ptr<THarnessDefinition> Clone() const;
    QString FormatLine() const;
    // A definition from one line of a file; nil for a line without "=".
    static std::unique_ptr<THarnessDefinition> Parse(const QString& Text, int32_t LineNumber,
                                                     TSourceDocument* Document);

    QString GetEntry(int32_t Index) override { return Entries.value(Index); }
    QString GetHarnessType() override { return HarnessType; }
    int32_t GetEntryCount() override { return int32_t(Entries.size()); }
    int32_t FindEntry(const QString& Name) override;
    QString GetDocumentPath() override;
    QString GetLongDescriptor() override;
    int32_t GetImageIndex() override { return 147; }
};

// Same type (ignoring case), same entry count and every entry of A found in B.
bool SameHarnessDefinition(IHarnessDescriptor& A, IHarnessDescriptor& B);

// A harness connector placed on a schematic, as the schematic reader builds it: a sheet
// symbol of a harness type whose entries are kept in order: its own entry (no name) first,
// then by X ascending, Y descending, name, document, kind, the owning symbol's harness type
// and the owning part's designator.
class THarnessConnectorInstance : public TSheetSymbol, public TNonRefCountedObject<IHarnessDescriptor> {
    ATLASDESK_MODEL_CLASS(THarnessConnectorInstance, TSheetSymbol)
public:
    explicit THarnessConnectorInstance(TSourceDocument* AOwner);
    ~THarnessConnectorInstance() override;

    QString HarnessType;

    // Adds an entry the connector owns and puts it in its place.
    TNetItem* AddHarnessEntry(std::unique_ptr<TNetItem> Entry);
    void SortEntries();
    // A new connector in the document with this one's fields and copies of its entries.
    std::unique_ptr<THarnessConnectorInstance> Copy(TSourceDocument* Document) const;

    // The entries after the connector's own: the name, or "{name:type}" with a signal type.
    QString GetEntry(int32_t Index) override;
    QString GetHarnessType() override { return HarnessType; }
    int32_t GetEntryCount() override { return std::max(0, GetSheetEntryCount() - 1); }
    int32_t FindEntry(const QString& Name) override;
    QString GetDocumentPath() override;
    QString GetLongDescriptor() override { return QStringLiteral("Harness Connector ") + HarnessType; }
    int32_t GetImageIndex() override { return 148; }
};

int CompareHarnessConnectorEntries(TAbstractObject* A, TAbstractObject* B);

using THarnessDefinitionVector = std::vector<std::unique_ptr<THarnessDefinition>>;

// Definitions sorted by type (ignoring case), owned. Duplicates ignored unless accepted.
class THarnessDefinitions_List : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(THarnessDefinitions_List, TAbstractObject)
public:
    explicit THarnessDefinitions_List(bool AAcceptDuplicates = false);
    ~THarnessDefinitions_List() override;

    int32_t GetCount() const { return int32_t(FItems.size()); }
    // The first of the type; false and the insertion index when none.
    bool Find(const QString& HarnessType, int32_t& Index) const;
    // After the equal ones when duplicates are accepted; dropped (false) when ignored.
    bool Add(std::unique_ptr<THarnessDefinition> Definition);
    std::unique_ptr<THarnessDefinition> Take(int32_t Index);
    void Delete(int32_t Index) { Take(Index); }
    THarnessDefinition* GetDefinition(int32_t Index) const;
    THarnessDefinition* FindDefinition(const QString& HarnessType) const;
    void Clear() { FItems.clear(); }

private:
    bool FAcceptDuplicates;
    THarnessDefinitionVector FItems;
};

class THarnessDefinitions_Abstract : public THarnessDefinitions_List {
    ATLASDESK_MODEL_CLASS(THarnessDefinitions_Abstract, THarnessDefinitions_List)
public:
    explicit THarnessDefinitions_Abstract(bool AAcceptDuplicates = false);
    ~THarnessDefinitions_Abstract() override;

    // The definitions that lost to another of their type.
    THarnessDefinitions_List Conflicts{true};
    // Types whose definitions differ, sorted, each once.
    QStringList ConflictingTypes;

    virtual void LoadDefinitions() {}
    virtual void AddDefinition(std::unique_ptr<THarnessDefinition> Definition);
    virtual QString GetListName() const { return QString(); }

    // Each line of the harness document's file as a definition, appended to List. A file
    // that cannot be read gives none and one message in the document.
    static void LoadFile(TSourceDocument* Document, THarnessDefinitionVector& List);
    // The locked definitions of the schematic's companion ".Harness" file when the project
    // holds it.
    void LoadForSchematic(TSourceDocument* Schematic);
    // The locked definitions first, then the others.
    void AddAll(THarnessDefinitionVector& List);
    void Clear();
    // The held definition of the type, then each conflicting one (not owned).
    void CollectDefinitions(std::vector<THarnessDefinition*>& List, const QString& HarnessType) const;
    // Writes the held definitions (not the conflicts) through an atomic save; raises
    // EFileError (the old file kept) when the file cannot be written.
    void SaveToFile(const QString& Path) const;
};

class THarnessDefinitions_Document : public THarnessDefinitions_Abstract {
    ATLASDESK_MODEL_CLASS(THarnessDefinitions_Document, THarnessDefinitions_Abstract)
public:
    THarnessDefinitions_Document() = default;
};

class THarnessDefinitions_Project : public THarnessDefinitions_Abstract {
    ATLASDESK_MODEL_CLASS(THarnessDefinitions_Project, THarnessDefinitions_Abstract)
public:
    explicit THarnessDefinitions_Project(TProject* AProject)
        : Project(AProject) {}
    TProject* Project; // not owned
    // Every "HARNESS" document of the project's logical documents.
    void LoadDefinitions() override;
    QString GetListName() const override;
};

class THarnessDefinitions_DeviceSheets : public THarnessDefinitions_Abstract {
    ATLASDESK_MODEL_CLASS(THarnessDefinitions_DeviceSheets, THarnessDefinitions_Abstract)
public:
    THarnessDefinitions_DeviceSheets(const QString& AFolder, bool ARecursive)
        : THarnessDefinitions_Abstract(true)
        , Folder(AFolder)
        , Recursive(ARecursive) {}
    QString Folder;
    bool Recursive;
    // Every ".Harness" file of the folder (and its sub-folders when Recursive).
    void LoadDefinitions() override;
    // A type seen before is added only when it differs from every held one of its type.
    void AddDefinition(std::unique_ptr<THarnessDefinition> Definition) override;
    QString GetListName() const override { return Folder; }

private:
    void LoadFolder(const QString& Path);
};

} // namespace atlasdesk
