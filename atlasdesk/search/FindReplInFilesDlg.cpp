/*
 * Builds and runs a find and replace dialog whose four tabs cover one document or many files, and
 * keeps its search settings in the options store. The form edits its own copy of the process-wide
 * settings; Confirm checks the active page, copies it over the shared object and saves that.
 * RunDialog drives the order for the two public entry points: construct, fill the in-files page
 * from the caller, set up the tabs, get an answer, then read the page back. The answer comes from
 * an installed hook, from the general dialog hook or from the user, in that order of preference.
 */
#include "atlasdesk/search/FindReplInFilesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/options/OptionsManager.h"

namespace atlasdesk {

namespace {

// The options set of the module: its file name without folder and extension.
const QString cSearchOptionsName = QStringLiteral("Atlasdesk");
const QString cSearchSection = QStringLiteral("SearchSettings");

// Uses the client's options manager when there is a client that has one. Otherwise it creates a
// new manager on each call, so callers get a non-null pointer and need no check of it.
InterfacePtr<IOptionsManager> SearchOptionsManager() {
    if (const InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    return InterfacePtr<IOptionsManager>(new TOptionsManager());
}

// One table for reading and writing, in the store's order.
template <class S, class Visit> void VisitSettings(S& Settings, Visit&& V) {
    V("TextToFind", Settings.TextToFind);
    V("ReplaceWith", Settings.ReplaceWith);
    V("PromptOnReplace", Settings.PromptOnReplace);
    V("CaseSensitive", Settings.CaseSensitive);
    V("WholeWordsOnly", Settings.WholeWordsOnly);
    V("RegularExpr", Settings.RegularExpr);
    V("WrapSearch", Settings.WrapSearch);
    V("ShowNotFound", Settings.ShowNotFound);
    V("ReplaceAll", Settings.ReplaceAll);
    V("InReplace", Settings.InReplace);
    V("FirstSearch", Settings.FirstSearch);
    V("GotoLineNumber", Settings.GotoLineNumber);
    V("FileMask", Settings.FileMask);
    V("IncludeSubDirs", Settings.IncludeSubDirs);
    V("SearchHiddenText", Settings.SearchHiddenText);
    V("OpenInEditor", Settings.OpenInEditor);
    V("Target", Settings.Target);
    V("Direction", Settings.Direction);
    V("Scope", Settings.Scope);
    V("Origin", Settings.Origin);
}

// The function-local static is created at first use, so the order of static initialization doesn't
// matter. It starts as an empty function, which RunDialog tests as "no hook".
TInFilesDialogHook& DialogHook() {
    static TInFilesDialogHook hook;
    return hook;
}

// Moves the current text to the top of the list without duplicating it: with items "b", "a" and
// the text "a", the list becomes "a", "b". The match is exact and case-sensitive, so "Foo" and
// "foo" are separate entries.
void AddToHistory(QComboBox* Box) {
    // Copied before the list changes, because removing the current item also changes the text in
    // the edit field. Selecting index 0 at the end puts it back.
    const QString text = Box->currentText();
    if (text.isEmpty()) return;
    const int at = Box->findText(text);
    if (at >= 0) Box->removeItem(at);
    Box->insertItem(0, text);
    Box->setCurrentIndex(0);
}

// Directories is the fallback, so the result is a valid target even when no button is checked.
int TargetOf(const TFindReplDlgForm::TPage& P) {
    if (P.WhereProject->isChecked()) return eTarget_ProjectDocs;
    if (P.WhereOpen->isChecked()) return eTarget_OpenedDocs;
    return eTarget_Directories;
}

// Any value other than the two named targets selects the directories button, which covers an
// unexpected number from the options store. Checking one button unchecks its siblings and fires
// toggled, so WhereChanged refreshes the dependent controls.
void SetTarget(const TFindReplDlgForm::TPage& P, int Target) {
    (Target == eTarget_ProjectDocs  ? P.WhereProject
     : Target == eTarget_OpenedDocs ? P.WhereOpen
                                    : P.WhereDirectories)
        ->setChecked(true);
}

} // namespace

void TTextEditorSearchSettings::Load() {
    const InterfacePtr<IOptionsReader> reader =
        SearchOptionsManager()->GetOptionsReader(cSearchOptionsName, QString());
    // Without a reader the object keeps the values it already has, which for a fresh object are
    // the defaults from the class.
    if (!reader) return;
    // The current value is passed as the default of each read, so the fields must hold sensible
    // values before Load runs. A bool travels as an integer: true is offered as -1, and any
    // non-zero result reads as true.
    VisitSettings(*this, [&](const char* Key, auto& Value) {
        using T = std::decay_t<decltype(Value)>;
        const QString key = QString::fromLatin1(Key);
        if constexpr (std::is_same_v<T, bool>)
            Value = reader->ReadBoolean(cSearchSection, key, Value ? -1 : 0) != 0;
        else if constexpr (std::is_same_v<T, int32_t>)
            Value = reader->ReadInteger(cSearchSection, key, Value);
        else
            Value = reader->ReadString(cSearchSection, key, Value);
    });
}

void TTextEditorSearchSettings::Save() const {
    const InterfacePtr<IOptionsWriter> writer = SearchOptionsManager()->GetOptionsWriter(cSearchOptionsName);
    // Unlike Load, which quietly keeps its values, a missing writer here is an error that reaches
    // the caller, and through Confirm the code that closes the dialog.
    if (!writer) throw Exception(QStringLiteral("No options writer for \"%1\"").arg(cSearchOptionsName));
    // The fields arrive as const references here; decay strips both the const and the reference,
    // so the same type tests work as in Load. True is written as -1, matching the default that
    // Load passes.
    VisitSettings(*this, [&](const char* Key, const auto& Value) {
        using T = std::decay_t<decltype(Value)>;
        const QString key = QString::fromLatin1(Key);
        if constexpr (std::is_same_v<T, bool>)
            writer->WriteBoolean(cSearchSection, key, Value ? -1 : 0);
        else if constexpr (std::is_same_v<T, int32_t>)
            writer->WriteInteger(cSearchSection, key, Value);
        else
            writer->WriteString(cSearchSection, key, Value);
    });
}

// An object of the module's own, so that it goes when the module is unloaded.
TTextEditorSearchSettings& SharedSearchSettings() {
    // The lambda runs Load once, during the first call, and later calls return the same object
    // without rereading the store. The reference is writable, and Confirm replaces the contents
    // through it.
    static TTextEditorSearchSettings settings = [] {
        TTextEditorSearchSettings made;
        made.Load();
        return made;
    }();
    return settings;
}

// ---------------------------------------------------------------------------------------

TFindReplDlgForm::TFindReplDlgForm(QWidget* Owner)
    : QDialog(Owner)
    , FSettings(SharedSearchSettings()) {
    // FSettings was copied from the shared settings in the initializer list, so nothing done in
    // the form reaches them until Confirm succeeds.
    setObjectName(QStringLiteral("FindReplDlgForm"));
    setWindowTitle(QStringLiteral("Find Text"));
    auto* layout = new QVBoxLayout(this);
    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("pgcModes"));
    layout->addWidget(FTabs);
    // The pages must be added in enum order, because ActivePage and SetActivePage use the tab
    // index as the page number. A page inserted between these calls needs the same place in
    // TFindReplPage, in the names of BuildPage and in the sibling table of PageChanged.
    BuildPage(ePage_Find, QStringLiteral("Find"));
    BuildPage(ePage_Replace, QStringLiteral("Replace Text"));
    BuildPage(ePage_FindInFiles, QStringLiteral("Find in Files"));
    BuildPage(ePage_ReplaceInFiles, QStringLiteral("Replace in Files"));
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("OK"), this);
    FOk->setObjectName(QStringLiteral("btnOK"));
    FOk->setDefault(true);
    FReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    FReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(FOk);
    buttons->addWidget(FReplaceAll);
    buttons->addStretch();
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);
    connect(FOk, &QPushButton::clicked, this, [this] {
        // A failed check leaves the dialog open with the input intact, since done is reached only
        // after Confirm has stored and saved the settings.
        if (Confirm(false)) done(mrOk);
    });
    connect(FReplaceAll, &QPushButton::clicked, this, [this] {
        // A result of its own, distinct from mrOk, tells the two buttons apart after the dialog
        // has closed. RunDialog accepts both.
        if (Confirm(true)) done(cDialogResultAll);
    });
    connect(FCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Connected after the pages and buttons exist. Adding the first tab already emits
    // currentChanged, and PageChanged would then use widgets of pages that have not been built.
    connect(FTabs, &QTabWidget::currentChanged, this, [this] { PageChanged(); });

    // Every page from the shared settings.
    for (TPage& p : FPages) {
        p.TextToFind->setEditText(FSettings.TextToFind);
        // A page leaves the pointers of controls it lacks at null, so the controls that don't
        // occur on every page are tested here. The three Where buttons, the mask and the
        // subdirectories box exist together, so one test covers them.
        if (p.ReplaceWith) p.ReplaceWith->setEditText(FSettings.ReplaceWith);
        p.CaseSensitive->setChecked(FSettings.CaseSensitive);
        p.WholeWords->setChecked(FSettings.WholeWordsOnly);
        p.RegExpr->setChecked(FSettings.RegularExpr);
        p.SearchHidden->setChecked(FSettings.SearchHiddenText);
        if (p.PromptOnReplace) p.PromptOnReplace->setChecked(FSettings.PromptOnReplace);
        if (p.WrapSearch) p.WrapSearch->setChecked(FSettings.WrapSearch);
        // For Direction, Scope and Origin the value 1 picks the second button and anything else
        // the first. With the default Origin of 1, "Entire scope" is checked. Confirm writes the
        // same 0 and 1 back.
        if (p.Forward) (FSettings.Direction == 1 ? p.Backward : p.Forward)->setChecked(true);
        if (p.Global) (FSettings.Scope == 1 ? p.Selected : p.Global)->setChecked(true);
        if (p.FromCursor) (FSettings.Origin == 1 ? p.EntireScope : p.FromCursor)->setChecked(true);
        if (p.WhereProject) {
            SetTarget(p, FSettings.Target);
            p.FileMask->setEditText(FSettings.FileMask);
            p.IncludeSubdirs->setChecked(FSettings.IncludeSubDirs);
        }
        if (p.OpenInEditor) p.OpenInEditor->setChecked(FSettings.OpenInEditor);
    }
    // The bar stays hidden until Setup decides; it shows it when a single-document page is offered
    // beside the in-files page.
    FTabs->tabBar()->hide();
}

// Creates one tab and records its controls in FPages. The common controls come first; the
// single-document pages then add direction, scope and origin and return, while the in-files pages
// go on to the target, mask and directory controls. What a page does not create stays null, and
// the other methods rely on that.
void TFindReplDlgForm::BuildPage(TFindReplPage Index, const QString& Caption) {
    static const char* const cNames[] = {"tshFind", "tshReplace", "tshFindInFiles", "tshReplaceInFiles"};
    TPage& p = FPages[Index];
    const bool replace = Index == ePage_Replace || Index == ePage_ReplaceInFiles;
    // Relies on both in-files pages coming last in TFindReplPage. Confirm makes the same
    // comparison.
    const bool inFiles = Index >= ePage_FindInFiles;
    p.Sheet = new QWidget(FTabs);
    p.Sheet->setObjectName(QString::fromLatin1(cNames[Index]));
    FTabs->addTab(p.Sheet, Caption);
    auto* layout = new QGridLayout(p.Sheet);
    const auto combo = [&](const char* Name, const QString& Label, int Row) {
        auto* box = new QComboBox(p.Sheet);
        box->setObjectName(QString::fromLatin1(Name));
        box->setEditable(true);
        box->setMinimumWidth(260);
        auto* label = new QLabel(Label, p.Sheet);
        // The buddy makes the label's mnemonic work: Alt+T on "&Text to find:" moves the focus to
        // the box.
        label->setBuddy(box);
        layout->addWidget(label, Row, 0);
        layout->addWidget(box, Row, 1, 1, 2);
        return box;
    };
    p.TextToFind = combo("cbTextToFind", QStringLiteral("&Text to find:"), 0);
    if (replace) p.ReplaceWith = combo("cbReplaceWith", QStringLiteral("&Replace with:"), 1);
    auto* options = new QGroupBox(QStringLiteral("Options"), p.Sheet);
    auto* optionsLayout = new QVBoxLayout(options);
    const auto check = [&](QWidget* Parent, QVBoxLayout* In, const char* Name, const QString& Text) {
        auto* box = new QCheckBox(Text, Parent);
        box->setObjectName(QString::fromLatin1(Name));
        In->addWidget(box);
        return box;
    };
    p.CaseSensitive = check(options, optionsLayout, "cbCaseSensitive", QStringLiteral("&Case sensitive"));
    p.WholeWords = check(options, optionsLayout, "cbWholeWords", QStringLiteral("&Whole words only"));
    p.RegExpr = check(options, optionsLayout, "cbRegExpr", QStringLiteral("Regular e&xpressions"));
    if (replace)
        p.PromptOnReplace = check(options, optionsLayout, "cbPrompt", QStringLiteral("&Prompt on replace"));
    p.SearchHidden = check(options, optionsLayout, "cbSearchHidden", QStringLiteral("Search &hidden text"));
    // The Replace page has no wrap box either, so confirming there leaves the stored WrapSearch as
    // it was.
    if (Index == ePage_Find)
        p.WrapSearch = check(options, optionsLayout, "cbWrapSearch", QStringLiteral("W&rap search"));
    layout->addWidget(options, 2, 0, 1, 2);
    // Each item pairs a caption with the address of the TPage pointer that receives the new
    // button. The buttons share the group box as parent, which makes them mutually exclusive
    // within that group and independent of the other groups on the page.
    const auto group = [&](const QString& Title,
                           std::initializer_list<std::pair<QRadioButton**, QString>> Items) {
        auto* box = new QGroupBox(Title, p.Sheet);
        auto* in = new QVBoxLayout(box);
        for (const auto& [slot, text] : Items) {
            *slot = new QRadioButton(text, box);
            in->addWidget(*slot);
        }
        return box;
    };
    if (!inFiles) {
        layout->addWidget(group(QStringLiteral("Direction"), {{&p.Forward, QStringLiteral("Forwar&d")},
                                                              {&p.Backward, QStringLiteral("&Backward")}}),
                          2, 2);
        layout->addWidget(group(QStringLiteral("Scope"), {{&p.Global, QStringLiteral("&Global")},
                                                          {&p.Selected, QStringLiteral("&Selected text")}}),
                          3, 0);
        layout->addWidget(
            group(QStringLiteral("Origin"), {{&p.FromCursor, QStringLiteral("&From cursor")},
                                             {&p.EntireScope, QStringLiteral("&Entire scope")}}),
            3, 1);
        // The Where buttons, mask, browse button, subdirectories box and editor box stay null on
        // the Find and Replace pages.
        return;
    }
    QGroupBox* where =
        group(QStringLiteral("Where"), {{&p.WhereProject, QStringLiteral("Search all files in pro&ject")},
                                        {&p.WhereOpen, QStringLiteral("Search all &open files")},
                                        {&p.WhereDirectories, QStringLiteral("Search in &directories")}});
    p.WhereProject->setObjectName(QStringLiteral("rbProjectFiles"));
    p.WhereOpen->setObjectName(QStringLiteral("rbOpenFiles"));
    p.WhereDirectories->setObjectName(QStringLiteral("rbDirectories"));
    if (replace) {
        p.OpenInEditor = new QCheckBox(QStringLiteral("Open changed files in &editor"), where);
        p.OpenInEditor->setObjectName(QStringLiteral("cbOpenInEditor"));
        where->layout()->addWidget(p.OpenInEditor);
    }
    layout->addWidget(where, 2, 2);
    auto* directory = new QGroupBox(QStringLiteral("Search Directory Options"), p.Sheet);
    auto* dirLayout = new QGridLayout(directory);
    p.FileMask = new QComboBox(directory);
    p.FileMask->setObjectName(QStringLiteral("cbFileMask"));
    p.FileMask->setEditable(true);
    auto* maskLabel = new QLabel(QStringLiteral("File &mask:"), directory);
    maskLabel->setObjectName(QStringLiteral("lblFileMask"));
    maskLabel->setBuddy(p.FileMask);
    p.Browse = new QPushButton(QStringLiteral("&Browse..."), directory);
    p.Browse->setObjectName(QStringLiteral("btnBrowse"));
    p.IncludeSubdirs = new QCheckBox(QStringLiteral("Include &subdirectories"), directory);
    p.IncludeSubdirs->setObjectName(QStringLiteral("cbIncludeSubdirs"));
    dirLayout->addWidget(maskLabel, 0, 0);
    dirLayout->addWidget(p.FileMask, 0, 1);
    dirLayout->addWidget(p.Browse, 0, 2);
    dirLayout->addWidget(p.IncludeSubdirs, 1, 0, 1, 3);
    layout->addWidget(directory, 3, 0, 1, 3);
    // Connected once the mask, browse and subdirectories controls exist, since WhereChanged uses
    // them. Moving the choice fires toggled for both the old and the new button; that is harmless,
    // because the handler just reads the current state.
    for (QRadioButton* b : {p.WhereProject, p.WhereOpen, p.WhereDirectories})
        connect(b, &QRadioButton::toggled, this, [this, Index] { WhereChanged(Index); });
    connect(p.Browse, &QPushButton::clicked, this, [this, Index] { BrowseClick(Index); });
}

// Shows the tabs that fit the command, moves the target to one that is available and activates the
// starting page. With Replace and ShowSingleFile both true, tabs 1 and 3 are visible and page 1 is
// active; without ShowSingleFile only tab 3 remains.
void TFindReplDlgForm::Setup(bool Replace, bool ShowSingleFile, const QStringList& OpenFiles,
                             const QStringList& ProjectFiles) {
    FInReplace = Replace;
    setWindowTitle(Replace ? QStringLiteral("Replace Text") : QStringLiteral("Find Text"));
    const TFindReplPage single = Replace ? ePage_Replace : ePage_Find;
    const TFindReplPage inFiles = Replace ? ePage_ReplaceInFiles : ePage_FindInFiles;
    for (int i = 0; i < 4; ++i)
        FTabs->setTabVisible(i, (i == single && ShowSingleFile) || i == inFiles);
    TPage& p = FPages[inFiles];
    p.WhereProject->setEnabled(!ProjectFiles.isEmpty());
    p.WhereOpen->setEnabled(!OpenFiles.isEmpty());
    if (!p.WhereProject->isChecked() && !p.WhereOpen->isChecked() && !p.WhereDirectories->isChecked())
        p.WhereProject->setChecked(true);
    // These two steps must stay in this order, as the second catches what the first passes on.
    // With both lists empty and the project target checked, the choice goes to open files, finds
    // that disabled too, and ends at directories, which Setup never disables.
    if (p.WhereProject->isChecked() && !p.WhereProject->isEnabled()) p.WhereOpen->setChecked(true);
    if (p.WhereOpen->isChecked() && !p.WhereOpen->isEnabled()) p.WhereDirectories->setChecked(true);
    FTabs->tabBar()->setVisible(ShowSingleFile);
    SetActivePage(ShowSingleFile ? single : inFiles);
    // Called directly because toggled fires only on a change, and the target may have been right
    // already.
    WhereChanged(inFiles);
    PageChanged();
}

void TFindReplDlgForm::SetupForFind(bool ShowSingleFile, const QStringList& OpenFiles,
                                    const QStringList& ProjectFiles) {
    // The 20 pixels are added to the current height, so each further call on the same form makes
    // it taller again.
    resize(width(), height() + 20);
    Setup(false, ShowSingleFile, OpenFiles, ProjectFiles);
}

void TFindReplDlgForm::SetupForReplace(bool ShowSingleFile, const QStringList& OpenFiles,
                                       const QStringList& ProjectFiles) {
    Setup(true, ShowSingleFile, OpenFiles, ProjectFiles);
}

TFindReplPage TFindReplDlgForm::ActivePage() const {
    return TFindReplPage(FTabs->currentIndex());
}

void TFindReplDlgForm::SetActivePage(TFindReplPage Page) {
    FTabs->setCurrentIndex(Page);
    // setCurrentIndex emits nothing when the page is already current, so the update is called here
    // as well. When the signal does fire, the second run copies the same values again.
    PageChanged();
}

// Carries the text and the common options from the sibling page to the one now active, so a switch
// between one document and many files keeps the input. It also runs from Setup and SetActivePage,
// so the active page takes its sibling's values without any click on a tab.
void TFindReplDlgForm::PageChanged() {
    const TFindReplPage page = ActivePage();
    const bool replace = page == ePage_Replace || page == ePage_ReplaceInFiles;
    FReplaceAll->setVisible(replace);
    // The sibling page's text and options come along.
    static const TFindReplPage cSibling[] = {ePage_FindInFiles, ePage_ReplaceInFiles, ePage_Find,
                                             ePage_Replace};
    // The table is indexed by the active page and pairs 0 with 2 and 1 with 3, so find pages
    // exchange values only with find pages and replace pages with replace pages.
    const TPage& from = FPages[cSibling[page]];
    TPage& to = FPages[page];
    to.TextToFind->setEditText(from.TextToFind->currentText());
    if (to.ReplaceWith && from.ReplaceWith) to.ReplaceWith->setEditText(from.ReplaceWith->currentText());
    to.CaseSensitive->setChecked(from.CaseSensitive->isChecked());
    to.WholeWords->setChecked(from.WholeWords->isChecked());
    to.RegExpr->setChecked(from.RegExpr->isChecked());
    to.SearchHidden->setChecked(from.SearchHidden->isChecked());
    if (to.PromptOnReplace && from.PromptOnReplace)
        to.PromptOnReplace->setChecked(from.PromptOnReplace->isChecked());
    to.TextToFind->setFocus();
}

// Greys out controls that don't apply to the chosen target but leaves their contents alone. The
// mask and check marks are therefore still there when the user switches back, and reading the page
// returns them even while disabled.
void TFindReplDlgForm::WhereChanged(TFindReplPage Index) {
    TPage& p = FPages[Index];
    const bool directories = p.WhereDirectories->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{p.FileMask, p.Browse, p.IncludeSubdirs})
        w->setEnabled(directories);
    if (p.OpenInEditor) p.OpenInEditor->setEnabled(!p.WhereOpen->isChecked());
}

void TFindReplDlgForm::BrowseClick(TFindReplPage Index) {
    TPage& p = FPages[Index];
    const QString folder = RunBrowseForFolderDialog(QStringLiteral("Select Directory:"),
                                                    QFileInfo(p.FileMask->currentText()).path());
    if (folder.isEmpty()) return;
    p.FileMask->setEditText(folder.endsWith(u'/') ? folder + QStringLiteral("*.*")
                                                  : folder + QStringLiteral("/*.*"));
}

void TFindReplDlgForm::FillFromInFilesSettings(const TFindReplInFilesSettings& Settings, bool Replace) {
    TPage& p = FPages[Replace ? ePage_ReplaceInFiles : ePage_FindInFiles];
    SetTarget(p, Settings.Target);
    p.CaseSensitive->setChecked(Settings.CaseSensitive);
    p.WholeWords->setChecked(Settings.WholeWords);
    p.RegExpr->setChecked(Settings.RegExpr);
    p.SearchHidden->setChecked(Settings.SearchHidden);
    p.IncludeSubdirs->setChecked(Settings.IncludeSubdirs);
    // These three controls exist only on the replace page, so the block must not run for the find
    // page.
    if (Replace) {
        p.PromptOnReplace->setChecked(Settings.PromptOnReplace);
        p.OpenInEditor->setChecked(Settings.OpenInEditor);
        p.ReplaceWith->setEditText(Settings.ReplaceWith);
    }
    // For the other targets the mask box keeps the text it got from the shared settings.
    if (Settings.Target == eTarget_Directories) p.FileMask->setEditText(Settings.FileList);
    p.TextToFind->setEditText(Settings.TextToFind);
}

void TFindReplDlgForm::ReadInFilesSettings(TFindReplInFilesSettings& Settings, bool Replace) const {
    const TPage& p = FPages[Replace ? ePage_ReplaceInFiles : ePage_FindInFiles];
    Settings.Target = TargetOf(p);
    Settings.CaseSensitive = p.CaseSensitive->isChecked();
    Settings.WholeWords = p.WholeWords->isChecked();
    Settings.RegExpr = p.RegExpr->isChecked();
    Settings.SearchHidden = p.SearchHidden->isChecked();
    Settings.IncludeSubdirs = p.IncludeSubdirs->isChecked();
    // The test of Replace comes first because the find page has no such box and the pointer is
    // null. A find therefore reports false for this and for OpenInEditor.
    Settings.PromptOnReplace = Replace && p.PromptOnReplace->isChecked();
    Settings.OpenInEditor = Replace && p.OpenInEditor->isChecked();
    Settings.FileList = QDir::fromNativeSeparators(p.FileMask->currentText().trimmed());
    Settings.TextToFind = p.TextToFind->currentText();
    // A find leaves the caller's replacement text untouched.
    if (Replace) Settings.ReplaceWith = p.ReplaceWith->currentText();
}

// Writes to the form's own copy; Confirm then publishes it. Direction, Scope and Origin have no
// controls on these pages and keep their earlier values.
void TFindReplDlgForm::StoreInFilesPage(TFindReplPage Index) {
    const TPage& p = FPages[Index];
    FSettings.TextToFind = p.TextToFind->currentText();
    FSettings.CaseSensitive = p.CaseSensitive->isChecked();
    FSettings.WholeWordsOnly = p.WholeWords->isChecked();
    FSettings.RegularExpr = p.RegExpr->isChecked();
    FSettings.SearchHiddenText = p.SearchHidden->isChecked();
    FSettings.Target = TargetOf(p);
    FSettings.FileMask = p.FileMask->currentText();
    FSettings.IncludeSubDirs = p.IncludeSubdirs->isChecked();
    AddToHistory(p.FileMask);
}

// Checks everything before it stores anything, so a false result leaves both the form's copy and
// the shared settings unchanged. It doesn't close the dialog; that is up to the caller.
bool TFindReplDlgForm::Confirm(bool All) {
    const TFindReplPage page = ActivePage();
    TPage& p = FPages[page];
    const bool inFiles = page >= ePage_FindInFiles;
    if (p.TextToFind->currentText().isEmpty()) {
        ShowError(QStringLiteral("The search string can not be blank"));
        return false;
    }
    // A mask of blanks counts as empty, and it matters only for the directories target, since the
    // box is disabled for the others.
    if (inFiles && p.WhereDirectories->isChecked() && p.FileMask->currentText().trimmed().isEmpty()) {
        ShowError(QStringLiteral("The file mask cannot be blank."));
        return false;
    }
    const bool replace = page == ePage_Replace || page == ePage_ReplaceInFiles;
    if (inFiles) {
        StoreInFilesPage(page);
    } else {
        FSettings.TextToFind = p.TextToFind->currentText();
        FSettings.CaseSensitive = p.CaseSensitive->isChecked();
        FSettings.WholeWordsOnly = p.WholeWords->isChecked();
        FSettings.RegularExpr = p.RegExpr->isChecked();
        FSettings.SearchHiddenText = p.SearchHidden->isChecked();
        FSettings.Direction = p.Backward->isChecked() ? 1 : 0;
        FSettings.Scope = p.Selected->isChecked() ? 1 : 0;
        FSettings.Origin = p.EntireScope->isChecked() ? 1 : 0;
        if (p.WrapSearch) FSettings.WrapSearch = p.WrapSearch->isChecked();
    }
    if (replace) {
        FSettings.ReplaceWith = p.ReplaceWith->currentText();
        FSettings.PromptOnReplace = p.PromptOnReplace->isChecked();
        FSettings.ReplaceAll = true;
        if (p.OpenInEditor) FSettings.OpenInEditor = p.OpenInEditor->isChecked();
        AddToHistory(p.ReplaceWith);
    }
    Q_UNUSED(All);
    AddToHistory(p.TextToFind);
    // The whole copy replaces the shared object, so fields without a control, such as
    // GotoLineNumber, return with the value they had when the form was built. Memory is updated
    // before Save, so it holds the new values even if Save throws.
    SharedSearchSettings() = FSettings;
    SharedSearchSettings().Save();
    return true;
}

TInFilesDialogHook SetInFilesDialogHook(TInFilesDialogHook Hook) {
    // Returns the previous hook, so a caller can put it back afterwards. Passing an empty function
    // removes the hook.
    return std::exchange(DialogHook(), std::move(Hook));
}

namespace {

// Returns false for any result other than OK or Replace All, and then leaves Settings and
// InDocument as they were. The project list comes before the open list here but after it in the
// Setup methods; both have the same type, so the compiler won't catch a swap.
bool RunDialog(TFindReplInFilesSettings& Settings, bool Replace, bool SingleFile,
               const QStringList& ProjectFiles, const QStringList& OpenFiles, bool& InDocument) {
    TFindReplDlgForm dialog;
    // Filled before the setup call, because Setup checks the target chosen here against the
    // available lists and moves it on if needed.
    dialog.FillFromInFilesSettings(Settings, Replace);
    if (Replace)
        dialog.SetupForReplace(SingleFile, OpenFiles, ProjectFiles);
    else
        dialog.SetupForFind(SingleFile, OpenFiles, ProjectFiles);
    int32_t result = mrCancel;
    if (DialogHook()) {
        // The hook's result is taken as it is, without a call to Confirm. A hook that wants the
        // checks and the saved settings has to call Confirm on the dialog itself.
        result = DialogHook()(dialog);
    } else {
        TDialogRequest request{dialog.windowTitle(), QString(), mtCustom, {}};
        // The window opens only when no hook answers the request. The else branch below belongs to
        // this test, so the user's own answer isn't confirmed a second time.
        if (!AnswerByDialogHook(request, result)) result = dialog.exec();
        // A hook's OK passes the same checks as the button.
        else if ((result == mrOk || result == cDialogResultAll) &&
                 !dialog.Confirm(result == cDialogResultAll))
            result = mrCancel;
    }
    if (result != mrOk && result != cDialogResultAll) return false;
    // The page that is active at the end decides, not the one the dialog started on. The form is a
    // local object that outlives exec, so its controls can still be read.
    InDocument = dialog.ActivePage() == ePage_Find || dialog.ActivePage() == ePage_Replace;
    // When a document page ended the dialog, Settings stays untouched.
    if (!InDocument) dialog.ReadInFilesSettings(Settings, Replace);
    return true;
}

} // namespace

bool RunInFilesDialog(TFindReplInFilesSettings& Settings, bool Replace, const QStringList& ProjectFiles,
                      const QStringList& OpenFiles) {
    bool inDocument = false;
    // With SingleFile false, just the in-files tab is visible, so the InDocument answer is
    // dropped.
    return RunDialog(Settings, Replace, false, ProjectFiles, OpenFiles, inDocument);
}

bool RunFindDialogOfDocument(TFindReplInFilesSettings& Settings, const QStringList& ProjectFiles,
                             const QStringList& OpenFiles, bool& InDocument) {
    // Replace is false, so the choice is between the Find and Find in Files pages, starting on
    // Find.
    return RunDialog(Settings, false, true, ProjectFiles, OpenFiles, InDocument);
}

} // namespace atlasdesk
