#include "rtl/binding/Rt_ProcessLauncher.h"

#include <cstring>

#include <QByteArray>

#include "platform/Application.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

void SendProcessMessage(const QString& Process, char* Parameters, int32_t Capacity,
                        const InterfacePtr<IServerDocumentView>& Context) {
    InterfacePtr<IClient> client = Client();
    if (!client) return;
    if (Capacity < 0)
        throw EProcessMessageError(
            QStringLiteral("Process %1: negative parameter capacity %2").arg(Process).arg(Capacity));
    if (!Parameters && Capacity > 0)
        throw EProcessMessageError(
            QStringLiteral("Process %1: no parameter buffer for capacity %2").arg(Process).arg(Capacity));
    if (Parameters && Capacity > 0 && !std::memchr(Parameters, 0, size_t(Capacity)))
        throw EProcessMessageError(
            QStringLiteral("Process %1: the parameters do not end within the buffer of %2 bytes")
                .arg(Process)
                .arg(Capacity));

    InterfacePtr<IProcessLauncher> launcher;
    SafecallCheck(client->QueryInterface(IProcessLauncher::IID, reinterpret_cast<void**>(launcher.Put())));
    QByteArray process = Process.toUtf8();
    QByteArray empty(1, '\0');
    char* parameters = Parameters ? Parameters : empty.data();
    launcher->SendMessage(process.data(), parameters, Capacity, Context);
    // An answer that overran its terminator must not send later readers past the buffer.
    if (Capacity > 0 && !std::memchr(parameters, 0, size_t(Capacity))) parameters[Capacity - 1] = '\0';
}

void SendProcessMessage(const QString& Process, TParameterList& Parameters, int32_t Capacity,
                        const InterfacePtr<IServerDocumentView>& Context) {
    const QByteArray text = Parameters.GetState_ToString().toUtf8();
    if (Capacity <= text.size())
        throw EProcessMessageError(
            QStringLiteral("Process %1: %2 bytes of parameters and a terminator do not fit in %3 bytes")
                .arg(Process)
                .arg(text.size())
                .arg(Capacity));
    QByteArray buffer(Capacity, '\0');
    std::memcpy(buffer.data(), text.constData(), size_t(text.size()));
    SendProcessMessage(Process, buffer.data(), Capacity, Context);
    // The buffer is always left terminated within Capacity.
    if (std::strcmp(buffer.constData(), text.constData()) != 0) Parameters.SetState(buffer.constData());
}

void SendProcessMessageToCurrentView(const QString& Process, const QString& Parameters) {
    InterfacePtr<IClient> client = Client();
    if (!client) return;
    const QByteArray text = Parameters.toUtf8();
    QByteArray buffer(text.size() + 1, '\0');
    std::memcpy(buffer.data(), text.constData(), size_t(text.size()));
    const auto capacity = int32_t(buffer.size());
    SendProcessMessage(Process, buffer.data(), capacity, client->GetCurrentView());
}

bool ShowHostPopupMenu(const QString& TreeID) {
    try {
        const InterfacePtr<IClient> client = Client();
        if (const InterfacePtr<IGUIManager> gui = client ? client->GetGUIManager() : nullptr)
            gui->ShowTreeAsPopup(TreeID);
        return true;
    } catch (...) {
        ShowWarning(QStringLiteral("The menu \"%1\" could not be shown: %2")
                        .arg(TreeID, ExceptionMessage(std::current_exception())));
        return false;
    }
}

HWND GetClientMainWindowHandle() {
    InterfacePtr<IClient> client = Client();
    if (!client) return 0;
    return HWND(uint32_t(client->GetMainWindowHandle()));
}

QString ApplicationDataFolder() {
    return SpecialFolder_VarnoxApplicationData();
}
