// The base of an output generator that writes files and no pages: made for an output of the
// project, with no settings of its own, it tells the workspace of each file it writes and shows
// why a run wrote nothing. A descendant writes its files in RunGenerator.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/idl/OutputInterfacesDefaults.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/output/RT_Outputs.h"

class TFileOutputGenerator : public TInterfacedObject<IOutputGeneratorDefault> {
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
    // The files have no settings of their own to edit.
    WordBool RunPropertiesForm() override { return -1; }
    QString GetDocumentPath() override { return FDocumentPath; }
    void SetDocumentPath(const QString& Value) override { FDocumentPath = Value; }
    InterfacePtr<IProject> GetProject() override { return FProject; }
    QString GetExplicitTargetFileName() override { return FFileName; }
    void SetExplicitTargetFileName(const QString& Value) override { FFileName = Value; }
    void ClearParameters() override { FParameters.clear(); }
    void AddParameter(const QString& Value) override { FParameters << Value; }
    int32_t GetParameterCount() override { return int32_t(FParameters.size()); }
    QString GetParameterValue(int32_t Index) override { return FParameters.value(Index); }
    void SetOutputPath(const QString& Value) override { FFolder = Value; }

    // Why the last run wrote nothing; empty after a run that wrote its files.
    QString LastError;

protected:
    // The file is about to be written, and was written (the workspace lists generated files).
    void NotifyStarted(const QString& Path);
    void NotifyFinished(const QString& Path);
    void NotifyWritten(const QString& Path) {
        NotifyStarted(Path);
        NotifyFinished(Path);
    }
    // Shows "<output>: Why" and answers false, the run's failure.
    bool Fail(const QString& Why);

    TOutputNotifyProc FNotify = nullptr;
    int32_t FUserData = 0;
    InterfacePtr<IProject> FProject;
    QString FOutput, FDocumentPath, FFolder, FFileName;
    QStringList FParameters;
};
