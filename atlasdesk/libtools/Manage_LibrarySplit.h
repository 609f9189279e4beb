// The library splitter: schematic, PCB and 3D model libraries turned into one library per
// component by their editors, after a review of the file each component's library gets.
// The splitter writes no library itself: it predicts the names and passes the choices on.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "atlasdesk/libtools/LibraryTools.h"
#include "rtl/idl/ClientServerInterfaces.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace atlasdesk {

// One chosen library file.
struct TLibraryData {
    ~TLibraryData();
    QString FileName;
    QString DocumentKind;
    QString OutputFolder; // with a trailing "/"
    InterfacePtr<IServerDocument> Document;
    // The client had the document open before the splitter asked: it stays open.
    bool WasOpen = false;
    QStringList ComponentNames;
};

// The chosen libraries by path, sorted and compared without regard to letter case.
struct TCaseLess {
    bool operator()(const QString& A, const QString& B) const {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    }
};
using TLibraryDataList = std::map<QString, std::unique_ptr<TLibraryData>, TCaseLess>;

// One row of the review.
struct TComponentInformation {
    QString SourceLibrary;
    QString ComponentName;
    QString ComponentFileName;
    QString DestDirPath;
    // With overwrite: the other components whose libraries get the same file (the last of
    // them written wins).
    QStringList SameFileAs;
};

class TLibrarySplitForm : public TLibraryToolWizard {
public:
    enum TPage : int {
        eSheet_Start,
        eSheet_Library,
        eSheet_OutputDir,
        eSheet_Option,
        eSheet_Analyze,
        eSheet_Review,
        eSheet_Output,
        eSheet_Finish
    };

    explicit TLibrarySplitForm(QWidget* Owner = nullptr);
    ~TLibrarySplitForm() override;

    // The options from the workspace preferences, and back (Finish).
    void LoadOptions();
    void StoreOptions();

    // Adds the files as "&Add" does with the files chosen.
    void AddLibraries(const QStringList& Paths);
    void Button_LibraryAddClick();
    void Button_LibraryRemoveClick();
    void Button_OutputDirPathChangeClick();
    // The review list from the component names (the analysis fills them).
    void BuildReview();
    const std::vector<TComponentInformation>& Review() const { return FReview; }
    bool Overwrite() const;

    const TLibraryDataList& Libraries() const { return FLibraries; }
    TLibraryData* Library(const QString& FileName) const;

    QTreeWidget* Grid_Library;
    QPushButton* Button_LibraryAdd;
    QPushButton* Button_LibraryRemove;
    QTreeWidget* Grid_OutputDir;
    QPushButton* Button_OutputDirPathChange;
    QComboBox* Combo_OverwriteFile;
    QLabel* Label_RemoveOptions;
    QCheckBox* Check_RemoveParameter;
    QCheckBox* Check_RemoveModel;
    QTreeWidget* Grid_Review;

protected:
    void PageChanged(int OldPage, int NewPage) override;
    bool NextAllowed(int Page) const override;
    bool AllowPageChange(int OldPage, int NewPage) override;

private:
    void Analyze();
    void Execute();
    void OpenDocument(TLibraryData& Library);
    void FillOutputDirGrid();
    // Asks before executing when two components' libraries would overwrite each other;
    // true to go on.
    bool ConfirmSameFiles();

    TLibraryDataList FLibraries;
    std::vector<TComponentInformation> FReview;
    TLibraryKindGrid* FLibraryGrid;
    TLibraryKindGrid* FOutputGrid;
};

// The process "SplitLibrary": the wizard with the stored options, stored back on Finish.
void RunLibrarySplitter();

} // namespace atlasdesk
