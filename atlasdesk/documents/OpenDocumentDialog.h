// The one open dialog for documents and projects: the filter sets read from
// System/FileFilters.Txt, the folder in which the open and save dialogs start, and the
// dialog's extension that fetches a file from version control when that module offers it.
#pragma once

#include <array>
#include <cstdint>

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QPushButton;

namespace atlasdesk {

// The filter sets, by the number callers choose them with.
enum TDocumentFilterSet : int32_t {
    eFilterSet_All,
    eFilterSet_Document,
    eFilterSet_Project,
    eFilterSet_Workspace,
    eFilterSet_ProjectSourcePCB,
    eFilterSet_ProjectSourceFPGA,
    eFilterSet_ProjectSourceCore,
    eFilterSet_ProjectSourceEMB,
    eFilterSet_ProjectSourceILB,
    eFilterSet_ECOFile,
    eFilterSet_ProjectSourceSCR,
};
constexpr int32_t cDocumentFilterSetCount = 11;

class TDocumentFilterManager {
public:
    // Reads the sets of the ini file's section "Filters" (AllFilters1, AllFilters2, ... up
    // to the first empty or missing key); a missing file leaves every set empty. The set
    // of all filters gets the project filters and then the document filters appended.
    explicit TDocumentFilterManager(const QString& FilterFile);
    const QStringList& Lines(int32_t FilterSet) const;
    // "Line|PATTERNS" for each line with its patterns in parentheses, joined by "|".
    QString GetFilter(int32_t FilterSet) const;

private:
    std::array<QStringList, cDocumentFilterSetCount> FSets;
};

// The process's manager over <program>/System/FileFilters.Txt, read on first use.
const TDocumentFilterManager& DocumentFilterManager();

// The folder the open and save dialogs used last; empty at start.
QString LastUsedFolder();
void SetLastUsedFolder(const QString& Folder);
// The first existing folder of Folder, the folder used last and "Default Open Path", with
// a "/" at its end; empty when none exists.
QString GetInitialFolder(const QString& Folder);

// The open dialog; with the "VersionControl" module enabled it shows the panel
// "ExtensionFramePanel" with the button "Open from &Version Control".
class TOpenDialogVCS : public QFileDialog {
public:
    explicit TOpenDialogVCS(QWidget* Parent = nullptr);
    static bool VersionControlAvailable();
    QPushButton* VersionControlButton() const { return FButton; }

private:
    void ButtonClick();
    QPushButton* FButton = nullptr;
};

// Title, starting file or folder in FileName (the chosen file out), all chosen files in
// Files (may be nil), the filter preselected (from 1) and the filter set. False, with
// nothing changed, when cancelled.
bool RunOpenDocumentDialog(const QString& Title, bool MultiSelect, QString& FileName, QStringList* Files,
                           int32_t FilterIndex, int32_t FilterSet);

} // namespace atlasdesk
