// The "General" preference page: four workspace preferences, the host's start-up, home
// page, localization and reload preferences, and the host's system font.
#pragma once

#include <functional>

#include <QFont>

#include "platform/Color.h"
#include "platform/WinTypes.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class TXPButton;
class TXPCheckBox;
class TXPDirectoryEdit;
class TXPLabel;
class TXPRadioButton;

namespace atlasdesk {

// The system font as the host keeps it.
struct TSystemFont {
    bool UseSystemFont = false;
    QString Name = QStringLiteral("MS Sans Serif");
    int32_t Size = 8;
    TFontStyles Style;
    TColor Color = 0xFF000008; // clWindowText
    TFontCharset Charset = 1;  // the default character set
};

// Name, size, colour (without "cl"), the styles and a character set other than the
// default one: "Arial, 10pt, Red, Bold Italic".
QString SystemFontDescription(const TSystemFont& Font);
// A colour's name as forms store it ("clRed"), else its hexadecimal value ("$00102030").
QString ColorName(TColor Color);

class TSysPrefsForm_General : public TOptionsForm {
public:
    explicit TSysPrefsForm_General(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 1; } // cSystemPreferencesChanged

    // The reload mode in the four checks (0 never, 1 ask, 2 ask when modified, else
    // always) and back.
    void ShowReloadMode(int32_t Mode);
    int32_t ReloadModeFromControls() const;
    void ShowSystemFont(const TSystemFont& Font);
    TSystemFont SystemFontFromControls() const;

    // Asks for a font starting at the given one; false when cancelled. Tests answer it.
    std::function<bool(QFont& Font, TColor& Color)> ChooseFont;

    TXPCheckBox* Check_ReopenWorkspace;
    TXPCheckBox* Check_OpenTasks;
    TXPCheckBox* Check_ShowStartup;
    TXPDirectoryEdit* Edit_DefaultDocumentPath;
    TXPDirectoryEdit* Edit_DefaultLibraryPath;
    TXPCheckBox* Check_UseSystemFont;
    TXPLabel* SysFontLabel;
    TXPButton* Button_ChangeSystemFont;
    TXPCheckBox* cbUseSystemLocaleLanguage;
    TXPRadioButton* rbLocalizedDialogs;
    TXPRadioButton* rbLocalizedHints;
    TXPCheckBox* cbLocalizedMenus;
    TXPCheckBox* Check_MonitorClipboardForJKWOnly;
    TXPRadioButton* Check_Never;
    TXPRadioButton* Check_AskFirst;
    TXPRadioButton* Check_Always;
    TXPCheckBox* Check_IfModified;

private:
    void LocalizationClick();
    void UpdateLocalizationControls();
    void UpdateReloadControls();
    void UpdateFontControls();
    void Button_ChangeSystemFontClick();

    bool FRestartWarningArmed = false;
    TColor FFontColor = 0xFF000008;
    TFontCharset FFontCharset = 1;
};

} // namespace atlasdesk
