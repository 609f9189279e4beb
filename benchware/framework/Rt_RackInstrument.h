// Instruments of the Instrument Rack: the base driver of instruments and boards, the
// rack's views of their panels, and the base of every rack panel form.
//
// Rack instruments reach their core's registers with the instrument instructions 11
// (select) and 10 (access). Their panels are 724 pixels wide; the height is the panel's.
#pragma once

#include <functional>
#include <span>

#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class TCustomInstrumentBackgroundPanel;

namespace benchware {

inline constexpr int32_t cRackInstrumentWidth = 724;

class TRackInstrument : public TKorvoDriver {
public:
    TInstrumentViewClass GetInstrumentViewClass() override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override { return nullptr; }
    int32_t GetRegisterSelectInstruction() override { return 11; }
    int32_t GetRegisterAccessInstruction() override { return 10; }
    uint32_t GetBitmapHandle() override { return GetDeviceImageHandle(); }
    QString GetVendorName() override { return QStringLiteral("Varnox"); }
    // Processor actions are refused; a class keyword gets the base's class answer.
    LongBool Supports(char* Action) override;
};

// One register of an instrument's register table.
struct TInstrumentRegister {
    const char* Name;
    uint32_t Width;
};
// The name and width of the register Index of a table; empty and 0 outside it.
QString InstrumentRegisterName(std::span<const TInstrumentRegister> Table, int32_t Index);
uint32_t InstrumentRegisterWidth(std::span<const TInstrumentRegister> Table, int32_t Index);

class TRackInstrumentView : public TInstrumentView {
public:
    explicit TRackInstrumentView(TInstrumentForm* AForm)
        : TInstrumentView(AForm) {}

    void SetParentWindow(const InterfacePtr<IExternalFormHolder>& Holder) override;
    void UpdateDisplay() override;
    void GetInstrumentBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth, int32_t& AHeight) override;
    bool LiveUpdateNet(const InterfacePtr<INet>& ANet, bool AUpdateEnabled) override;
};

// Resizes itself when its own project has been compiled, and tells the rack.
class TDynamicallyUpdatedRackInstrumentView : public TRackInstrumentView {
public:
    explicit TDynamicallyUpdatedRackInstrumentView(TInstrumentForm* AForm)
        : TRackInstrumentView(AForm) {}

    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    virtual void UpdateInstrumentSize();
};

// A mouse press on a panel's background: the button and the position in the panel.
using TPanelMouseDown = std::function<void(Qt::MouseButton Button, int32_t X, int32_t Y)>;
// Calls Handler for every mouse press on Panel itself (not on the controls it holds); a
// later call replaces the handler, an empty one removes it.
void SetPanelMouseDown(QWidget* Panel, TPanelMouseDown Handler);

class TRackInstrumentForm : public TInstrumentForm {
public:
    explicit TRackInstrumentForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);

    virtual uint32_t GetProcessorRegisterValue(int32_t Index);
    virtual void SetProcessorRegisterValue(int32_t Index, uint32_t Value);
    virtual void UpdateDisplay() {}
    virtual int32_t GetInstrumentHeight() = 0;
    // Forms hand Handler to their main background panel; each form calls it with
    // FormMouseDown once its panel exists (a base constructor cannot reach the override).
    virtual void SetMouseDownHandler(TPanelMouseDown Handler) = 0;
    virtual bool LiveUpdateNet(const InterfacePtr<INet>& ANet, bool AUpdateEnabled);
    virtual void SetExternalFormHolder(const InterfacePtr<IExternalFormHolder>& AHolder) {
        FHolder = AHolder;
    }
    virtual TCustomInstrumentBackgroundPanel* GetBackgroundPanel();

    bool HasDevice() const { return FKorvoDevice != nullptr; }
    void UpdateBackgroundPanel();
    QString GetProcessorRegisterWideValue(int32_t Index);
    void SetProcessorRegisterWideValue(int32_t Index, const QString& Text);
    // Sends the host window a button-down message for the left and right buttons.
    void FormMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y);
    InterfacePtr<IKorvoCore> GetKorvoCore();
    bool RegisterAccessBusy() const { return FRegisterAccessBusy; }
    // The instrument's place: its cable's port and its position on the chain, which stay the
    // same while the device objects come and go with the live state; empty without a device.
    QString PlaceKey() const;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    // Runs Body with the busy flag set, clearing it also when Body fails.
    template <class F> auto Guarded(F&& Body) -> decltype(Body());

    bool FRegisterAccessBusy = false;
    InterfacePtr<IExternalFormHolder> FHolder;
};

// Shows a register in a control with a "text" property (label, edit): "0x" and at least as many hex digits as
// the width needs (2 up to 8 bits, then one more per 4 bits), the decimal value and the
// binary display, joined by " - ". A register with Width 0 is read from its core first.
// A nil register clears the control.
void ShowRegisterValue(const InterfacePtr<IProcessorRegister>& Register, QWidget* Control, bool ShowHex,
                       bool ShowDecimal, bool ShowBinary, uint32_t Value, int32_t Width);
// The text of the same, for controls of other kinds.
QString RegisterValueText(bool ShowHex, bool ShowDecimal, bool ShowBinary, uint32_t Value, int32_t Width);

} // namespace benchware
