// A simulated board of one kind in this process, its controller's driver bound to a
// device record of the JTAG library on the board chain, and the board's SPI bus behind the
// controller. The board's time stands still until the test moves it. The identity strings
// are given by the test, as the board library's site resolution would give them.
#pragma once

#include <memory>

#include <QDir>
#include <QImage>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/tests/SimBoardBus.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "sim/SimBoardFirmware.h"
#include "sim/SimTime.h"
#include "sim/TessaplexBoard.h"
#include "testing/SimChainChannel.h"

namespace board_test {

class TControllerWithBoards : public benchware::TTessacommController {
public:
    using TTessacommController::TTessacommController;
    QString Configuration;
    QString BoardInfo;
    QString GetDeviceParameter(const QString& Name) override {
        if (Name == QStringLiteral("TessaplexConfiguration")) return Configuration;
        if (Name == QStringLiteral("ConfiguredBoardInfo")) return BoardInfo;
        return QString();
    }
};

class TBoardBench : public TSimBoardBus {
public:
    explicit TBoardBench(TTessaplexKind Kind) {
        OpenBoard(GetTessaplexControllerIdCode(Kind));
        Controller = new TControllerWithBoards(Kind);
        Device = std::make_unique<chainwarden::TKorvoDevice>(Controller);
        Device->SetJTagChannel(InterfacePtr<IJTagChannel>(BoardChannel.get()));
        Device->SetJTagIndex(0);
        Device->SetJtagPort(InterfacePtr<IJtagPort>(Port.get()));
    }
    ~TBoardBench() {
        Device->DropDriver();
        DestroyKorvoDriver(Controller);
        Device.reset();
        CloseBoard();
    }
    TBoardBench(const TBoardBench&) = delete;
    TBoardBench& operator=(const TBoardBench&) = delete;

    // The board's time moves on.
    void Advance(double Seconds) { Time.Advance(int64_t(Seconds * sim::NanosecondsPerSecond)); }
    // The cable is gone: the controller's device has no channel.
    void Disconnect() { Device->SetJTagChannel(nullptr); }
    void Reconnect() { Device->SetJTagChannel(InterfacePtr<IJTagChannel>(BoardChannel.get())); }
    template <class TSlave> TSlave& Slave(int Address) {
        return *dynamic_cast<TSlave*>(Board->SpiBus().Slave(Address));
    }

    TControllerWithBoards* Controller;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;
};

// The board's panel as the rack gets it, nil when the rack made another kind; the rack's
// view owns it.
template <class TForm> TForm* RackPanelOf(TBoardBench& Bench) {
    Bench.Controller->CreateRackViewer();
    auto* form = dynamic_cast<TForm*>(Bench.Controller->RackForm());
    if (form) form->UpdateBackgroundPanel();
    return form;
}

// Board pictures in the constraint-file folder, removed again when the test ends.
class TBoardPictures {
public:
    ~TBoardPictures() {
        for (const QString& path : FPaths)
            QFile::remove(path);
    }
    // A picture of Size in Color with a lighter frame, named Name.bmp.
    void Add(const QString& Name, QSize Size, QColor Color) {
        QDir().mkpath(SpecialFolder_VarnoxConstraintFiles());
        QImage image(Size, QImage::Format_RGB32);
        image.fill(Color);
        for (int x = 0; x < Size.width(); ++x)
            for (int y : {0, 1, Size.height() - 2, Size.height() - 1})
                image.setPixel(x, y, Color.lighter(170).rgb());
        for (int y = 0; y < Size.height(); ++y)
            for (int x : {0, 1, Size.width() - 2, Size.width() - 1})
                image.setPixel(x, y, Color.lighter(170).rgb());
        const QString path = SpecialFolder_VarnoxConstraintFiles() + Name + QStringLiteral(".bmp");
        image.save(path, "BMP");
        FPaths << path;
    }

private:
    QStringList FPaths;
};

} // namespace board_test
