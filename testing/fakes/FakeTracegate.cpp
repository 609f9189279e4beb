// Stands in for the router-interface module, server "Tracegate": its Specctra design-file
// interface (IPCB_SpecctraDSNFile). A file is a design file when it can be read and its
// first word is "(pcb" (any case); importing one records it in the journal
// (FakeTracegate_Journal, one line a call), importing anything else fails with the file's
// name. Exporting a board is not published to scripts and not modelled.
#include <QFile>
#include <QStringList>

#include "platform/Exception.h"
#include "rtl/idl/PCBServerInterfacesImpl.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

QStringList gJournal;
QByteArray gJournalText;

bool IsDesignFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(64).trimmed().toLower().startsWith("(pcb");
}

class TTracegateModule : public TInterfacedExtends<TServerModule, IPCB_SpecctraDSNFileImpl> {
public:
    explicit TTracegateModule(const InterfacePtr<IClient>& AClient)
        : TInterfacedExtends(AClient, QStringLiteral("Tracegate")) {}

    bool IsValidSpecctraDSNFile(const QString& AFileName) override {
        const bool valid = IsDesignFile(AFileName);
        gJournal << QStringLiteral("IsValidSpecctraDSNFile %1 %2").arg(AFileName).arg(int(valid));
        return valid;
    }
    void ImportFile(const QString& AFilePath) override {
        if (!IsDesignFile(AFilePath))
            throw Exception(QStringLiteral("Not a Specctra design file: %1").arg(AFilePath));
        gJournal << QStringLiteral("ImportFile %1").arg(AFilePath);
    }
    bool ExportBoard(const InterfacePtr<IPCB_Board>&, const QString& AFileName) override {
        gJournal << QStringLiteral("ExportBoard %1").arg(AFileName);
        return false;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TTracegateModule>(AClient, AServerModule);
}

RACKMERE_EXPORT const char* FakeTracegate_Journal() {
    gJournalText = gJournal.join(u'\n').toUtf8();
    return gJournalText.constData();
}

RACKMERE_EXPORT void FakeTracegate_ClearJournal() {
    gJournal.clear();
}
