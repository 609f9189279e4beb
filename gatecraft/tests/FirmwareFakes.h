// Board controllers for the firmware update tests: they vanish while powered off, come
// back in update mode or with new firmware, and record what is programmed into them.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include "gatecraft/firmware/FirmwareBoards.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

namespace gatecraft_testing {

// Waits (the event loop running) until the manager has finished another refresh.
inline void WaitForRefresh(gatecraft::TFirmwareManager& AManager, int32_t ABefore) {
    // ABefore has to be read before the refresh is started. With a count of 3 the loop ends at 4;
    // a count read after the refresh had finished would leave it waiting for one more.
    while (AManager.RefreshCount() <= ABefore) {
        // Keeps this thread's events moving, since a refresh that reports back through the event
        // loop could not be counted while the test merely slept.
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

// The board checks take the plain 3000XN code for normal mode and the Update code for update mode.
constexpr uint32_t cIdCode3000XN = 0x0001C473;
constexpr uint32_t cIdCode3000XNUpdate = 0x0001D473;
constexpr uint32_t cIdCode3000AL = 0x0001F473;

class TFakeChannel : public TNonRefCountedObject<IJTagChannelStub> {};

// Not reference counted: the test owns the board, which has to outlive every interface pointer to
// it. The public fields are both the switches a test sets and the record it reads afterwards.
class TFakeBoard : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    TFakeBoard(QString AId, uint32_t AIdCode, uint32_t AVersion, QString AClass = QStringLiteral("TP3000XN"))
        : Id(std::move(AId))
        , IdCode(AIdCode)
        , Version(AVersion)
        , ClassId(std::move(AClass)) {}

    uint32_t GetIdCode() override { return IdCode; }
    QString GetDeviceDisplayName() override { return QStringLiteral("Tessaplex-3000XN ") + Id; }
    uint32_t ReadUserCode() override { return Version; }
    // Board B1 with the default class answers "UniqueId_TP=B1|ClassId_TP=TP3000XN"; other
    // parameter names get an empty string.
    QString GetDeviceParameter(const QString& AName) override {
        return AName == u"TessaplexConfiguration"
                   ? QStringLiteral("UniqueId_TP=%1|ClassId_TP=%2").arg(Id, ClassId)
                   : QString();
    }
    InterfacePtr<IJTagChannel> JTagChannel() override { return &Channel; }
    // Setting and clearing are logged under different names, so a test can check that the callback
    // was taken away again after the download.
    void EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>& ACallBack) override {
        Calls << (ACallBack ? QStringLiteral("callback") : QStringLiteral("no callback"));
        Callback = ACallBack;
    }
    // Reads the file during the call, so Programmed keeps its bytes even if the file is deleted
    // later. File and call are recorded for a failing download too, because DownloadSucceeds only
    // decides the result.
    bool EPM_Download(const QString& AAddress, const QString& AFile, const QString& ALocation) override {
        QFile file(AFile);
        file.open(QIODevice::ReadOnly);
        Programmed = file.readAll();
        Calls << QStringLiteral("download %1|%2").arg(AAddress, ALocation);
        if (Callback) {
            // One jump of 4 out of 4 steps takes the progress from nothing to complete.
            Callback->BeginProgress(QStringLiteral("Programming"), 4);
            Callback->StepProgressBy(4);
            Callback->EndProgress();
        }
        return DownloadSucceeds;
    }

    QString Id;
    uint32_t IdCode;
    uint32_t Version;
    QString ClassId;
    // A board that is not Present stays in TFakeBoards::Boards and is merely left out of
    // Devices(), so setting this back to true makes it return as the same object.
    bool Present = true;
    bool DownloadSucceeds = true;
    QByteArray Programmed;
    QStringList Calls;
    InterfacePtr<IPercentCallback> Callback;
    TFakeChannel Channel;
};

class TFakeBoards : public TNonRefCountedObject<IFirmwareBoards> {
public:
    // Builds a fresh list on each call, so a change of Present shows at the next call without any
    // scan.
    std::vector<IKorvoDevice*> Devices() override {
        std::vector<IKorvoDevice*> result;
        for (TFakeBoard* board : Boards)
            if (board->Present) result.push_back(board);
        return result;
    }
    void ScanPorts(bool AFull) override {
        Calls << (AFull ? QStringLiteral("full scan") : QStringLiteral("scan"));
    }
    // The attempt is logged before it can be refused, and a refusal leaves Live as it was.
    // RefuseLive affects going live only; going off line succeeds regardless.
    bool SetLive(bool AValue) override {
        Calls << (AValue ? QStringLiteral("live") : QStringLiteral("off line"));
        if (AValue && RefuseLive) return false;
        Live = AValue;
        return true;
    }
    bool GetLive() override { return Live; }
    // A board in update mode is offered whatever Offered says; the flag decides for the others.
    bool IsFirmwareUpdateOffered(IKorvoDevice* ADevice) override {
        return gatecraft::IsUpdateModeBoard(ADevice) || Offered;
    }

    // Borrowed pointers: the boards belong to the test.
    std::vector<TFakeBoard*> Boards;
    QStringList Calls;
    bool Live = true;
    bool RefuseLive = false;
    bool Offered = true;
};

// Another client (or none) for the life of the scope.
class TClientScope {
public:
    // The current client is stored in the initializer list, before SetClient replaces it; the
    // other way round the destructor would put back AClient. Scopes that overlap have to end in
    // reverse order for the first client to return.
    explicit TClientScope(IClient* AClient)
        : FPrevious(Client()) {
        SetClient(AClient);
    }
    ~TClientScope() { SetClient(FPrevious.Get()); }
    TClientScope(const TClientScope&) = delete;
    TClientScope& operator=(const TClientScope&) = delete;

private:
    InterfacePtr<IClient> FPrevious;
};

} // namespace gatecraft_testing
