/*
 * Keeps what a run was started with, passes file names to the workspace's callback and records a
 * failure's text before showing it.
 */
#include "rtl/output/Rt_FileOutputGenerator.h"

#include "rtl/binding/Rt_Dialogs.h"

void TFileOutputGenerator::Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData,
                                      const InterfacePtr<IProject>& AProject,
                                      const QString& APredefinedOutput, const QString& ADocumentPath) {
    FNotify = ANotifyProc;
    FUserData = AUserData;
    FProject = AProject;
    FOutput = APredefinedOutput;
    FDocumentPath = ADocumentPath;
}

void TFileOutputGenerator::NotifyStarted(const QString& Path) {
    // The UTF-8 text is a temporary that lives only until the callback returns, so the callback
    // must copy what it wants to keep. A null FNotify means nobody is told.
    if (FNotify) FNotify(FUserData, eNotifyStartedGeneratingFile, Path.toUtf8().constData());
}

void TFileOutputGenerator::NotifyFinished(const QString& Path) {
    if (FNotify) FNotify(FUserData, eNotifyFinishedGeneratingFile, Path.toUtf8().constData());
}

bool TFileOutputGenerator::Fail(const QString& Why) {
    LastError = FOutput + QStringLiteral(": ") + Why;
    ShowError(LastError);
    return false;
}
