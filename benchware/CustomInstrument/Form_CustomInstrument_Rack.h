// The two hosts of a custom instrument's designed panel, each embedding the frame and
// answering its callbacks: the rack form (with "Options", "Synchronize" and the script
// error label on the frame's background panel) and the free panel, a panel of the host in
// a window of its own, whose view tells the host its size limits.
#pragma once

#include "benchware/CustomInstrument/Frame_CustomInstrument.h"
#include "benchware/framework/Rt_RackInstrument.h"
#include "rtl/deviceforms/InstrumentPanelView.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"

class TInstrumentButton;
class TInstrumentLabel;

namespace benchware {

// The panel's title of a configuration: "RackTitle", else "Custom Intrument".
QString CustomInstrumentTitle(const QString& Configuration);
// A Boolean key of the configuration; Default without it or for a value that is no Boolean.
bool ConfigurationFlag(const QString& Configuration, const QString& Key, bool Default);

class TCustomInstrumentRackForm : public TRackInstrumentForm {
public:
    explicit TCustomInstrumentRackForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);

    void AttachDevice(IKorvoDevice* ADevice) override;
    void UpdateDisplay() override { CustomInstrumentFrame->UpdateCycle(false); }
    int32_t GetInstrumentHeight() override { return CustomInstrumentFrame->height(); }
    void SetMouseDownHandler(TPanelMouseDown Handler) override;
    TCustomInstrumentBackgroundPanel* GetBackgroundPanel() override;

    void Button_OptionsClick() { CustomInstrumentFrame->ShowOptionsDialog(); }
    void Button_SynchronizeClick() { CustomInstrumentFrame->UpdateCycle(false); }

    TCustomInstrumentFrame* CustomInstrumentFrame;
    ::TInstrumentLabel* Label_ScriptError;
    ::TInstrumentButton* Button_Options;
    ::TInstrumentButton* Button_Synchronize;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void PlaceButtons();
    // The frame spans the tile's width, however narrow the design (or none) is, so that no
    // part of the tile is left unpainted.
    void SpanTheTile();
};

class TCustomInstrumentRackView : public TDynamicallyUpdatedRackInstrumentView {
public:
    explicit TCustomInstrumentRackView(TInstrumentForm* AForm)
        : TDynamicallyUpdatedRackInstrumentView(AForm) {}
    void UpdateInstrumentSize() override;
};

class TCustomInstrumentPanelForm : public TServerPanelForm {
public:
    TCustomInstrumentPanelForm(const QString& APanelName, const InterfacePtr<IKorvoDevice>& ADevice);

    TCustomInstrumentFrame* CustomInstrumentFrame;
    QString PanelName;
    bool InRegisterAccess = false;
    InterfacePtr<IKorvoDevice> Device;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void DesignLoaded();
    InterfacePtr<IProcessorRegister> Register(int32_t Index);
};

class TCustomInstrumentPanelView : public TInstrumentPanelView {
public:
    TCustomInstrumentPanelView(const QString& APanelName, const InterfacePtr<IKorvoDevice>& ADevice);

    int32_t InputLength() const { return FForm ? FForm->CustomInstrumentFrame->InputLength : 0; }
    int32_t OutputLength() const { return FForm ? FForm->CustomInstrumentFrame->OutputLength : 0; }
    TCustomInstrumentPanelForm* PanelForm() const { return FForm; }
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;

private:
    class TOptions;
    TCustomInstrumentPanelForm* FForm;
    std::unique_ptr<TOptions> FOptions;
};

} // namespace benchware
