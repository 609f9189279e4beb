// The router-interface module "Tracegate": Specctra design files over KiCad's pcbnew module.
// Opening a design file makes a KiCad board of it beside it and opens that board; a board's
// design file is written for an outside router.
#include <QFileInfo>

#include "editors/pcb/SpecctraFiles.h"
#include "platform/Exception.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/PCBServerInterfacesImpl.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace pcb_editor {

namespace {

QString Script() {
    const QString library = GetModuleFileName(reinterpret_cast<const void*>(&Script));
    return QFileInfo(library).absolutePath() + QStringLiteral("/pcbnew_specctra.py");
}

QString FileNameOf(const TProcessCall& Call) {
    QString file;
    Call.Parameters().GetState_ParameterAsString(QStringLiteral("FileName"), file);
    return file;
}

class TTracegateModule : public TInterfacedExtends<TServerModule, IPCB_SpecctraDSNFileImpl> {
public:
    explicit TTracegateModule(const InterfacePtr<IClient>& AClient)
        : TInterfacedExtends(AClient, QStringLiteral("Tracegate")) {}

    bool IsValidSpecctraDSNFile(const QString& AFileName) override { return IsSpecctraDesignFile(AFileName); }

    void ImportFile(const QString& AFilePath) override {
        const QString board = ImportSpecctraDesign(Script(), AFilePath);
        const InterfacePtr<IClient> client = GetClient();
        const InterfacePtr<IServerDocument> document =
            client ? client->OpenDocument(QStringLiteral("PCB"), board) : nullptr;
        if (!document)
            throw Exception(QStringLiteral("The board %1 made of %2 cannot be opened: the PCB editor module "
                                           "is not running.")
                                .arg(board, AFilePath));
        client->ShowDocument(document);
    }

    bool ExportBoard(const InterfacePtr<IPCB_Board>& ABoard, const QString& AFileName) override {
        if (!ABoard)
            throw Exception(QStringLiteral("No board was given to write as a Specctra design file."));
        ExportSpecctraDesign(Script(), ABoard->GetState_FileName(), AFileName);
        return true;
    }

protected:
    void RegisterCommands() override {
        CommandLauncher()->RegisterCommand(
            QStringLiteral("CanImport"),
            [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                Call.SetState_Parameter(QStringLiteral("Result"), IsValidSpecctraDSNFile(FileNameOf(Call))
                                                                      ? QStringLiteral("True")
                                                                      : QStringLiteral("False"));
            });
        // The user asked for the file: what keeps it from opening is said.
        CommandLauncher()->RegisterCommand(
            QStringLiteral("Import"), [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
                bool done = false;
                try {
                    ImportFile(FileNameOf(Call));
                    done = true;
                } catch (const Exception& e) {
                    ShowError(e.Message());
                }
                Call.SetState_Parameter(QStringLiteral("Result"),
                                        done ? QStringLiteral("True") : QStringLiteral("False"));
            });
    }
};

} // namespace

} // namespace pcb_editor

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<pcb_editor::TTracegateModule>(AClient, AServerModule);
}
