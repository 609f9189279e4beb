// The crosspoint switch's panel: the inputs on the left, the outputs on the right and the
// connections drawn between them. The user adds a connection by clicking an output and
// then an input, removes one by clicking a connected output (Esc cancels either), and
// applies the connections by writing every select code to the switch in one register.
// The panel shows whether the switch holds what the panel shows.
//
// Picking runs a nested event loop guarded by Mode: while it is not 0 the buttons are
// disabled and further picks are refused.
#pragma once

#include <memory>
#include <vector>

#include <QImage>

#include "benchware/CrosspointSwitch/RT_CrosspointSwitch_Signals.h"
#include "benchware/framework/Rt_RackInstrument.h"

class QLabel;
class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentCaption;
class TInstrumentCheckBox;
class TInstrumentLabel;

namespace benchware {

class TCrosspointRow;

// What a pick is doing.
enum TCrosspointMode : uint8_t {
    cModeIdle = 0,
    cModeCancelled = 1,
    cModeAddChooseInput = 2,
    cModeAddInputChosen = 3,
    cModeAddChooseOutput = 4,
    cModeAddOutputChosen = 5,
    cModeRemoveChooseOutput = 6,
    cModeRemoveOutputChosen = 7,
};

class TCrosspointSwitchForm : public TRackInstrumentForm {
public:
    explicit TCrosspointSwitchForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);
    ~TCrosspointSwitchForm() override;

    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;
    void AttachDevice(IKorvoDevice* ADevice) override;
    void UpdateDisplay() override { UpdateSyncState(); }

    // Re-reads the design's configuration; a changed one rebuilds the model and the rows.
    void RefreshConfiguration();
    // Takes the configuration text from the instrument's schematic component, decoded;
    // true when it differs from the last one. A core, sheet, component or parameter that
    // cannot be had changes nothing.
    bool ReadConfiguration();
    // The panel's select codes as the register takes them.
    QString SelectCodes() const;
    void UpdateSyncState();
    void Button_AddConnClick();
    void Button_RemoveConnClick();
    void Button_ApplyClick();
    void RepaintConnections();

    // Row handlers.
    void InputRowClick(TCompoundSignal* Signal);
    void InputRowHover(TCompoundSignal* Signal, bool Inside);
    void OutputRowClick(TCompoundSignal* Signal);
    void OutputRowHover(TCompoundSignal* Signal, bool Inside);

    std::unique_ptr<TSignalCrosspoint> Crosspoint;
    QString ConfigurationText;
    int BaseHeight = 120;
    int MuxesLength = 0;
    QImage ConnectionsBitmap;
    uint8_t Mode = cModeIdle;
    QLabel* ConnectionHint = nullptr;
    TCompoundSignal* PendingInput = nullptr;
    TCompoundSignal* PendingOutput = nullptr;

    TInstrumentBackgroundPanel* Panel_Main;
    TInstrumentCaption* Header1;
    TInstrumentCaption* Header2;
    QWidget* PBox_Connections;
    TInstrumentCheckBox* Check_Synchronized;
    TInstrumentLabel* Label_Synchronized;
    TInstrumentButton* Button_AddConn;
    TInstrumentButton* Button_RemoveConn;
    TInstrumentButton* Button_Apply;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    // Runs a pick: Start until Done, Esc (cancelled) or the application losing focus.
    // False when the form went away during the pick; Done tells whether it was made.
    bool WaitForClick(uint8_t Start, uint8_t Done, const QString& Prompt, bool& Made);
    void ShowPrompt(const QString& Prompt);
    void EnableButtons(bool Enabled);
    void UpdateButtons();
    void BuildRows();
    void RemoveRows();
    void DrawConnection(QPainter& Painter, int InputRow, int OutputRow, const QColor& Color) const;
    void DrawUnconnected(QPainter& Painter, int Row, bool InputSide) const;

    std::vector<TCrosspointRow*> FRows;
};

} // namespace benchware
