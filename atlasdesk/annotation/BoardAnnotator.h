// Board-level annotation of a compiled project: the model of BoardAnnotationModel.h built
// from the project's sheet instances, the per-instance options, the global indices, the
// naming runs (by format, or from a WAS-IS file of the board) and the change order whose
// execution writes the annotation file's designator records. The sheets never change:
// the next compile takes the records.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/annotation/BoardAnnotationModel.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"

class QLabel;

namespace atlasdesk {

class TAnnotateOptions;
class TProject;

namespace board_annotation {

class TAnnotator;

class TPhysicalNamingScheme {
public:
    virtual ~TPhysicalNamingScheme() = default;
    // The snapshot of every physical part; false ends the run before it changes anything.
    virtual bool Begin(TAnnotator& Annotator);
    virtual void Apply(TAnnotator& Annotator, const std::vector<TPhysicalComponent*>& KeepList,
                       const std::vector<TPhysicalComponent*>& ApplyList);
};

class TPCBComponentsNamingScheme : public TPhysicalNamingScheme {
public:
    QString Format;
    void Apply(TAnnotator& Annotator, const std::vector<TPhysicalComponent*>& KeepList,
               const std::vector<TPhysicalComponent*>& ApplyList) override;
};

class TPhysicalBackAnnotateScheme : public TPhysicalNamingScheme {
public:
    QString FileName;
    QStringList Lines;
    // Asks for the WAS-IS file; false when cancelled or the file holds no line.
    bool Begin(TAnnotator& Annotator) override;
    void Apply(TAnnotator& Annotator, const std::vector<TPhysicalComponent*>& KeepList,
               const std::vector<TPhysicalComponent*>& ApplyList) override;
    // The file's lines into the scheme; false, with the message and box an empty file
    // gives, when it has none.
    bool ReadFile(const QString& AFileName);
    // What the last Apply counted. A record naming a locked component (no candidate of a
    // run) counts as an attempt to change a locked designator, not as a missing part.
    schematic_annotation::TBackAnnotateCounts Counts;
};

class TAnnotator {
public:
    TAnnotator();
    ~TAnnotator();
    TAnnotator(const TAnnotator&) = delete;
    TAnnotator& operator=(const TAnnotator&) = delete;

    // Compiles the project (the document alone for the free documents) and builds the
    // parts; false when the compile gave no sheet instances.
    bool Initialize(TProject& Project, TSourceDocument* Document);
    bool InitializeForDocument(TProject& Project, const QString& DocumentPath);
    void BuildComponents();
    void ComputeGlobalIndices();
    void LoadDocumentOptions();
    void SaveDocumentOptions();
    void RefreshRoomNames();

    TAnnotateOptions& Options() const;
    TProject* Project() const { return FProject; }
    TSourceDocument* Document() const { return FDocument; }
    TPCBComponentsNamingScheme& NamingScheme() { return FNamingScheme; }
    TPhysicalBackAnnotateScheme& BackAnnotationScheme() { return FBackAnnotationScheme; }

    int32_t PhysicalPartCount() const { return int32_t(FPhysicalParts.size()); }
    TPhysicalPart* PhysicalParts(int32_t Index) const;
    int32_t LogicalPartCount() const { return int32_t(FLogicalParts.size()); }
    TLogicalPart* LogicalParts(int32_t Index) const;
    int32_t ComponentCount() const { return int32_t(FComponents.size()); }
    TPhysicalComponent* Components(int32_t Index) const;
    TPhysicalComponent* FindComponentByDesignator(const QString& Designator) const;
    static void SplitDesignator(const QString& Designator, QString& Prefix, QString& Index);

    int32_t ChangeCount() const;
    // The proposals as one change order, shown in its dialog unless Silent; whether it was
    // executed (and then the records written).
    bool ApplyChanges(bool Silent = false);

    // Receives progress texts; nil detaches.
    QLabel* StatusLabel = nullptr;

private:
    void Clear();
    std::vector<TSourceDocument*> CollectSheets();
    void BuildParts();
    TPhysicalComponent* FindComponent(const TPhysicalPart& Part);
    void SaveRecords();

    TPCBComponentsNamingScheme FNamingScheme;
    TPhysicalBackAnnotateScheme FBackAnnotationScheme;
    std::vector<std::unique_ptr<TPhysicalPart>> FPhysicalParts;
    std::vector<std::unique_ptr<TLogicalPart>> FLogicalParts;
    std::vector<std::unique_ptr<TPhysicalComponent>> FComponents;
    // The components by their case-folded designators, in list order: the lookups of
    // BuildComponents visit only the components of a part's two designators.
    std::unordered_map<QString, std::vector<size_t>> FComponentsByDesignators;
    TProject* FProject = nullptr;
    TSourceDocument* FDocument = nullptr;
};

// The naming runs; each answers the scheme's Begin and counts the parts changed from the
// previous proposal and from the model.
bool RunUndesignated(TPhysicalNamingScheme& Scheme, TAnnotator& Annotator, int32_t& ChangedFromPrevious,
                     int32_t& ChangedFromModel);
bool RunAll(TPhysicalNamingScheme& Scheme, TAnnotator& Annotator, int32_t& ChangedFromPrevious,
            int32_t& ChangedFromModel);
bool RunSelected(TPhysicalNamingScheme& Scheme, TAnnotator& Annotator,
                 const std::vector<TPhysicalComponent*>& Components, int32_t& ChangedFromPrevious,
                 int32_t& ChangedFromModel);

} // namespace board_annotation
} // namespace atlasdesk
