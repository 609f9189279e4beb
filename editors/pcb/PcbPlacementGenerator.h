// The board's pick-and-place file: one line per component of a KiCad board (designator,
// comment, footprint, centre, rotation, side), written as comma-separated values for the
// assembly house's placement machines. The generator behind the output "Pick and Place" of
// the module PcbPlacement.so (PcbPlacement.OUT).
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/idl/OutputInterfacesDefaults.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/output/RT_Outputs.h"

namespace pcb_editor {

class TPcbBoard;

// The file's text for the board: a header line, then one line per component sorted by
// designator; positions in millimetres from the board's placement origin, Y up.
QByteArray PlacementFileText(const TPcbBoard& ABoard);

class TPcbPlacementGenerator : public TInterfacedObject<IOutputGeneratorDefault> {
public:
    void Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData, const InterfacePtr<IProject>& AProject,
                    const QString& APredefinedOutput, const QString& ADocumentPath) override;
    void SetCancelCallbacks(TAllowCancelProc, TCheckCancelledProc) override {}
    void SetOutputMediumType(const QString&) override {}
    void SetPageOptionsToDefault(TPageOptionsRecord&) override {}
    void SetOpenOutputs(WordBool) override {}
    void SetAddToProject(WordBool) override {}
    void ParameterTransferBegin() override {}
    void ParameterTransferEnd() override {}
    // The file has no settings of its own to edit.
    WordBool RunPropertiesForm() override { return -1; }
    QString GetDocumentPath() override { return FDocumentPath; }
    void SetDocumentPath(const QString& Value) override { FDocumentPath = Value; }
    InterfacePtr<IProject> GetProject() override { return FProject; }
    QString GetExplicitTargetFileName() override { return FFileName; }
    void ClearParameters() override { FParameters.clear(); }
    void AddParameter(const QString& Value) override { FParameters << Value; }
    int32_t GetParameterCount() override { return int32_t(FParameters.size()); }
    QString GetParameterValue(int32_t Index) override { return FParameters.value(Index); }
    void SetExplicitTargetFileName(const QString& Value) override { FFileName = Value; }
    void SetOutputPath(const QString& Value) override { FFolder = Value; }
    // Writes the file; false (with the reason shown) when the project has no board that
    // reads, or the file cannot be written.
    WordBool RunGenerator() override;
    QString GetName() override { return QStringLiteral("Pick and Place"); }

    // The board the file is made of: the output's document, else the project's first board.
    QString BoardPath() const;
    // Why the last run wrote nothing; empty after a run that wrote its file.
    QString LastError;

private:
    void Notify(TOutputNotificationKind Kind, const QString& Path);

    TOutputNotifyProc FNotify = nullptr;
    int32_t FUserData = 0;
    InterfacePtr<IProject> FProject;
    QString FDocumentPath, FFolder, FFileName;
    QStringList FParameters;
};

} // namespace pcb_editor
