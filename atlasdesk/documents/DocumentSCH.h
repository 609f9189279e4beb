// The source document of a schematic sheet (kinds "SCH" and "CORVANE"): besides what every
// source document holds, the sheet's own harness definitions with their companion
// ".Harness" file, and the harness type checks against the project's definitions.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/documents/SourceDocument.h"

namespace atlasdesk {

class THarnessDefinitions_Document;
class THarnessConnectorInstance;
class TNetItem;

class TDocumentSCH : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentSCH, TSourceDocument)
public:
    TDocumentSCH(TProject* AProject, const QString& AFullPath);
    ~TDocumentSCH() override;

    THarnessDefinitions_Document& HarnessDefinitions() { return *FHarnessDefinitions; }
    // The sheet's path with the extension ".Harness".
    QString HarnessFilePath() const;

    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    void ClearModel() override;
    // Reads the sheet the schematic editor holds open through the shared reader.
    void ReadModel() override;
    // Only the sheet's parts, into SecondaryParts.
    void ReadPartsOnly();
    // The editor runs and holds the sheet of the document's path open.
    bool DocumentIsLoaded() override;
    bool LoadDocument() override;
    // The number of wire nets of the open sheet (0 without it), with the editor's
    // connection display brought up to date.
    int32_t SpatialAnalysis();
    int32_t SpatialAnalysisForTest() override { return SpatialAnalysis(); }
    // Both kinds end their compile with the signal model.
    bool HasSignalModel() override { return true; }
    void LoadHarnessDefinitions() override;
    // Writes the companion file when the sheet says its definitions changed, or deletes it
    // (and drops it from the project) when none is left. A file that cannot be written or
    // deleted stays as it was and gives a compiler message.
    void SaveHarnessDefinitions() override;
    void GetHarnessInstancesOfType(std::vector<THarnessConnectorInstance*>& List,
                                   const QString& HarnessType) const;
    void CheckHarnessType(const QString& HarnessType);
    void CheckHarnessDefinitions() override { CheckHarnessTypes(); }
    void CheckHarnessTypes();
    // The types of the sheet's connectors that differ from the project's definition, each
    // checked once; on a bus drawing also the harness types of its pin groups.
    void CheckHarnessConnectors() override { CheckHarnessInstances(); }
    void CheckHarnessInstances();
    // A pin group defining a harness type otherwise than the project is reported once per
    // type, with every part using the type.
    void CheckPinGroupDefinitions();
    // Marks the open sheet's definitions changed and compiles the document alone, forced.
    void RefreshHarnessDefinitions();
    // Writes, changes or removes the named parameter of the port's editor object, between
    // the editor's opening and closing robot messages (the closing ones also when the editor
    // fails, whose error then passes on), and says so in the message list.
    void SetPortParameter(TNetItem& Port, const QString& Name, const QString& Value);

private:
    std::unique_ptr<THarnessDefinitions_Document> FHarnessDefinitions;
};

// The schematic editor's preference "allow device sheet editing"; false without the editor.
bool EditorAllowsDeviceSheetEditing();
// Clears the read-only attribute of a read-only sheet or harness file in one of the
// project's device-sheet folders when editing device sheets is allowed (the schematic
// editor's preference); true when it did.
bool MakeDeviceSheetWritable(TProject* Project, const QString& FileName, bool EditingAllowed);
// The companion-file half of SaveHarnessDefinitions (DeviceSheetFiles.cpp).
void WriteHarnessCompanion(TDocumentSCH& Sheet, bool DeviceSheetEditingAllowed);

void RegisterSchematicDocumentClasses();

} // namespace atlasdesk
