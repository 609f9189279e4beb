// Which objects and parameters the parameter table editor shows: the options, kept in the
// plug-in's registry settings (section "Parameter Editor Options", one key per field), and
// the dialog that edits them before each run of the editor.
#pragma once

#include <cstdint>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;

namespace atlasdesk {

struct TParameterEditorOptions {
    // 0 all objects, 1 objects with parameters that count, 2 ... whose value is not blank.
    int32_t CriteriaForInclude = 0;
    bool OwnedByProject = false;
    bool OwnedByParts = true;
    bool OwnedBySheetSymbols = false;
    bool OwnedByDocuments = true;
    bool OwnedByPins = false;
    bool OwnedByPorts = false;
    bool OwnedByNets = true;
    bool OwnedByImplementations = true;
    bool ExcludeSystemParameters = true;
    bool IncludeSelectedOnly = false;

    static constexpr const char* cSection = "Parameter Editor Options";
    // Defaults for keys that are missing.
    void LoadFromStorage();
    // Erases the section and writes every key.
    void SaveToStorage() const;
};

// The plug-in's one options object: defaults, then the stored values, on first use.
TParameterEditorOptions& ParameterEditorOptions();

class TParameterEditorOptionsForm : public TServerDialog {
public:
    explicit TParameterEditorOptionsForm(QWidget* Owner = nullptr);
    void OptionsToControls(const TParameterEditorOptions& Options);
    void ControlsToOptions(TParameterEditorOptions& Options) const;

private:
    QComboBox* FCriteria;
    QCheckBox* FParts;
    QCheckBox* FSheetSymbols;
    QCheckBox* FDocuments;
    QCheckBox* FPins;
    QCheckBox* FPorts;
    QCheckBox* FNets;
    QCheckBox* FModels;
    QCheckBox* FExcludeSystem;
    QCheckBox* FSelectedOnly;
};

// Reloads the options, shows the dialog; on OK stores what it shows. True on OK.
bool EditParameterEditorOptions();

} // namespace atlasdesk
