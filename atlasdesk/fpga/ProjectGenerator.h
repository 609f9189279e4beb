// What the project generators share: the FPGA project they work on, the sheet being drawn,
// the device, the configuration and constraint file, the server documents saved at the end,
// and the common steps (open or create a generated file, constraint records written as
// change orders, saving through the workspace's save process, snapping to the sheet grid).
// A generator lives for one run on the main thread.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

class TChangeManager;
class TConfiguration;
class TConnective;
class TConstraintGroup;
class TProject;
class TSourceDocument;

// A length of the generated layout with its imperial and metric values (schematic units,
// 10,000 to the mil; the metric ones are whole or half millimetres).
struct TGeneratorLength {
    int32_t Imperial;
    int32_t Metric;
    int32_t For(sch::TUnitSystem System) const { return System == sch::eMetric ? Metric : Imperial; }
};

namespace GeneratorDimensions {
inline constexpr TGeneratorLength StubLength{3000000, 2952756};
inline constexpr TGeneratorLength PortColumnWidth{27000000, 27559055};
inline constexpr TGeneratorLength PortWidth{12000000, 11811024};
inline constexpr TGeneratorLength PortPitch{2000000, 1968504};
inline constexpr TGeneratorLength PortGroupGap{3000000, 2952756};
inline constexpr TGeneratorLength LabelOffset{1000000, 984252};
inline constexpr TGeneratorLength TopSheetTopGap{1000000, 984252};
inline constexpr TGeneratorLength TopSheetColumnWidth{28000000, 27559055};
inline constexpr TGeneratorLength TopSheetPitch{2000000, 1968504};
inline constexpr TGeneratorLength BorderX{10000000, 9842520};
inline constexpr TGeneratorLength BorderY{12000000, 11811024};
inline constexpr TGeneratorLength PartGapX{18000000, 17716535};
inline constexpr TGeneratorLength PartGapY{18000000, 17716535};
inline constexpr TGeneratorLength LabelOffsetX{1000000, 984252};
inline constexpr TGeneratorLength LabelOffsetY{1000000, 984252};
inline constexpr TGeneratorLength NoERCOffsetX{1000000, 984252};
inline constexpr TGeneratorLength NoERCOffsetY{1000000, 984252};
inline constexpr TGeneratorLength SymbolX{30000000, 29527559};
inline constexpr TGeneratorLength SymbolWidth{30000000, 29527559};
inline constexpr TGeneratorLength EntryPitch{1000000, 984252};
} // namespace GeneratorDimensions

// The parameter a generated board sheet carries to say which FPGA project it came from.
inline const QString cGeneratedFromFPGAProject = QStringLiteral("Generated From FPGA Project");

// A constraint parameter of a record: name and value.
using TConstraintValue = std::pair<QString, QString>;

class TProjectGenerator {
public:
    explicit TProjectGenerator(TProject* AFPGAProject);
    ~TProjectGenerator();
    TProjectGenerator(const TProjectGenerator&) = delete;
    TProjectGenerator& operator=(const TProjectGenerator&) = delete;

    TProject* FPGAProject = nullptr;
    InterfacePtr<ISch_Document> Sheet;
    int32_t SheetHeight = 0;
    int32_t SheetWidth = 0;
    int32_t PortRowsPerColumn = 0;
    int32_t PortColumns = 0;
    bool UseStandardSheetSize = false;
    bool UseMetric = false;
    InterfacePtr<IDeviceInformation> Device;
    QString ConfigurationName;
    QString ConstraintFileName;
    TConfiguration* Configuration = nullptr;
    TSourceDocument* ConstraintDocument = nullptr;
    InterfacePtr<IServerDocument> ConstraintServerDocument;
    InterfacePtr<IServerDocument> ProjectServerDocument;
    InterfacePtr<IServerDocument> SheetServerDocument;

    // A layout length in the sheet's unit system (imperial without a sheet).
    int32_t Dimension(const TGeneratorLength& Length) const;

    // Creates a missing folder (one level) and file, then saves the focused document through
    // the workspace's save process. Nothing for nil.
    void SaveGeneratedDocument(const InterfacePtr<IServerDocument>& Document);
    // Makes the document's project current and saves it through the save process.
    void SaveGeneratedProject(const InterfacePtr<IServerDocument>& Document);
    // Opens or creates ConstraintFileName in FPGAProject and takes its documents.
    void OpenOrCreateConstraintFile();
    // Adds the configuration ConfigurationName when none is chosen yet; the default
    // configuration of all constraints goes once there is another one.
    void EnsureConfiguration();
    // Fits the current schematic document in its window.
    void ZoomSheet();
    // Moves the point to the nearest point of the sheet's snap grid.
    void SnapToGrid(int32_t& X, int32_t& Y) const;
    // The smallest multiple of Grid not below Length; Length itself for no grid.
    static int32_t CeilToGrid(int32_t Length, int32_t Grid);

    // Records a constraint group of the target in ConstraintDocument with its non-empty
    // values; the records wait for ExecuteConstraintChanges. Nil without a document.
    TConstraintGroup* AddConstraintRecord(int32_t TargetKind, const QString& TargetId,
                                          const std::vector<TConstraintValue>& Values);
    // Executes the recorded records silently and frees what was made for them; false when
    // there was nothing to execute or the change order failed.
    bool ExecuteConstraintChanges();

private:
    std::unique_ptr<TChangeManager> ChangeManager;
    std::vector<std::unique_ptr<TConnective>> CreatedObjects;
};

// The open document of the path in the project, else the file opened from disk, else a new
// document of the kind ("SCH", "Constraint") given the path; the project lists the path
// afterwards. A file that exists is opened, never replaced by an empty document.
InterfacePtr<IServerDocument> OpenOrCreateGeneratedDocument(TProject* Project, const QString& Path,
                                                            const QString& Kind);
// Opens the document in its editor and shows it; nothing for nil.
void OpenConstraintDocument(TSourceDocument* Document);
// The workspace's project of Path, opened (and first made, with an empty design section,
// when the file does not exist); nil with an error box naming KindText when it is of
// another kind than ObjectId, and nil without a workspace.
TProject* OpenOrCreateProjectOfKind(const QString& Path, int32_t ObjectId, const QString& KindText);
// True when the document, found by path among its project's logical documents, carries the
// parameter of a generated board sheet.
bool IsGeneratedSheet(TSourceDocument* Document);

} // namespace atlasdesk
