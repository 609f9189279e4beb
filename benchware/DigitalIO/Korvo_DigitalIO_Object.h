// The drivers of the digital I/O banks on the soft-device chain.
//
// TKorvo_DigitalIO: the fixed banks "IOB_<channels>x<bits>". Register k is channel k
// ("Ch k", channel width bits); the bank's input and output texts are all channels side by
// side, channel 0 holding the least significant bits. One input and one output signal per
// channel, "Channel A", "Channel B" ...
// A channel register reads the input pins, so the bank remembers what it last wrote to
// the outputs: writing one output signal then keeps the other channels' outputs.
//
// TKorvo_DigitalIOConfigurable: the bank whose signals the design sets. Its registers are
// the signal-panel model (input register 1, output register 3, their widths in registers 0
// and 2); its signals come from the configuration text of its core in the design.
//
// Both own a signal instrument, answered for ISignalInstrument, and show the digital I/O
// panel. Every register operation opens the chain's channel around it.
#pragma once

#include "benchware/DIOApplication/Korvo_Digital_IO_Application_Object.h"
#include "benchware/SignalPanel/DigitalIO_SignalInstrument.h"
#include "benchware/SignalPanel/Korvo_BaseDIO_Object.h"

namespace benchware {

// The six fixed banks in the driver table's order after the configurable bank.
struct TDigitalIOBankKind {
    const char* Name;
    uint32_t IdCode;
    int32_t ChannelCount;
    int32_t ChannelWidth;
};
std::span<const TDigitalIOBankKind> DigitalIOBankKinds();

class TKorvo_DigitalIO : public TRackInstrument {
    // Made before the signal instrument, which keeps a pointer to it.
    class TInternal;
    std::unique_ptr<TInternal> FInternal;

public:
    // The bank of that name (any letter case); another name makes a bank without channels
    // whose IDCODE is 0.
    explicit TKorvo_DigitalIO(const QString& AName);
    ~TKorvo_DigitalIO() override;

    uint32_t GetIdCode() override;
    QString GetDeviceName() override { return Name; }
    QString GetFamilyName() override { return QStringLiteral("IOB"); }
    QString GetFamilyDescription() override { return QStringLiteral("Digital IO-Modules"); }
    int32_t GetProcessorRegisterCount() override { return ChannelCount; }
    QString GetProcessorRegisterName(int32_t Index) override;
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;

    // ---- IKorvo_Digital_IO_Internal ----
    void EnsureSignals();
    // Input register (1): all channels read, channel 0 last; "0" without a channel. Output
    // register (3): what was last written, "0" digits before the first write.
    QString ReadRegisterText(int32_t Index);
    // Channel k takes the last ChannelWidth characters of what channels 0 .. k - 1 left.
    void WriteRegisterText(const QString& Text);

    TSignalInstrument SignalInstrument;
    QString Name;
    int32_t ChannelWidth = 0;
    int32_t ChannelCount = 0;
    bool SignalsBuilt = false;
    QString OutputText;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;
};

class TKorvo_DigitalIOConfigurable : public TKorvo_BaseDIO {
    // Made before the signal instrument, which keeps a pointer to it.
    class TInternal;
    std::unique_ptr<TInternal> FInternal;

public:
    TKorvo_DigitalIOConfigurable();
    ~TKorvo_DigitalIOConfigurable() override;

    uint32_t GetIdCode() override { return 0x1006A473; }
    QString GetDeviceName() override { return QStringLiteral("DIGITAL_IO"); }
    QString GetFamilyName() override { return QStringLiteral("DIGITAL_IO"); }
    QString GetFamilyDescription() override { return QStringLiteral("Digital IO Modules"); }
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;
    TInstrumentViewClass GetInstrumentViewClass() override;
    // "ShowViewer" and "CustomAction" (any letter case) are supported; other actions as
    // for every rack instrument.
    // Without a digital-I/O application on the port, "ShowViewer" and "CustomAction" (any
    // letter case); in one, what the instrument's viewer style offers: "Default" the viewer,
    // "Script Form" and "Script Procedure" the custom action, "None" neither. Other actions
    // as for every rack instrument.
    LongBool Supports(char* Action) override;
    // A script instrument of an application runs its start-up procedure.
    void CustomAction_Execute(int32_t Index) override;
    // A script instrument's action 0 is "Instrument...", enabled while the devices view is connected.
    void CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                               char* Caption, char* ImageFile) override;
    void ReleaseResources() override;
    bool InvalidateResources() override;
    // After LoadInstrument: in an application whose viewer style for the instrument is
    // "Script Form" or "Script Procedure".
    bool IsScriptInstrument();

    // Register 4: bits 16 to 23 the core's kind, bits 0 to 7 its index in the design.
    void ReadConfiguration() override;
    // Once per load cycle: the designator and the signals from the application on the
    // port (its instrument of this index), else from the core's configuration text; then
    // the register widths from the core.
    void LoadInstrument() override;
    // Replaces the signal lists that the text names ("Input0Name", "Output0Name" ...); a list
    // whose first name is missing keeps its signals. "Designator" sets the designator.
    void BuildSignals(const QString& ConfigurationText);

    TSignalInstrument SignalInstrument;
    QString Designator;
    uint8_t InstrumentIndex = 255;
    // The digital-I/O application on the same port; its driver lives as long as the port's
    // devices do (not counted).
    IKorvo_Digital_IO_Application* Application = nullptr;
    bool SignalsBuilt = false;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;
    // The devices view's workbench, through which the bank finds its core.
    InterfacePtr<IKorvoWorkbench> Workbench() override;
};

// The digital I/O group of the driver table: 0 the configurable bank, then the fixed
// banks "IOB_1x16", "IOB_2x16", "IOB_4x16", "IOB_1x8", "IOB_2x8", "IOB_4x8"; any other index
// makes the configurable bank.
HRESULT DigitalIODriverCount(int32_t* Count) noexcept;
HRESULT CreateDigitalIODriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
