// The SVN database library converter: libraries (or the libraries one database library
// names) split into one symbol and one footprint library per component in two working
// copies of a repository, committed there, and an SVN database library document over a
// database of the components (a new one, or the database library's own).
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "atlasdesk/libtools/Manage_LibrarySplit.h"
#include "atlasdesk/projects/VariantOption.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace atlasdesk {

class TSVNDatabaseLibDocument;

struct TLibraryFile {
    QString FileName;
    QString DocumentKind;
    QStringList SourceLibraries; // sorted, without repeats (letter case aside)
};

class TLibToSVNManager {
public:
    explicit TLibToSVNManager(InterfacePtr<ISVNVcsProvider> AProvider);
    ~TLibToSVNManager();

    // The rule of every way of adding: an existing file, not listed yet, of a library kind
    // (a database library only while none is listed).
    bool Accepts(const QString& Path) const;
    bool Add(const QString& Path);
    void Remove(const QString& Path);
    void RemoveDatabaseLibraries();
    bool HasKind(const QString& Kind) const;
    // Each entry's source libraries: its own path, or the libraries a database library's
    // tables name. Label shows each entry's path.
    void Analyze(const std::function<void(const QString&)>& Step);
    // The repository address of the options; nil without a provider.
    InterfacePtr<ISVNURL> MakeAddress() const;
    // The whole conversion; false with the reason in Message (the wizard stays on its output
    // page). Step shows each step's text and moves the progress on.
    bool Convert(const std::function<void(const QString& Text, int Position)>& Step, QString& Message);
    // The progress's end: 2 n + 4 for n entries.
    int StepCount() const { return 2 * int(Libraries.size()) + 4; }

    InterfacePtr<ISVNVcsProvider> Provider;
    TLibToSVNOption Options;
    QString WorkFolder;
    std::map<QString, std::unique_ptr<TLibraryFile>, TCaseLess> Libraries;
    // The document the conversion made (open in the client).
    InterfacePtr<IServerDocument> Document;
    // The work folder stays when a commit failed, so that nothing is lost.
    bool KeepWorkFolder = false;

private:
    bool ModeTakes(const TLibraryFile& Library) const;
    // Splits each source library of the entry once per run into the two folders.
    bool SplitSources(const TLibraryFile& Library, QString& Message);
    // False, Message naming the library and the editor's reason, when its editor cannot split it.
    bool SplitLibrary(const QString& Path, const QString& Kind, QString& Message);
    bool ExportRows(TSVNDatabaseLibDocument& Target, const TLibraryFile& Library, QString& Message);
    QStringList SchLibraryRows(const QString& Path);
    QStringList IntLibraryRows(const QString& Path);
    bool Commit(const InterfacePtr<ISVNWorkingCopy>& Copy, const QString& Folder, QString& Message);

    QString FSymbolFolder, FFootprintFolder;
    QStringList FSplit;
};

class TLibToSVNForm : public TLibraryToolWizard {
public:
    enum TPage : int {
        eSheet_Start,
        eSheet_Library,
        eSheet_Analyze,
        eSheet_Option,
        eSheet_Output,
        eSheet_Finish
    };

    // The provider bound from the System folder, unless one is given.
    explicit TLibToSVNForm(InterfacePtr<ISVNVcsProvider> AProvider = nullptr, QWidget* Owner = nullptr);
    ~TLibToSVNForm() override;

    void LoadOptions(const TLibToSVNOption& Option);
    void StoreOptions(TLibToSVNOption& Option) const;
    // "Context=Document" or "Context=Project" of the process.
    void TakeContext(const QString& Parameters);
    void AddLibraries(const QStringList& Paths);
    void Button_LibraryAddClick();
    void Button_LibraryRemoveClick();
    void BrowseRepositoryFolder(QLineEdit* Field);
    void UpdateMethodControls();
    void UpdateModeControls();
    TLibToSVNManager& Manager() { return *FManager; }
    // The failure the conversion stopped on; empty after a success.
    QString OutputError() const { return FOutputError; }

    QRadioButton* Radio_DocKindDBLib;
    QRadioButton* Radio_DocKindAny;
    QLineEdit* Edit_DBLibPath;
    QTreeWidget* Grid_Library;
    QPushButton* Button_LibraryAdd;
    QPushButton* Button_LibraryRemove;
    QComboBox* Combo_OverwriteFile;
    QLabel* Label_RemoveOptions;
    QCheckBox* Check_RemoveParameter;
    QCheckBox* Check_RemoveModel;
    QComboBox* Combo_SVNMethod;
    QLabel* Label_SVNLocation;
    QLineEdit* Edit_SVNLocation;
    QLabel* Label_SVNServer;
    QLineEdit* Edit_SVNServer;
    QRadioButton* Radio_SVNPortDefault;
    QRadioButton* Radio_SVNPortNonDefault;
    QLineEdit* Edit_SVNPort;
    QLineEdit* Edit_SVNBaseRepository;
    QLineEdit* Edit_SVNSCHFolder;
    QLineEdit* Edit_SVNPCBFolder;
    QToolButton* Button_SVNSCHFolder;
    QToolButton* Button_SVNPCBFolder;
    QLineEdit* Edit_OutputFilePath;

protected:
    void PageChanged(int OldPage, int NewPage) override;
    bool NextAllowed(int Page) const override;

private:
    void Analyze();
    void Convert();
    void CopyOptionsToManager();

    std::unique_ptr<TLibToSVNManager> FManager;
    TLibraryKindGrid* FGrid;
    QString FOutputError;
};

// The process "LibraryToSVN": the wizard with the preferences' options (stored back on
// Finish); without the Subversion provider it says that it is not available.
void RunLibraryToSVN(const QString& Parameters);

} // namespace atlasdesk
