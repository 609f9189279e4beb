// The board's fabrication files: Gerber files of its layers and its Excellon drill files,
// plotted by KiCad's own pcbnew Python module (pcbnew_fabrication.py beside the generator
// library). The generator behind the outputs "Gerber" and "NC Drill" of the module
// PcbFabrication.so (PcbFabrication.OUT).
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/idl/OutputInterfacesDefaults.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/output/RT_Outputs.h"

namespace pcb_editor {

class TPcbFabricationGenerator : public TInterfacedObject<IOutputGeneratorDefault> {
public:
    // Script: the plotting script's path.
    explicit TPcbFabricationGenerator(QString AScript);

    void Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData, const InterfacePtr<IProject>& AProject,
                    const QString& APredefinedOutput, const QString& ADocumentPath) override;
    void SetCancelCallbacks(TAllowCancelProc, TCheckCancelledProc) override {}
    void SetOutputMediumType(const QString&) override {}
    void SetPageOptionsToDefault(TPageOptionsRecord&) override {}
    void SetOpenOutputs(WordBool) override {}
    void SetAddToProject(WordBool) override {}
    void ParameterTransferBegin() override {}
    void ParameterTransferEnd() override {}
    // The files have no settings of their own to edit.
    WordBool RunPropertiesForm() override { return -1; }
    QString GetDocumentPath() override { return FDocumentPath; }
    void SetDocumentPath(const QString& Value) override { FDocumentPath = Value; }
    InterfacePtr<IProject> GetProject() override { return FProject; }
    QString GetExplicitTargetFileName() override { return QString(); }
    void SetExplicitTargetFileName(const QString&) override {}
    void ClearParameters() override { FParameters.clear(); }
    void AddParameter(const QString& Value) override { FParameters << Value; }
    int32_t GetParameterCount() override { return int32_t(FParameters.size()); }
    QString GetParameterValue(int32_t Index) override { return FParameters.value(Index); }
    void SetOutputPath(const QString& Value) override { FFolder = Value; }
    // Plots the files; false (with the reason shown) without a board, without KiCad's pcbnew
    // module, or when the plot fails.
    WordBool RunGenerator() override;
    QString GetName() override { return QStringLiteral("Fabrication"); }

    // Why the last run wrote nothing; empty after a run that wrote its files.
    QString LastError;

private:
    void Notify(TOutputNotificationKind Kind, const QString& Path);
    bool Fail(const QString& Why);

    QString FScript;
    TOutputNotifyProc FNotify = nullptr;
    int32_t FUserData = 0;
    InterfacePtr<IProject> FProject;
    QString FOutput, FDocumentPath, FFolder;
    QStringList FParameters;
};

} // namespace pcb_editor
