// The Wishbone probe's rack panel: the probed address with buttons that step it by a word
// or ask for it, and the data word read there, which a button writes. A click on either
// display edits it in place: Enter takes the typed number, Escape gives it up.
#pragma once

#include "benchware/MemoryInstrument/Form_MemoryInstrument.h"

class QLineEdit;

namespace benchware {

class TWishboneProbeInstrumentForm : public TMemoryRackForm {
public:
    // Reads the first address at once: a probe that does not answer fails the creation.
    TWishboneProbeInstrumentForm(IKorvoDevice* ADevice, TKorvo_MemoryInstrument& ADriver,
                                 QWidget* AParent = nullptr);

    void UpdateDisplay() override;
    void Button_AddressUpClick();
    void Button_AddressDownClick();
    void Button_AddressClick();
    void Button_DataClick();
    // Edits the display in place with its current text.
    void BeginTyping(bool IsData);
    // Takes the typed number: the address to probe, or the data word to write there;
    // false (and the editor kept open) for text that is no number.
    bool TakeTyped(bool IsData);

    uint32_t ProbeAddress = 0x01000000;
    uint32_t ProbeData = 0;
    TInstrumentLabel* Label_Address = nullptr;
    TInstrumentLabel* Label_Data = nullptr;
    TInstrumentButton* Button_AddressUp = nullptr;
    TInstrumentButton* Button_AddressDown = nullptr;
    TInstrumentButton* Button_Address = nullptr;
    TInstrumentButton* Button_Data = nullptr;
    QLineEdit* Edit_Address = nullptr;
    QLineEdit* Edit_Data = nullptr;

protected:
    void PollStep() override { UpdateDisplay(); }
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
};

} // namespace benchware
