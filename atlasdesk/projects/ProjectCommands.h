// The project commands the workspace's "DocumentOptions" process runs by its "Action"
// parameter, and the comparison of two projects or documents. The table of actions also
// decides which commands each project kind offers. Each command compiles what it needs,
// checks it, and hands the work to the subsystem that does it (ProjectCommandsDialogs.h,
// ProjectCommandsComparison.h, ProjectCommandsAnnotation.h, ProjectCommandsLibraries.h);
// a refusal shows its message in an error box and answers false.
#pragma once

#include <cstdint>
#include <functional>

#include <QPoint>
#include <QString>
#include <QStringList>

class TXPTreeList;

namespace atlasdesk {

class TProject;
class TSourceDocument;
struct TCompareSides;

inline constexpr int32_t cProjectActionCount = 32;

struct TProjectActionInfo {
    const char* Name;
    bool Pcb;  // offered by PCB and script projects
    bool Free; // offered by the free documents project
};
// The actions by index; "Options" is there twice, and only index 0 is ever chosen by name.
extern const TProjectActionInfo cProjectActions[cProjectActionCount];

// The index of the first action whose name equals the "Action" parameter of the text (ASCII
// case ignored); 0 when the parameter is missing or names no action.
int32_t ParseProjectAction(const QString& Parameters);
bool PcbProjectSupportsAction(int32_t Action);
bool FreeDocumentsSupportAction(int32_t Action);

// Reads the document again from its file or editor and rebuilds its project's compiled
// tree between the notifications that the tree's rebuild starts and ends.
void ReadDocumentAgainInItsTree(TSourceDocument& Document);

// A popup menu of the items at the screen point; the chosen index, -1 when none was chosen
// or there were no items.
int32_t ChooseFromPopupMenu(const QStringList& Items, const QPoint& Point);
// Tests answer the popup menu through a hook (nil restores the menu); answers the previous.
using TPopupMenuHook = std::function<int32_t(const QStringList& Items, const QPoint& Point)>;
TPopupMenuHook SetPopupMenuHook(TPopupMenuHook Hook);

// The commands of one project. Document is the document the command works on (the
// focused one), nil when none. Each answers true when its work was done.
class TProjectCommands {
public:
    explicit TProjectCommands(TProject& AProject)
        : FProject(AProject) {}

    // Runs the command of the action with the process's parameters.
    bool RunAction(int32_t Action, TSourceDocument* Document, const QString& Parameters);

    bool EditOptions(const QString& PageName);
    bool RunOutputJobManagement();
    bool RunViewChannels();
    bool RunComponentLinking(TSourceDocument* Document);
    bool RunVariantManagement(TSourceDocument* Document, const QString& Parameters);
    bool RunAnnotate(TSourceDocument* Document, int32_t Action);
    bool RunParameterManagement(TSourceDocument* Document);
    bool RunImplementationManagement(TSourceDocument* Document, const QString& Parameters);
    bool RunLibrarySynch(TSourceDocument* Document);
    bool RunPcbLibrarySynch(TSourceDocument* Document, bool ContextSensitive);
    bool RunDatabaseUpdate(TSourceDocument* Document);
    bool RunConfigurations();
    bool RunSheetNumbering();
    // The model object of the tree's focused node goes to its place in its document
    // (double click in a compiled tree); nothing while the project compiles. True when an
    // object was opened.
    bool OpenTreeNodeObject(TXPTreeList& Tree);

private:
    // The whole project's compile; false after the error box when nothing physical came of it.
    bool CompileWholeProjectChecked();
    TProject& FProject;
};

// Compares two sides and makes an ECO or shows or reports the differences; true when an
// ECO was made. Mode: 0 compare, 1 physical comparison, 2 update side B, 3 update side A.
// The differences of modes 0 and 1 are appended to ReportFile when one is named.
bool CompareDesigns(TSourceDocument* DocumentA, TSourceDocument* DocumentB, TProject* ProjectA,
                    TProject* ProjectB, int32_t Mode, const QString& ReportFile);
// The mode of the "Compare" process's "Action": "ComparePhysical" 1, "UpdateOther" 2,
// "UpdateMe" 3, anything else 0.
int32_t CompareModeOfAction(const QString& Action);

// Appends the lines to the report through a temporary copy beside it that replaces it;
// false, with the reason in Error, when the report could not be replaced (one owned by
// another user is left as it was).
bool AppendToReportFile(const QString& ReportFile, const QStringList& Lines, QString& Error);

} // namespace atlasdesk
