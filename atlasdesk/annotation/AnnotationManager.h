// A project's annotation records, which live outside its sheets: per placed part the
// physical designator board-level annotation gave it (keyed by the part's unique-ID path),
// per sheet instance the sheet number sheet numbering gave it. The project owns one
// manager; every full compile reads the project's annotation file into it and applies the
// designator records to the compiled parts, and the annotation runs and change orders
// write the file back.
//
// The annotation file ("<project>.Annotation" beside the project file) is an INI text:
//
//   [Foreign]                       other sections first, as the INI reader holds them
//   Key=Value
//
//   [DesignatorManager]             seven keys per record n = 0, 1, ... (sorted by UniqueID)
//   LogicalDesignator0=R1
//   LogicalPartID0=1
//   DocumentName0=Filter.SchDoc
//   ChannelName0=CH1
//   UniqueID0=\ABCDEFGH\IJKLMNOP
//   PhysicalDesignator0=R1_CH1
//   PhysicalDesignatorLocked0=0
//
//   [SheetNumberManager]
//   SheetNumberOrder=Display Order
//   SheetNumberMethod=Increasing
//   DocumentName0=Filter.SchDoc      three keys per record n = 0, 1, ...
//   UniqueIDPath0=\ABCDEFGH
//   SheetNumber0=2
//
// Names match without regard to case. A record set ends at the first number without its
// key (designators: an empty UniqueID; sheet numbers: DocumentName and UniqueIDPath both
// empty). The file is read from and written to through the text editor's open document,
// so edits not yet saved are seen and the result shows in the editor unsaved.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace atlasdesk {

class TFullComponent;
class TPart;
class TProject;
class TSourceDocument;

class TDesignatorRecord {
public:
    QString LogicalDesignator;
    int32_t LogicalPartID = 1;
    QString DocumentName;
    QString ChannelName;
    QString UniqueID;
    QString PhysicalDesignator;
    bool PhysicalDesignatorLocked = false;
};

class TSheetNumberRecord {
public:
    QString DocumentName;
    QString UniqueIDPath;
    QString SheetNumber;
};

enum TSheetNumberOrder : uint8_t {
    eSheetNumberOrder_DisplayOrder,
    eSheetNumberOrder_DepthFirst,
    eSheetNumberOrder_BreadthFirst
};
enum TSheetNumberMethod : uint8_t { eSheetNumberMethod_Increasing, eSheetNumberMethod_Decreasing };

// "Display Order", "Sheets Hierarchical Structure - Depth First", "Sheets Hierarchical
// Structure - Breadth First"; "Increasing", "Decreasing": the texts of the file.
QString SheetNumberOrderText(uint8_t Order);
QString SheetNumberMethodText(uint8_t Method);

// The document is its project's annotation file, whose change orders the project's
// annotation manager takes.
bool IsProjectAnnotationDocument(const TSourceDocument& Document);

// What MatchDesignatorRecords matches: the unique-ID paths of the parts, in order.
std::vector<QString> UniqueIdPathsOf(const std::vector<TPart*>& Parts);

class TAnnotationManager {
public:
    // Project: the owner, or nil for a manager of no project.
    explicit TAnnotationManager(TProject* AProject = nullptr);
    ~TAnnotationManager();
    TAnnotationManager(const TAnnotationManager&) = delete;
    TAnnotationManager& operator=(const TAnnotationManager&) = delete;

    uint8_t SheetNumberOrder = eSheetNumberOrder_DisplayOrder;
    uint8_t SheetNumberMethod = eSheetNumberMethod_Increasing;

    // ---- designator records, sorted by UniqueID without regard to case (equal keys in the
    // order added)
    int32_t DesignatorRecordCount() const { return int32_t(FDesignators.size()); }
    // Nil outside the list.
    TDesignatorRecord* DesignatorRecords(int32_t Index) const;
    // Appends the records in list order; they stay the manager's.
    void GetDesignatorRecords(std::vector<TDesignatorRecord*>& List) const;
    // No check for a record of the same key: both are kept.
    TDesignatorRecord* AddDesignatorRecord(const QString& LogicalDesignator, int32_t LogicalPartID,
                                           const QString& DocumentName, const QString& ChannelName,
                                           const QString& UniqueID, const QString& PhysicalDesignator,
                                           bool PhysicalDesignatorLocked);
    // Re-keys one of the manager's records; its physical designator and lock stay. Raises
    // EListError for a record the manager does not hold.
    void UpdateDesignatorRecord(TDesignatorRecord* Record, const QString& LogicalDesignator,
                                int32_t LogicalPartID, const QString& DocumentName,
                                const QString& ChannelName, const QString& UniqueID);
    bool RemoveDesignatorRecord(TDesignatorRecord* Record);
    bool RemoveDesignatorRecordByUniqueID(const QString& UniqueID);
    // The first record of the key; nil when none.
    TDesignatorRecord* FindDesignatorRecord(const QString& UniqueID) const;
    int32_t IndexOfUniqueID(const QString& UniqueID) const;
    void ClearDesignatorRecords();

    // ---- sheet-number records, in the order added
    int32_t SheetNumberRecordCount() const { return int32_t(FSheetNumbers.size()); }
    TSheetNumberRecord* SheetNumberRecords(int32_t Index) const;
    TSheetNumberRecord* AddSheetNumberRecord(const QString& DocumentName, const QString& UniqueIDPath,
                                             const QString& SheetNumber);
    // The first record of both names, without regard to case; nil when none.
    TSheetNumberRecord* FindSheetNumberRecord(const QString& DocumentName, const QString& UniqueIDPath) const;
    void ClearSheetNumberRecords();

    // ---- the file's text
    // Replaces both record sets with those of the text (order and method only when named).
    void ReadFromText(const QString& Text);
    // The file's lines: the sections of Existing other than the two of the manager, then
    // the manager's.
    QStringList BuildLines(const QString& Existing) const;

    // ---- the file and the project
    // The project path with its extension replaced by the client's extension of the kind
    // "Annotation".
    static QString GetAnnotationFileName(const QString& ProjectPath);
    // Makes the file exist when Create is set and it does not (refused, with a notice, when
    // another user owns it), then adds an existing file to the open project of that path.
    void AddAnnotationFileToProject(const QString& ProjectPath, bool Create);
    // Replaces the records with the file's as its open text document holds it. No file:
    // both sets emptied, true. A file whose text cannot be had keeps the records: false
    // with Error saying why.
    bool ReadAnnotationFile(const QString& ProjectPath, QString* Error = nullptr);
    // Writes the records into the file's open text document in one update (not saved);
    // false with Error when there is no file or text document to write to.
    bool WriteAnnotationFile(const QString& ProjectPath, QString* Error = nullptr);

    // ---- matching
    // One entry per path, the record that belongs to it or nil: the record of its exact
    // path first; else, depth by depth, the one record whose UniqueID ends with the path's
    // tail from its (d+1)-th backslash on, taken when no other remaining record does.
    std::vector<TDesignatorRecord*> MatchDesignatorRecords(const std::vector<QString>& UniqueIdPaths) const;
    std::vector<TDesignatorRecord*> MatchDesignatorRecords(const std::vector<TPart*>& Parts) const;

    // ---- change orders and the annotation frames
    // The part's proposed physical designator and lock into its record (one made when
    // missing) when its new annotate flag is set; else its record removed.
    void RecordPartPhysicalDesignator(TPart& Part);
    // Every part of Component takes Source's physical designator as its record's.
    void RecordComponentDesignator(TPart& Source, TFullComponent& Component);

private:
    // The position at which a record of the case-folded key goes: after every equal key.
    size_t InsertPosition(const QString& FoldedKey) const;
    void EraseAt(size_t Index);
    TDesignatorRecord* Insert(std::unique_ptr<TDesignatorRecord> Record);
    TProject* OpenProjectOf(const QString& ProjectPath) const;

    TProject* FProject;
    std::vector<std::unique_ptr<TDesignatorRecord>> FDesignators;
    // The records' UniqueIDs case-folded, by position: the order of the list and the key of
    // its bisections.
    std::vector<QString> FKeys;
    std::vector<std::unique_ptr<TSheetNumberRecord>> FSheetNumbers;
};

} // namespace atlasdesk
