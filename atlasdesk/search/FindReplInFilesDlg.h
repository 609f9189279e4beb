// The find and replace dialog with its four pages (Find, Replace, Find in Files, Replace in
// Files), and the search settings every text editor of the module shares, kept in the
// options store.
#pragma once

#include <QDialog>

#include "atlasdesk/search/FindReplInFiles.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace atlasdesk {

class TTextEditorSearchSettings {
public:
    QString TextToFind, ReplaceWith;
    bool PromptOnReplace = true, CaseSensitive = false, WholeWordsOnly = false, RegularExpr = false,
         WrapSearch = false, ShowNotFound = true, ReplaceAll = false, InReplace = false, FirstSearch = false;
    int32_t GotoLineNumber = 0;
    QString FileMask;
    bool IncludeSubDirs = false, SearchHiddenText = false, OpenInEditor = false;
    int32_t Target = eTarget_Directories, Direction = 0, Scope = 0, Origin = 1;

    // The options set named after the module's file, section "SearchSettings"; a missing
    // key keeps its value.
    void Load();
    void Save() const;
};

// The one set of search settings, loaded on first use.
TTextEditorSearchSettings& SharedSearchSettings();

// Pages in their order on the form.
enum TFindReplPage : int { ePage_Find, ePage_Replace, ePage_FindInFiles, ePage_ReplaceInFiles };
constexpr int32_t cDialogResultAll = 8;

class TFindReplDlgForm : public QDialog {
public:
    explicit TFindReplDlgForm(QWidget* Owner = nullptr);

    void SetupForFind(bool ShowSingleFile, const QStringList& OpenFiles, const QStringList& ProjectFiles);
    void SetupForReplace(bool ShowSingleFile, const QStringList& OpenFiles, const QStringList& ProjectFiles);
    void FillFromInFilesSettings(const TFindReplInFilesSettings& Settings, bool Replace);
    void ReadInFilesSettings(TFindReplInFilesSettings& Settings, bool Replace) const;
    TFindReplPage ActivePage() const;
    void SetActivePage(TFindReplPage Page);
    // OK or "Replace &All": false, after an error box, when the page lacks what it needs.
    bool Confirm(bool All);
    const TTextEditorSearchSettings& Settings() const { return FSettings; }

    // Per page: text to find, replace with (replace pages), and the options.
    struct TPage {
        QWidget* Sheet = nullptr;
        QComboBox* TextToFind = nullptr;
        QComboBox* ReplaceWith = nullptr;
        QCheckBox *CaseSensitive = nullptr, *WholeWords = nullptr, *RegExpr = nullptr,
                  *SearchHidden = nullptr, *WrapSearch = nullptr, *PromptOnReplace = nullptr;
        QRadioButton *Forward = nullptr, *Backward = nullptr, *Global = nullptr, *Selected = nullptr,
                     *FromCursor = nullptr, *EntireScope = nullptr;
        QRadioButton *WhereProject = nullptr, *WhereOpen = nullptr, *WhereDirectories = nullptr;
        QComboBox* FileMask = nullptr;
        QPushButton* Browse = nullptr;
        QCheckBox* IncludeSubdirs = nullptr;
        QCheckBox* OpenInEditor = nullptr;
    };
    TPage& Page(TFindReplPage Index) { return FPages[Index]; }
    QTabWidget* pgcModes() const { return FTabs; }
    QPushButton* OkButton() const { return FOk; }
    QPushButton* ReplaceAllButton() const { return FReplaceAll; }

private:
    void BuildPage(TFindReplPage Index, const QString& Caption);
    void Setup(bool Replace, bool ShowSingleFile, const QStringList& OpenFiles,
               const QStringList& ProjectFiles);
    void PageChanged();
    void WhereChanged(TFindReplPage Index);
    void BrowseClick(TFindReplPage Index);
    void StoreInFilesPage(TFindReplPage Index);

    TTextEditorSearchSettings FSettings;
    QTabWidget* FTabs;
    TPage FPages[4];
    QPushButton* FOk;
    QPushButton* FCancel;
    QPushButton* FReplaceAll;
    bool FInReplace = false;
};

// The in-files dialog for the command: false when the user cancelled; else the settings
// as the dialog leaves them.
bool RunInFilesDialog(TFindReplInFilesSettings& Settings, bool Replace, const QStringList& ProjectFiles,
                      const QStringList& OpenFiles);
// The same from a text editor: the Find page of its document is offered first. True, with
// InDocument telling whether the Find page ended it (its settings are then the shared
// search settings), when the user did not cancel.
bool RunFindDialogOfDocument(TFindReplInFilesSettings& Settings, const QStringList& ProjectFiles,
                             const QStringList& OpenFiles, bool& InDocument);
// Answers the dialog of a running RunInFilesDialog in its place (tests, the host's test
// runs): the hook gets the dialog set up and filled and answers a modal result.
using TInFilesDialogHook = std::function<int32_t(TFindReplDlgForm& Dialog)>;
TInFilesDialogHook SetInFilesDialogHook(TInFilesDialogHook Hook);

} // namespace atlasdesk
