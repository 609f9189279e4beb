// "Symbol Options": the settings the symbol generator draws a symbol with, kept per user
// in the section "Symbol Generator Options" of the application's settings key.
#pragma once

#include <cstdint>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;

namespace atlasdesk {

struct TSymbolOptions;
class TSymbolGeneratorPage;

class TSymbolGeneratorForm : public TServerDialog {
public:
    explicit TSymbolGeneratorForm(QWidget* Owner = nullptr);
    // Not owned.
    TSymbolOptions* Options = nullptr;

    // The stored settings (their defaults for the current document's unit system) into
    // Options, which the page then shows.
    void ReadSettings();
    void WriteSettings();
    void LoadOptions();
    void ApplyOptions();

    TSymbolGeneratorPage* Page; // owned through the top panel
    QWidget* TopPanel;
    QWidget* BottomPanel;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
};

// Shows the form for the options: true when confirmed (the options then hold the page's
// values, and they are stored). Either way the options hold the stored settings loaded
// when the form opened.
bool ShowSymbolOptions(TSymbolOptions& Options);

} // namespace atlasdesk
