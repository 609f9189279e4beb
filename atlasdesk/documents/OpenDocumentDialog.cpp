/*
 * Runs the workspace's file-open dialog and hands the chosen paths back to the caller.
 * RunOpenDocumentDialog picks a start folder, takes the filter lines of the requested set from the
 * filter manager, and gets its answer either from a dialog hook or from a Qt file dialog that can
 * also fetch a file from version control. The filter manager and the last used folder are statics
 * shared by all callers, so an accepted choice moves the start folder of later calls that name no
 * existing folder.
 */
#include "atlasdesk/documents/OpenDocumentDialog.h"

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Indexed by filter set number, so the order must match the eFilterSet_ constants. Each name is
// the stem of numbered keys in the filter file: "DocumentFilter1", "DocumentFilter2" and so on.
const char* const cFilterSetNames[cDocumentFilterSetCount] = {"AllFilters",
                                                              "DocumentFilter",
                                                              "ProjectFilter",
                                                              "WorkspaceFilter",
                                                              "ProjectSourceFilter_PCB",
                                                              "ProjectSourceFilter_FPGA",
                                                              "ProjectSourceFilter_Core",
                                                              "ProjectSourceFilter_EMB",
                                                              "ProjectSourceFilter_ILB",
                                                              "ECOFileFilter",
                                                              "ProjectSourceFilter_SCR"};

QString& LastFolder() {
    static QString folder;
    return folder;
}

std::unique_ptr<TDocumentFilterManager>& Manager() {
    static std::unique_ptr<TDocumentFilterManager> manager;
    return manager;
}

QString WithSlash(QString Folder) {
    if (!Folder.isEmpty() && !Folder.endsWith(u'/')) Folder += u'/';
    return Folder;
}

bool IsFolder(const QString& Path) {
    return !Path.isEmpty() && QFileInfo(Path).isDir();
}

// Keeps the closing slash: "/work/a.txt" gives "/work/", and a bare "a.txt" gives an empty string.
QString FolderPart(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? QString() : Path.left(slash + 1);
}

// "Description (*.A;*.B)" as Qt lists it: the patterns separated by blanks.
QString QtNameFilter(const QString& Line) {
    // The patterns are taken between the first "(" and the first ")", so the description before
    // them cannot hold a parenthesis of its own, and text after the ")" is dropped.
    const qsizetype open = Line.indexOf(u'('), close = Line.indexOf(u')');
    return Line.left(open) + u'(' + Line.mid(open + 1, close - open - 1).replace(u';', u' ') + u')';
}

QStringList QtNameFilters(const QStringList& Lines) {
    QStringList filters;
    // A line lacking either parenthesis is left out, as in GetFilter, so a filter has the same
    // position in both lists.
    for (const QString& line : Lines)
        if (line.contains(u'(') && line.contains(u')')) filters << QtNameFilter(line);
    return filters;
}

} // namespace

TDocumentFilterManager::TDocumentFilterManager(const QString& FilterFile) {
    if (!QFileInfo(FilterFile).isFile()) return;
    const TMemIniFile ini(FilterFile);
    for (int32_t set = 0; set < cDocumentFilterSetCount; ++set)
        for (int n = 1;; ++n) {
            const QString value =
                ini.ReadString(QStringLiteral("Filters"),
                               QString::fromLatin1(cFilterSetNames[set]) + QString::number(n), QString())
                    .trimmed();
            // Numbering starts at 1 and the first missing or blank entry ends the set: with
            // entries 1, 2 and 4, the last is not read.
            if (value.isEmpty()) break;
            FSets[size_t(set)] << value;
        }
    // Runs after the loop because it needs both sets filled. The set's own entries come first,
    // then the project lines, then the document lines, and filter indexes count in that order.
    FSets[eFilterSet_All] << FSets[eFilterSet_Project] << FSets[eFilterSet_Document];
}

const QStringList& TDocumentFilterManager::Lines(int32_t FilterSet) const {
    static const QStringList none;
    return FilterSet >= 0 && FilterSet < cDocumentFilterSetCount ? FSets[size_t(FilterSet)] : none;
}

QString TDocumentFilterManager::GetFilter(int32_t FilterSet) const {
    QString result;
    for (const QString& line : Lines(FilterSet)) {
        const qsizetype open = line.indexOf(u'('), close = line.indexOf(u')');
        if (open < 0 || close < 0) continue;
        if (!result.isEmpty()) result += u'|';
        // "Text (*.txt;*.log)" adds "Text (*.txt;*.log)|*.TXT;*.LOG": the caption, then its
        // patterns in upper case.
        result += line + u'|' + line.mid(open + 1, close - open - 1).toUpper();
    }
    return result;
}

const TDocumentFilterManager& DocumentFilterManager() {
    // Read on first use and kept, so a later change to the filter file has no effect on this run.
    if (!Manager())
        Manager() = std::make_unique<TDocumentFilterManager>(SpecialFolder_VarnoxSystem() +
                                                             QStringLiteral("FileFilters.Txt"));
    return *Manager();
}

QString LastUsedFolder() {
    return LastFolder();
}

void SetLastUsedFolder(const QString& Folder) {
    LastFolder() = Folder;
}

QString GetInitialFolder(const QString& Folder) {
    // The whole path counts, however long.
    QString defaultOpen = WorkspacePreferences().DefaultOpenPath();
    defaultOpen.replace(u'\\', u'/');
    // The first candidate that exists as a folder wins; a remembered folder deleted since is
    // passed over.
    for (const QString& candidate : {Folder, LastFolder(), defaultOpen})
        if (IsFolder(candidate)) return WithSlash(candidate);
    return QString();
}

bool TOpenDialogVCS::VersionControlAvailable() {
    QString parameters;
    return AskOutsideModule(QStringLiteral("VersionControl"), QStringLiteral("GetVcsEnabled"), parameters);
}

TOpenDialogVCS::TOpenDialogVCS(QWidget* Parent)
    : QFileDialog(Parent) {
    // The code below needs Qt's own dialog: a native one has no grid layout to extend and no file
    // name edit to fill.
    setOption(QFileDialog::DontUseNativeDialog);
    setObjectName(QStringLiteral("OpenDialogVCS"));
    if (!VersionControlAvailable()) return;
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("ExtensionFramePanel"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(34);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bevel = new QFrame(panel);
    bevel->setObjectName(QStringLiteral("Bevel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(5);
    column->addWidget(bevel);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    auto* label = new QLabel(
        QStringLiteral("Open a project or a file from Version Control into the current directory"), panel);
    label->setObjectName(QStringLiteral("Label"));
    FButton = new QPushButton(QStringLiteral("Open from &Version Control"), panel);
    FButton->setObjectName(QStringLiteral("Button_OpenFromVersionControl"));
    // At least 150 wide, and as wide as its caption needs in the desktop's font.
    FButton->setFixedWidth(std::max(150, FButton->sizeHint().width()));
    row->addWidget(label, 1, Qt::AlignVCenter);
    row->addWidget(FButton, 0, Qt::AlignVCenter);
    column->addLayout(row);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    connect(FButton, &QPushButton::clicked, this, [this] { ButtonClick(); });
}

void TOpenDialogVCS::ButtonClick() {
    if (!VersionControlAvailable()) return;
    TParameterList list;
    list.SetState_AddParameterAsString(QStringLiteral("Folder"), QDir::currentPath());
    // The same string carries the request out and the reply back: it leaves with "Folder" and is
    // then searched for "FileName". Without a name in the reply the dialog stays open.
    QString parameters = list.GetState_ToString();
    AskOutsideModule(QStringLiteral("VersionControl"), QStringLiteral("OpenFromVersionControl"), parameters);
    QString fileName;
    GetState_ParameterFromString(parameters, QStringLiteral("FileName"), fileName);
    if (fileName.isEmpty()) return;
    // The fetched file is the dialog's choice, as if the user had picked it.
    setDirectory(QFileInfo(fileName).absolutePath());
    selectFile(QFileInfo(fileName).fileName());
    // QFileDialog accepts what its name edit holds, and selectFile may leave that text alone while
    // the edit has focus, so the text is set directly before accept.
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(QFileInfo(fileName).fileName());
    accept();
}

bool RunOpenDocumentDialog(const QString& Title, bool MultiSelect, QString& FileName, QStringList* Files,
                           int32_t FilterIndex, int32_t FilterSet) {
    // FileName is input as well as result: a folder is used whole, a file path gives its folder,
    // and a bare name gives nothing, so the remembered folder is tried next.
    const QString start = IsFolder(FileName) ? FileName : FolderPart(FileName);
    QString initial = GetInitialFolder(start);
    // With none of those the dialog starts where the user's designs are: the workspace's
    // folder, else the home folder, never the folder the program was started in.
    if (initial.isEmpty()) {
        const TWorkspace* workspace = GetCurrentWorkspace();
        const QString file = workspace ? workspace->GetFullPath() : QString();
        initial = WithSlash(!file.isEmpty() && QFileInfo(file).isFile() ? QFileInfo(file).absolutePath()
                                                                        : QDir::homePath());
    }
    const TDocumentFilterManager& filters = DocumentFilterManager();
    QStringList chosen;

    TDialogRequest request;
    request.Caption = Title;
    request.Msg = filters.GetFilter(FilterSet);
    request.FilterIndex = FilterIndex;
    int32_t answer = 0;
    // A hook replaces the dialog: it gets the filter string in Msg and returns the chosen paths in
    // the same field, one per line.
    if (AnswerByDialogHook(request, answer)) {
        if (answer != mrCancel) chosen = request.Msg.split(u'\n', Qt::SkipEmptyParts);
    } else {
        TOpenDialogVCS dialog;
        dialog.setWindowTitle(Title);
        const QStringList nameFilters = QtNameFilters(filters.Lines(FilterSet));
        dialog.setNameFilters(nameFilters);
        // FilterIndex counts from 1, so 2 selects nameFilters[1]; 0 or a number past the end
        // selects nothing here.
        if (FilterIndex >= 1 && FilterIndex <= nameFilters.size())
            dialog.selectNameFilter(nameFilters[FilterIndex - 1]);
        if (!initial.isEmpty()) dialog.setDirectory(initial);
        dialog.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (QFileInfo(FileName).isFile()) dialog.selectFile(QFileInfo(FileName).fileName());
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles();
    }
    // None of the results is written before this point, so a cancelled dialog leaves FileName,
    // Files and the remembered folder as they were.
    if (chosen.isEmpty()) return false;
    FileName = chosen.first();
    if (Files) *Files = chosen;
    SetLastUsedFolder(FolderPart(FileName));
    return true;
}

} // namespace atlasdesk
