// Constraint files and their reader. A constraint file is 8-bit text: ";" starts a comment,
// the first remaining line is the header "Record=FileHeader|Id=JKW Constraints v1.0",
// every further line one record "Record=Constraint|TargetKind=<kind>|TargetId=<id>|
// <name>=<value>...". Files whose first line is "FPGA Target Settings v1.0" are the older
// token layout ("Target", "Device <id>", "Board <id>", "PortParameter <port> <name> <value>
// <unused>", "End"). Port and net records become nets first, so that bus ranges expand
// into one inferred group per element; the document then holds constraint groups only.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/documents/SourceDocument.h"

class TStringList;

namespace atlasdesk {

class TNet;
class TParameter;
class TConstraintGroup;
class TConstraintRecordEdits;

class TDocumentConstraints : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentConstraints, TSourceDocument)
public:
    TDocumentConstraints(TProject* AProject, const QString& AFullPath);
    ~TDocumentConstraints() override;

    // When the document was last read; 0 after a reset.
    double LastReadTime = 0;

    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    void ClearModel() override;
    // Reads the file into nets (ports, net labels) and groups of the other kinds.
    void ReadModel() override;
    // The after-read conversion of the nets into port and net-label groups.
    void CompileModel() override;
    // Whether the file or the editor changed it since it was read.
    bool NeedsRefresh();
    // Reads it again when it needs it; true when it did.
    bool Refresh();
    void BuildConnectivity();

    int32_t GetConstraintGroupCount() const { return ConstraintGroups.GetCount(); }
    TConstraintGroup* GetConstraintGroup(int32_t Index) const;

    // Change orders edit the file's records: read at the begin, written once at the end
    // when anything changed, and read again.
    void BeginECO() override;
    void EndECO() override;
    bool AddObjectByECO(TECO_Mode Mode, TConnective* Object) override;
    bool ExecutesOwnChanges() const override { return true; }
    bool ExecuteOwnChange(TModification& Modification, TECO_Mode Mode) override;

private:
    std::unique_ptr<TConstraintRecordEdits> FEdits;
};

// The source document of a ".Harness" file: read as a constraint file, which finds no
// header and so no groups; its definitions are read by the harness definition lists.
class TDocumentHarnessDefinitions : public TDocumentConstraints {
    ATLASDESK_MODEL_CLASS(TDocumentHarnessDefinitions, TDocumentConstraints)
public:
    TDocumentHarnessDefinitions(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
};

class TReaderConstraints : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderConstraints, TAbstractObject)
public:
    explicit TReaderConstraints(TDocumentConstraints* ADocument);
    ~TReaderConstraints() override;

    void Read();
    // Lines as numbered lines of the file, before comments are removed.
    static bool IsTargetSettingsFile(const TStringList& Lines);
    void ReadTargetSettingsFile(const TStringList& Lines);
    static bool HasFileHeader(const QString& Line);
    void ReadRecord(const QString& Line, int32_t LineNumber);

private:
    TNet* CreatePortNet(const QString& Id, int32_t LineNumber, std::vector<TParameter*>& Parameters);
    TNet* CreateNetLabelNet(const QString& Id, int32_t LineNumber, std::vector<TParameter*>& Parameters);
    void AddNet(std::unique_ptr<TNet> Net, const QString& Line, int32_t LineNumber);

    TDocumentConstraints* FDocument; // not owned
    std::vector<std::unique_ptr<TNet>> FBusNets;
    std::vector<std::unique_ptr<TNet>> FSingleNets;
};

// A file the workspace had to read but could not open: one message in the document, so an
// unreadable pin or harness file never passes for an empty one.
void ReportUnreadableFile(TSourceDocument* Document, const QString& Path, const QString& Reason);

// Enters the constraint and harness document classes in the document class table (once).
void RegisterConstraintDocumentClasses();

} // namespace atlasdesk
