// The board controller's driver: the device on every board's own chain that tells the
// board kind, holds the controller's registers and routes the board's SPI bus to one of
// its devices (flash memories, clock synthesiser, power-monitor converters, board
// identification). One driver per board kind; the kind's IDCODE picks the driver.
//
// SPI selection nests: only the outermost select resets the controller's registers,
// opens the SPI channel and routes the bus; only the last release closes the channel.
// Every select is paired with a release on every path (TSpiSelection).
#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QList>
#include <QStringList>

#include "benchware/BoardController/BoardController_Arithmetic.h"
#include "benchware/BoardController/SpiFlash_Devices.h"
#include "benchware/framework/Rt_RackInstrument.h"
#include "rtl/device/Rt_KorvoTessaplex.h"

class ITessaplexFormTP2;

namespace benchware {

class TRealTimeClockAbstract;
class TTP2CurrentSensePanel;

// The identification records of one query, index 0 being the main board.
class TBoardId_CachedInfo {
public:
    void Add(const TBoardId_PlugInInfo& Info) { FItems.append(Info); }
    const TBoardId_PlugInInfo& Items(int32_t Index) const { return FItems.at(Index); }
    int32_t Count() const { return int32_t(FItems.size()); }
    int32_t PresentCount() const;

private:
    QList<TBoardId_PlugInInfo> FItems;
};

class TTessacommController : public TRackInstrument {
public:
    explicit TTessacommController(TTessaplexKind AKind);
    ~TTessacommController() override;

    TTessaplexKind Kind() const { return FKind; }
    bool IsTp3000() const;

    // ---- IKorvoDriver ----
    uint32_t GetIdCode() override;
    QString GetDeviceName() override;
    QString GetFamilyName() override { return QStringLiteral("Tessaplex"); }
    QString GetFamilyDescription() override { return QStringLiteral("Tessaplex Controller"); }
    int32_t GetProcessorRegisterCount() override;
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    QString GetProcessorRegisterName(int32_t Index) override;
    LongBool SetProcessorRegisterValue(int32_t Index, uint32_t Value) override;
    uint32_t GetProcessorRegisterValue(int32_t Index) override;
    uint32_t ReadUserCode() override;
    // A new configuration of the project for the boards fitted (BoardController_AutoConfig).
    bool ConfigureFpgaProject(const InterfacePtr<IProject>& Project) override;
    // "TessaplexConfiguration" and "ConfiguredBoardInfo" of the boards fitted.
    QString GetDeviceParameter(const QString& Name) override;

    // ---- SPI selection ----
    InterfacePtr<ISPIChannel> GetSPIChannel();
    // True when the bus reached the device (or an outer selection already holds it).
    bool SelectSPIDevice(uint8_t DeviceAddress);
    void ReleaseSPIDevice();
    int32_t SelectDepth() const { return FSelection.Depth(); }

    // ---- Clock synthesiser ----
    // A 24-bit control word to the synthesiser at address 4.
    void SendClockWord(uint32_t Word);
    // The nearest frequency the synthesiser makes from its 20 MHz reference; a frequency
    // it cannot reach is refused, never sent as a 0 word.
    void SetFrequency(double Frequency);

    // ---- Power monitor (converters at 17 and 18) ----
    bool IsConnected();
    void ResetADC(uint8_t Device);
    void SetupADC(uint8_t Device, uint8_t Bits);
    void InitializeADC(uint8_t Device);
    // Counts of one conversion; -1 without a JTAG channel.
    int32_t ReadADCChannel(uint8_t Device, uint8_t Channel);
    int32_t ReadChannel(uint8_t ChannelIndex);
    int32_t ReadADCTemperature(uint8_t Device);

    // ---- Plug-in board identification (address 16) ----
    bool ReadPlugInIndexList(QStringList& List);
    void ReadPlugInRecord(TBoardId_CachedInfo& Info, const QString& StatusText, int32_t Index);
    bool ReadPlugInBoards(TBoardId_CachedInfo& Info);

    // ---- Board panels, real-time clock and power monitor panel ----
    // The kind's board panel: the TP2 panel, the 3000 panel (mode 0 plain, 1 update, 2
    // manufacture) or the TP1 panel; the rack keeps what it gets.
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;
    LongBool Supports(char* Action) override;
    // The board view dialog, modal.
    bool ShowConfiguration() override;
    void ShowCurrentSensePanel() override;
    void ReleaseResources() override;
    TRealTimeClockAbstract& RealTimeClock();
    // The TP2 board with a main board of revision 8 or later measures its power.
    bool SupportsCurrentSense();
    // Made on first use, kept until the view is hidden or the controller goes.
    TTP2CurrentSensePanel& GetPowerMonitorPanel();
    TTP2CurrentSensePanel* PowerMonitorPanel() const { return FPowerMonitorPanel; }
    void ShowPowerMonitorView();
    void HidePowerMonitorView();
    bool PowerMonitorViewShown() const { return FPanelViewShown; }
    // The rack's TP2 board panel; nil on other kinds or before it exists.
    ITessaplexFormTP2* GetTP2Form();
    // The 32 self tests as a bit set (bit I set: test I passed).
    uint32_t RunAllTests();

    // ---- Flash download and self tests ----
    // The flash device at an SPI address as the kind carries it (1 and 2; 21 and 22 on the
    // update and manufacturing kinds); nil for an address without one.
    TAbstractFlashDevice* FlashDevice(uint8_t Address);
    // The waits of the self tests and of the flash devices; the steady clock unless set.
    void SetClock(const TBoardClock& Clock);
    void EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>& ACallBack) override;
    // Erases the flash named Location ("GoldFlash" or "InternalFlash", in any case),
    // programs FileName into it from address 0 and verifies it: true only when every byte
    // reads back right. Another name does nothing and answers false; a board without that
    // flash, a failed write or a failed verify (naming the first address that differs)
    // raises.
    bool EPM_Download(const QString& Address, const QString& FileName, const QString& Location) override;
    // Pulses "Debug" to start the self tests and waits up to 15.5 s for "AutomaticTests"
    // to leave 0.
    bool EPM_InititateTest() override;
    // The 16-bit result of self test TestNumber, or -1 when the firmware does not answer
    // for that test.
    int32_t EPM_GetTestResult(int32_t TestNumber) override;

private:
    // The controller's JTAG channel open around Body.
    template <class F> auto WithJTagChannel(F&& Body);
    // One chip-select frame on the selected device: Out goes out, the answer comes back.
    QByteArray Frame(ISPIChannel& Channel, const QByteArray& Out);
    // Asks for self test Test with the JTAG channel open; the answer, or nothing when the
    // firmware gives none for that test within 21 further reads.
    std::optional<uint16_t> RequestTest(uint32_t Test);

    TTessaplexKind FKind;
    TSpiSelectionNesting FSelection;
    InterfacePtr<ISPIChannel> FOpenSpiChannel;
    std::unique_ptr<TRealTimeClockAbstract> FRealTimeClock;
    // The panel is the controller's until it is shown as a view, then the view's.
    TTP2CurrentSensePanel* FPowerMonitorPanel = nullptr;
    std::unique_ptr<TTP2CurrentSensePanel> FOwnedPowerMonitorPanel;
    InterfacePtr<IServerView> FPanelView;
    bool FPanelViewShown = false;
    std::map<uint8_t, std::unique_ptr<TAbstractFlashDevice>> FFlashDevices;
    TBoardClock FClock = TBoardClock::Steady();
    InterfacePtr<IPercentCallback> FPercentCallback;
};

// Selects a device for the life of the object; releases on every path.
class TSpiSelection {
public:
    TSpiSelection(TTessacommController& Controller, uint8_t DeviceAddress)
        : FController(Controller)
        , FSelected(Controller.SelectSPIDevice(DeviceAddress)) {}
    ~TSpiSelection() { FController.ReleaseSPIDevice(); }
    TSpiSelection(const TSpiSelection&) = delete;
    TSpiSelection& operator=(const TSpiSelection&) = delete;
    bool Selected() const { return FSelected; }

private:
    TTessacommController& FController;
    bool FSelected;
};

// The driver-table group of the thirteen board kinds.
HRESULT TessaplexControllers_GetDriverCount(int32_t* Count) noexcept;
HRESULT TessaplexControllers_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
