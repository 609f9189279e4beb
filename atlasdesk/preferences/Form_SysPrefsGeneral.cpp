/*
 * Carries settings between the page's controls and two stores: the workspace preferences object,
 * and the host, reached through ClientAPI calls and the client's QuerySystemFont.
 * DoSetStateControls fills the controls, the click handlers in between touch only the page, and
 * GetStateControls writes everything back. SetDefaultState merely refills the controls, so
 * defaults are not stored until GetStateControls runs. The sample label doubles as storage for the
 * system font's name, size and styles, while colour and character set sit in two fields because
 * the label cannot give them back. A one-shot flag limits the restart warning for localization
 * changes.
 */
#include "atlasdesk/preferences/Form_SysPrefsGeneral.h"

#include <QFontDialog>

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/util/RT_Colors.h"

namespace atlasdesk {

using namespace prefs;

namespace {

struct TNamedColor {
    TColor Color;
    const char* Name;
};
// Values are in TColor byte order, 0x00BBGGRR, so red is the low byte: 0x0000FF is clRed and
// 0xFF0000 is clBlue. Entries with 0xFF in the top byte are system colours, whose low byte is an
// index and not a shade. The lookup compares whole values, so clWindow and clWhite keep separate
// names even where both are drawn white.
constexpr TNamedColor cColorNames[] = {{0x000000, "clBlack"},       {0x000080, "clMaroon"},
                                       {0x008000, "clGreen"},       {0x008080, "clOlive"},
                                       {0x800000, "clNavy"},        {0x800080, "clPurple"},
                                       {0x808000, "clTeal"},        {0x808080, "clGray"},
                                       {0xC0C0C0, "clSilver"},      {0x0000FF, "clRed"},
                                       {0x00FF00, "clLime"},        {0x00FFFF, "clYellow"},
                                       {0xFF0000, "clBlue"},        {0xFF00FF, "clFuchsia"},
                                       {0xFFFF00, "clAqua"},        {0xFFFFFF, "clWhite"},
                                       {0xFF000005, "clWindow"},    {0xFF000008, "clWindowText"},
                                       {0xFF00000F, "clBtnFace"},   {0xFF000012, "clBtnText"},
                                       {0xFF00000D, "clHighlight"}, {0xFF00000E, "clHighlightText"},
                                       {0xFF000011, "clGrayText"}};

struct TNamedCharset {
    TFontCharset Charset;
    const char* Name;
};
constexpr TNamedCharset cCharsetNames[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"}};

// A character set outside the table is no error: 204 gives "RUSSIAN_CHARSET", while 200 comes back
// as its decimal number, "200".
QString CharsetName(TFontCharset Charset) {
    for (const TNamedCharset& entry : cCharsetNames)
        if (entry.Charset == Charset) return QString::fromLatin1(entry.Name);
    return QString::number(Charset);
}

// Builds the font in which the sample label is drawn. Colour and character set do not go into it,
// so ShowSystemFont has to keep those two itself.
QFont FontOf(const TSystemFont& Font) {
    QFont font(Font.Name);
    // Qt rejects a point size of zero or less, so such a size is drawn as 8 points.
    // SystemFontFromControls then reads 8 back from the label, and 8 is what gets stored.
    font.setPointSize(Font.Size > 0 ? Font.Size : 8);
    font.setBold(Font.Style.Contains(fsBold));
    font.setItalic(Font.Style.Contains(fsItalic));
    font.setUnderline(Font.Style.Contains(fsUnderline));
    font.setStrikeOut(Font.Style.Contains(fsStrikeOut));
    return font;
}

} // namespace

QString ColorName(TColor Color) {
    for (const TNamedColor& entry : cColorNames)
        if (entry.Color == Color) return QString::fromLatin1(entry.Name);
    // Padding to eight digits keeps the top byte visible: 0xAB gives "$000000AB".
    return QStringLiteral("$%1").arg(Color, 8, 16, QLatin1Char('0')).toUpper();
}

QString SystemFontDescription(const TSystemFont& Font) {
    QString colour = ColorName(Font.Color);
    // A hexadecimal value starts with "$" and keeps all of its text; only a named colour loses the
    // prefix, as when "clWindowText" becomes "WindowText".
    if (colour.startsWith(QLatin1String("cl"))) colour = colour.mid(2);
    QString text = QStringLiteral("%1, %2pt, %3").arg(Font.Name).arg(Font.Size).arg(colour);
    // One comma opens the style list and each style brings its own leading space, so bold with
    // italic adds ", Bold Italic" and a plain font adds nothing.
    if (!Font.Style.IsEmpty()) {
        text += u',';
        if (Font.Style.Contains(fsBold)) text += QLatin1String(" Bold");
        if (Font.Style.Contains(fsItalic)) text += QLatin1String(" Italic");
        if (Font.Style.Contains(fsUnderline)) text += QLatin1String(" Underline");
        if (Font.Style.Contains(fsStrikeOut)) text += QLatin1String(" StrikeOut");
    }
    if (Font.Charset != 1) text += QLatin1String(", ") + CharsetName(Font.Charset);
    return text;
}

// Builds and wires the controls but reads no settings, so the page's values mean nothing until
// DoSetStateControls or SetDefaultState has run.
TSysPrefsForm_General::TSysPrefsForm_General(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_General"));
    setWindowTitle(QStringLiteral("General"));
    resize(500, 520);

    TXPGroupBox* startup = Group(this, QStringLiteral("Startup"), 8, 8, 484, 76);
    Check_ReopenWorkspace =
        Check(startup, "Check_ReopenWorkspace", QStringLiteral("Reopen Last Workspace"), 12, 18);
    Check_OpenTasks =
        Check(startup, "Check_OpenTasks", QStringLiteral("Open Home Page if no documents open"), 12, 36);
    Check_ShowStartup = Check(startup, "Check_ShowStartup", QStringLiteral("Show startup screen"), 12, 54);

    TXPGroupBox* paths = Group(this, QStringLiteral("Default Locations"), 8, 90, 484, 70);
    Label(paths, QStringLiteral("Document Path"), 12, 20, 90);
    Edit_DefaultDocumentPath = FolderEdit(paths, "Edit_DefaultDocumentPath",
                                          QStringLiteral("Choose Default Document Folder"), 112, 16, 360);
    Label(paths, QStringLiteral("Library Path"), 12, 44, 90);
    Edit_DefaultLibraryPath = FolderEdit(paths, "Edit_DefaultLibraryPath",
                                         QStringLiteral("Choose Default Document Folder"), 112, 40, 360);

    TXPGroupBox* font = Group(this, QStringLiteral("System Font"), 8, 166, 484, 48);
    Check_UseSystemFont = Check(font, "Check_UseSystemFont", QStringLiteral("System Font"), 12, 20, 100);
    SysFontLabel = Label(font, QString(), 116, 20, 270, "SysFontLabel");
    Button_ChangeSystemFont = Button(font, "Button_ChangeSystemFont", QStringLiteral("Change..."), 396, 16);

    TXPGroupBox* general = Group(this, QStringLiteral("General"), 8, 220, 484, 40);
    Check_MonitorClipboardForJKWOnly =
        Check(general, "Check_MonitorClipboardForJKWOnly",
              QStringLiteral("Monitor clipboard content within this application only"), 12, 18, 400);

    TXPGroupBox* localization = Group(this, QStringLiteral("Localization"), 8, 266, 484, 96);
    // Caption and setting cross over here: this box, captioned as localized resources, holds the
    // host's UseSystemLocaleLanguage, whereas UseLocalizedResources belongs to cbLocalizedMenus
    // below.
    cbUseSystemLocaleLanguage =
        Check(localization, "cbUseSystemLocaleLanguage", QStringLiteral("&Use localized resources"), 12, 18);
    rbLocalizedDialogs =
        Radio(localization, "rbLocalizedDialogs", QStringLiteral("Display localized dialogs"), 30, 38);
    rbLocalizedHints =
        Radio(localization, "rbLocalizedHints", QStringLiteral("Display localized hints only"), 30, 56);
    cbLocalizedMenus = Check(localization, "cbLocalizedMenus", QStringLiteral("Localized menus"), 30, 74);

    TXPGroupBox* reload =
        Group(this, QStringLiteral("Reload Documents Modified Outside of Varnox Designer"), 8, 368, 484, 96);
    Check_Never = Radio(reload, "Check_Never", QStringLiteral("Never"), 12, 18);
    Check_AskFirst = Radio(reload, "Check_AskFirst", QStringLiteral("Ask User"), 12, 36);
    Check_IfModified =
        Check(reload, "Check_IfModified", QStringLiteral("Only If Document Is Modified"), 30, 54);
    Check_Always = Radio(reload, "Check_Always", QStringLiteral("Always"), 12, 72);

    for (TXPCheckBox* check : {cbUseSystemLocaleLanguage, cbLocalizedMenus})
        check->OnClick = [this] { LocalizationClick(); };
    for (TXPRadioButton* radio : {rbLocalizedDialogs, rbLocalizedHints})
        radio->OnClick = [this] { LocalizationClick(); };
    // Check_IfModified gets no handler because no other control depends on it; its tick is only
    // looked at by ReloadModeFromControls.
    for (TXPRadioButton* radio : {Check_Never, Check_AskFirst, Check_Always})
        radio->OnClick = [this] { UpdateReloadControls(); };
    Check_UseSystemFont->OnClick = [this] { UpdateFontControls(); };
    connect(Button_ChangeSystemFont, &QPushButton::clicked, this, [this] { Button_ChangeSystemFontClick(); });
    // This default chooser leaves the colour argument alone, as Qt's font dialog returns only a
    // font, so the caller's colour passes through unchanged. In test mode it answers as if
    // cancelled, so no modal dialog waits for a user.
    ChooseFont = [this](QFont& Font, TColor&) {
        if (InTestMode()) return false;
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, Font, this, QString());
        if (ok) Font = chosen;
        return ok;
    };
}

// The first box is the master switch for the three controls under it. Greyed controls keep their
// state, and GetStateControls stores that state all the same.
void TSysPrefsForm_General::UpdateLocalizationControls() {
    const bool on = cbUseSystemLocaleLanguage->Checked();
    rbLocalizedDialogs->setEnabled(on);
    rbLocalizedHints->setEnabled(on);
    cbLocalizedMenus->setEnabled(on);
}

void TSysPrefsForm_General::LocalizationClick() {
    // Comes before the early return because the enabled states must follow the check box even when
    // no warning is due.
    UpdateLocalizationControls();
    if (Updating() || !FRestartWarningArmed) return;
    // Once per show: the user has been told.
    FRestartWarningArmed = false;
    ShowWarning(QStringLiteral("You will have to restart an application for the new settings to work."));
}

void TSysPrefsForm_General::UpdateReloadControls() {
    Check_IfModified->setEnabled(Check_AskFirst->Checked());
}

void TSysPrefsForm_General::UpdateFontControls() {
    SysFontLabel->setEnabled(Check_UseSystemFont->Checked());
    Button_ChangeSystemFont->setEnabled(Check_UseSystemFont->Checked());
}

// A value outside 0 to 2, negative ones included, is shown as Always, and ReloadModeFromControls
// gives it back as 3. Never and Always leave the tick in Check_IfModified as it was; it is greyed
// then and does not count.
void TSysPrefsForm_General::ShowReloadMode(int32_t Mode) {
    switch (Mode) {
    case 0:
        Check_Never->SetChecked(true);
        break;
    case 1:
    case 2:
        Check_AskFirst->SetChecked(true);
        Check_IfModified->SetChecked(Mode == 2);
        break;
    default:
        Check_Always->SetChecked(true);
        break;
    }
    UpdateReloadControls();
}

// The tick in Check_IfModified matters only under Ask User, where it makes the difference between
// 2 and 1; a leftover tick under Never still gives 0. With none of the radio buttons checked the
// answer is 3.
int32_t TSysPrefsForm_General::ReloadModeFromControls() const {
    if (Check_Never->Checked()) return 0;
    if (!Check_AskFirst->Checked()) return 3;
    return Check_IfModified->Checked() ? 2 : 1;
}

void TSysPrefsForm_General::ShowSystemFont(const TSystemFont& Font) {
    Check_UseSystemFont->SetChecked(Font.UseSystemFont);
    // The raw colour is kept because the label's palette receives a resolved RGB value, from which
    // a system colour such as 0xFF000008 could not be recovered.
    FFontColor = Font.Color;
    FFontCharset = Font.Charset;
    SysFontLabel->setFont(FontOf(Font));
    QPalette palette = SysFontLabel->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(ColorToRGB(Font.Color)));
    SysFontLabel->setPalette(palette);
    SysFontLabel->SetCaption(SystemFontDescription(Font));
    UpdateFontControls();
}

// The reverse of ShowSystemFont, which must have run first: before that, name, size and styles
// would be those the label was created with.
TSystemFont TSysPrefsForm_General::SystemFontFromControls() const {
    TSystemFont font;
    const QFont& shown = SysFontLabel->font();
    font.UseSystemFont = Check_UseSystemFont->Checked();
    font.Name = shown.family();
    font.Size = shown.pointSize();
    if (shown.bold()) font.Style.Include(fsBold);
    if (shown.italic()) font.Style.Include(fsItalic);
    if (shown.underline()) font.Style.Include(fsUnderline);
    if (shown.strikeOut()) font.Style.Include(fsStrikeOut);
    font.Color = FFontColor;
    font.Charset = FFontCharset;
    return font;
}

void TSysPrefsForm_General::Button_ChangeSystemFontClick() {
    QFont font = SysFontLabel->font();
    TColor color = FFontColor;
    // A cancelled or absent chooser leaves the page as it was, without marking it modified.
    if (!ChooseFont || !ChooseFont(font, color)) return;
    // Starting from the font on show carries over UseSystemFont and the character set, neither of
    // which the chooser supplies.
    TSystemFont chosen = SystemFontFromControls();
    chosen.Name = font.family();
    chosen.Size = font.pointSize();
    // Emptied first because Include only adds: a former bold would otherwise survive the choice of
    // a regular font.
    chosen.Style = TFontStyles();
    if (font.bold()) chosen.Style.Include(fsBold);
    if (font.italic()) chosen.Style.Include(fsItalic);
    if (font.underline()) chosen.Style.Include(fsUnderline);
    if (font.strikeOut()) chosen.Style.Include(fsStrikeOut);
    chosen.Color = color;
    ShowSystemFont(chosen);
    SetModified(true);
}

void TSysPrefsForm_General::DoSetStateControls() {
    const TWorkspacePreferences& preferences = WorkspacePreferences();
    Check_ReopenWorkspace->SetChecked(preferences.FReopenWorkspace);
    Edit_DefaultDocumentPath->SetText(preferences.FDefaultOpenPath);
    Edit_DefaultLibraryPath->SetText(preferences.FDefaultLibraryPath);
    Check_MonitorClipboardForJKWOnly->SetChecked(preferences.FMonitorClipboardForJKWOnly);
    Check_OpenTasks->SetChecked(ClientAPI_GetPrefOpenTasksIfNothingOpen());
    // The host keeps the opposite, whether the screen is suppressed, so the value is inverted here
    // and again in GetStateControls.
    Check_ShowStartup->SetChecked(!ClientAPI_GetPrefSuppressStartupScreen());
    cbUseSystemLocaleLanguage->SetChecked(ClientAPI_GetUseSystemLocaleLanguage());
    (ClientAPI_GetUseLocalizedDialogs() ? rbLocalizedDialogs : rbLocalizedHints)->SetChecked(true);
    cbLocalizedMenus->SetChecked(ClientAPI_GetUseLocalizedResources());
    ShowReloadMode(int32_t(ClientAPI_GetReloadDocumentsModifiedOutside()));
    // Starts out with the struct's defaults, so without a client the page shows MS Sans Serif at 8
    // points with the system font switched off.
    TSystemFont font;
    if (const InterfacePtr<IClient> client = Client())
        client->QuerySystemFont(eGetFont, font.UseSystemFont, font.Name, font.Size, font.Style, font.Color,
                                font.Charset);
    ShowSystemFont(font);
    UpdateLocalizationControls();
    // Armed once the controls hold the stored values. During the first fill no warning can appear
    // earlier, since the flag starts out false.
    FRestartWarningArmed = true;
}

void TSysPrefsForm_General::GetStateControls() {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    preferences.FReopenWorkspace = Check_ReopenWorkspace->Checked();
    preferences.FDefaultOpenPath = Edit_DefaultDocumentPath->text();
    preferences.FDefaultLibraryPath = Edit_DefaultLibraryPath->text();
    preferences.FMonitorClipboardForJKWOnly = Check_MonitorClipboardForJKWOnly->Checked();
    ClientAPI_SetPrefSuppressStartupScreen(!Check_ShowStartup->Checked());
    ClientAPI_SetPrefOpenTasksIfNothingOpen(Check_OpenTasks->Checked());
    ClientAPI_SetUseSystemLocaleLanguage(cbUseSystemLocaleLanguage->Checked());
    ClientAPI_SetUseLocalizedDialogs(rbLocalizedDialogs->Checked());
    ClientAPI_SetUseLocalizedResources(cbLocalizedMenus->Checked());
    ClientAPI_SetReloadDocumentsModifiedOutside(TConfirmationOption(ReloadModeFromControls()));
    if (const InterfacePtr<IClient> client = Client()) {
        // The same client call reads and writes, told apart by its first argument, so its fields
        // come from a local copy. Without a client the font choice is dropped while the other
        // settings are still stored.
        TSystemFont font = SystemFontFromControls();
        client->QuerySystemFont(eSetFont, font.UseSystemFont, font.Name, font.Size, font.Style, font.Color,
                                font.Charset);
    }
}

void TSysPrefsForm_General::SetDefaultState() {
    // Putting the defaults in is no click of the user's.
    FRestartWarningArmed = false;
    // Supplies the two default paths only. The check boxes for the other two workspace preferences
    // are set to true outright, so a changed default in the struct would not reach them here.
    const TWorkspacePreferences defaults;
    Check_ReopenWorkspace->SetChecked(true);
    Check_MonitorClipboardForJKWOnly->SetChecked(true);
    Edit_DefaultDocumentPath->SetText(defaults.FDefaultOpenPath);
    Edit_DefaultLibraryPath->SetText(defaults.FDefaultLibraryPath);
    Check_ShowStartup->SetChecked(true);
    Check_OpenTasks->SetChecked(true);
    cbUseSystemLocaleLanguage->SetChecked(false);
    rbLocalizedDialogs->SetChecked(true);
    cbLocalizedMenus->SetChecked(true);
    // Mode 2 is Ask User with the tick for modified documents only.
    ShowReloadMode(2);
    ShowSystemFont(TSystemFont());
    UpdateLocalizationControls();
    FRestartWarningArmed = true;
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
