/*
 * Lays out the panel in its constructor: a row with label and button for each of two flashes on
 * the left, and the base class's clock section on the right. A flash button passes its SPI address
 * to the FlashMemory entry of BoardPanelDialogs.
 */
#include "benchware/BoardController/Form_Tessaplex.h"

#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

namespace benchware {

TTessaplexForm::TTessaplexForm(IKorvoDevice* ADevice, TTessacommController& Controller, QWidget* AParent)
    : TTessaplexBoardForm(ADevice, Controller, QStringLiteral("Tessaplex - TP1 Controller"), 177, AParent) {
    setObjectName(QStringLiteral("TessaplexForm"));
    MakeCaption("Caption_Control", QStringLiteral("CONTROL"), QRect(8, 26, 232, 16));
    // Tested once while building: without a FlashMemory entry both buttons are disabled, so no
    // click can call an empty one.
    const bool flashDialog = bool(BoardPanelDialogs().FlashMemory);
    struct TFlash {
        const char* Panel;
        const char* Label;
        const char* LabelText;
        const char* Button;
        const char* Caption;
        uint8_t Address;
    };
    const TFlash flashes[2] = {
        {"Panel_Flash1", "Label_Flash1", "U6  M25P80  8M-Bit", "Button_Flash_U6", "FPGA Boot", 1},
        {"Panel_Flash2", "Label_Flash2", "U7  M25P80  8M-Bit", "Button_Flash_U7", "Embedded", 2}};
    for (int i = 0; i < 2; ++i) {
        const TFlash& f = flashes[i];
        // Rows are 22 apart: 46 and 68.
        const int32_t top = 46 + i * 22;
        auto* panel = new TInstrumentPanel(Panel_Main);
        panel->setObjectName(QString::fromLatin1(f.Panel));
        panel->setGeometry(8, top, 146, 20);
        PlaceInstrumentLabel(panel, f.Label, QString::fromLatin1(f.LabelText), QRect(4, 3, 140, 14));
        auto* button = PlaceInstrumentButton(Panel_Main, f.Button, QString::fromLatin1(f.Caption),
                                             QRect(158, top, 82, 20));
        // The address is copied into the handler, because f refers to a local array that is gone
        // when the constructor returns.
        connect(button, &QToolButton::clicked, this,
                [this, a = f.Address] { BoardPanelDialogs().FlashMemory(this->Controller(), a); });
        EnableFor(button, flashDialog);
    }
    BuildClockSection(250, 26);
}

} // namespace benchware
