// The driver of a user-designed custom instrument: a soft device whose front panel travels
// with the design as an instrument file in the core's store. Its options come from the
// ExtConfiguration register (bits 0-7 the ID, 29 disabled in the host, 30 a free panel
// instead of the rack panel, 31 shown at start) when bits 16-23 of the Configuration
// register are not zero, and then from the file's "config" ("ID", "AutoShow",
// "CustomPanelViewer", "DisabledInRackmere").
#pragma once

#include <memory>

#include "benchware/SignalPanel/Korvo_BaseDIO_Object.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"

namespace benchware {

class TCustomInstrumentPanelView;

class TKorvo_CustomInstrument : public TKorvo_BaseDIO {
    class TInfo;
    std::unique_ptr<TInfo> FInfo;

public:
    TKorvo_CustomInstrument();
    ~TKorvo_CustomInstrument() override;

    uint32_t GetIdCode() override { return 0x1006D473; }
    QString GetDeviceName() override { return QStringLiteral("CUSTOM_INSTRUMENT"); }
    QString GetFamilyName() override { return QStringLiteral("CustomInstrument"); }
    QString GetFamilyDescription() override { return QStringLiteral("Custom Instrument Modules"); }
    TInstrumentViewClass GetInstrumentViewClass() override;
    std::unique_ptr<TInstrumentForm> CreateInstrumentForm() override;
    std::unique_ptr<TBaseDIOFileReader> CreateFileReader() override;
    LongBool Supports(char* Action) override;
    void CustomAction_Execute(int32_t Index) override;
    void CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                               char* Caption, char* ImageFile) override;
    void ReleaseResources() override;

    void ReadConfiguration() override;
    void ReadExtConfiguration() override;
    void LoadFromFolder(const QString& Folder) override;
    void LoadInstrument() override;
    // The keys of a "config" text that are present and well formed.
    void ApplyConfig(const QString& Text);
    void EnsureOptions();

    TCustomInstrumentPanelView* PanelView = nullptr;
    uint16_t InstrumentID = 0;
    bool AutoShow = true;
    bool CustomPanelViewer = false;
    bool DisabledInRackmere = false;
    QString PanelId;

    QString PanelName() const { return QStringLiteral("CustomInstrument") + PanelId; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;

private:
    void CreatePanel();
    void FreePanel();
    void ShowPanel(bool Show);
    void ViewerAction(const char* Action);

    InterfacePtr<IServerView> FPanelViewRef;
};

HRESULT CustomInstrumentDriverCount(int32_t* Count) noexcept;
HRESULT CreateCustomInstrumentDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
