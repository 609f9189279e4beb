#include "editors/pcb/PcbFileGenerator.h"

#include "editors/pcb/PcbPrintGenerator.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace pcb_editor {

void TPcbFileGenerator::Initialize(TOutputNotifyProc ANotifyProc, int32_t AUserData,
                                   const InterfacePtr<IProject>& AProject, const QString& APredefinedOutput,
                                   const QString& ADocumentPath) {
    FNotify = ANotifyProc;
    FUserData = AUserData;
    FProject = AProject;
    FOutput = APredefinedOutput;
    FDocumentPath = ADocumentPath;
}

QString TPcbFileGenerator::BoardPath() const {
    return OutputBoardPath(FProject, FDocumentPath);
}

void TPcbFileGenerator::NotifyWritten(const QString& Path) {
    if (!FNotify) return;
    const QByteArray path = Path.toUtf8();
    FNotify(FUserData, eNotifyStartedGeneratingFile, path.constData());
    FNotify(FUserData, eNotifyFinishedGeneratingFile, path.constData());
}

bool TPcbFileGenerator::Fail(const QString& Why) {
    LastError = FOutput + QStringLiteral(": ") + Why;
    ShowError(LastError);
    return false;
}

} // namespace pcb_editor
