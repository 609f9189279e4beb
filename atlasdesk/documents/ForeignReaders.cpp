#include "atlasdesk/documents/ForeignReaders.h"

#include <QFileInfo>

#include "atlasdesk/model/DocumentKinds.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"

#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

bool LoadDocumentLines(const QString& FullPath, TStringList& Lines) {
    Lines.Clear();
    try {
        ReadDocumentLines(FullPath, Lines);
        return true;
    } catch (const Exception& error) {
        ShowError(error.Message());
        return false;
    }
}

void ReportNetlistWarning(const QString& FullPath, int32_t Line, const QString& Text) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages) return;
    const QString file = QFileInfo(FullPath).fileName();
    const QString where =
        Line > 0 ? QStringLiteral(" (%1 line %2)").arg(file).arg(Line) : QStringLiteral(" (%1)").arg(file);
    TParameterList parameters;
    parameters.SetState_AddParameter(QStringLiteral("FullDocumentPath"), FullPath);
    if (Line > 0) parameters.SetState_AddParameterAsInteger(QStringLiteral("LineStart"), Line);
    messages->AddMessage(QStringLiteral("[Warning]"), Text + where, QStringLiteral("Compiler"), file,
                         QString(), parameters.GetState_ToString(), 72, false);
}

} // namespace atlasdesk
