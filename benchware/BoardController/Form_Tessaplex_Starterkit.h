// The Instrument Rack panel of the 3000 boards: the FPGA clock, the flashes the board's
// mode offers (plain, update or manufacture), the fitted peripheral board and, in the
// manufacture mode, the results of the board's 32 self tests.
#pragma once

#include "benchware/BoardController/Form_TessaplexBoard.h"

class TInstrumentCheckBox;
class TInstrumentListBox;

namespace benchware {

// The name of a serial flash by its highest address; "Unknown" for any other size.
QString FlashTypeTextOfSize(int64_t HighestAddress);
// The name of self test I (0-31).
QString SelfTestName(int32_t Index);

class TTessaplexFormStarterkit : public TTessaplexBoardForm {
public:
    TTessaplexFormStarterkit(IKorvoDevice* ADevice, int32_t Mode, TTessacommController& Controller,
                             QWidget* AParent = nullptr);

    int32_t Mode() const { return FMode; }
    void ConfigureForMode();
    QString FlashTypeText(uint8_t Address);
    void ShowTestResults();
    void UpdatePlugIns();
    void FormShow() override;
    // Passed tests, as the list marks them.
    bool TestPassed(int32_t Index) const;

    TInstrumentButton* Button_Flash_U6;
    TInstrumentButton* Button_Flash_U7;
    TInstrumentLabel* Label_Flash1;
    TInstrumentLabel* Label_Flash2;
    TInstrumentPanel* Panel_Flash1;
    TInstrumentPanel* Panel_Flash2;
    TInstrumentButton* Button_Settings;
    TInstrumentCheckBox* Check_PBA;
    TInstrumentLabel* Label_PBA;
    TInstrumentListBox* ListBox_TestResults;

protected:
    bool ReadsBackClock() override;

private:
    void OpenFlash(TInstrumentButton* Button);
    int32_t FMode;
    uint32_t FTestBits = 0;
};

} // namespace benchware
