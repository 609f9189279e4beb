/*
 * Fills or clears the cross reference text of ports by searching a project's sheets for the places
 * where each port's signal continues. The process run checks the action, settles the current sheet
 * and its project, and collects that project's sheets, whose order also gives the sheet numbers.
 * It then handles each target sheet with the style from the preferences and has it redrawn.
 * Matching goes by name without regard to case, against sheet entries when some symbol places the
 * sheet and against other sheets' ports when none does. Only the sheet objects change here; no
 * file is written.
 */
#include "editors/sch/SchCrossReferences.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "editors/sch/SchServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch_editor {

namespace {

// The sheet's own objects of a class (ports and sheet symbols sit on the sheet itself).
template <class T> std::vector<T*> ChildrenOf(TSchSheet& Sheet) {
    // The pointers are borrowed from the sheet's child list, so they hold only while those
    // children stay on the sheet.
    std::vector<T*> found;
    for (const auto& child : Sheet.Children)
        if (auto* object = dynamic_cast<T*>(child.Get())) found.push_back(object);
    return found;
}

// Paths are compared as text, so both sides must pass through here: /p/sub/../cpu.kicad_sch and
// /p/cpu.kicad_sch then agree.
QString AbsolutePath(const QString& APath) {
    return QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

// Whether the sheet symbol, on its sheet, places the sheet of the path.
bool Places(const TSchSheet& Parent, const TSchSheetSymbol& Symbol, const QString& ChildPath) {
    // The symbol's file is relative to its own sheet's folder: sub\cpu.kicad_sch on
    // /p/top.kicad_sch is /p/sub/cpu.kicad_sch. ChildPath must already come from AbsolutePath, or
    // nothing matches.
    QString file = Symbol.SheetFileName->Text;
    file.replace(u'\\', u'/');
    return AbsolutePath(QDir(QFileInfo(Parent.Path).path()).filePath(file)) == ChildPath;
}

struct TPlace {
    int SheetIndex;
    QString Text;
};

QString PlaceText(TSchSheet& Sheet, int SheetIndex, const sch::TLocation& At,
                  const TCrossReferenceStyle& Style) {
    // Gives texts such as "cpu 2B" or "3 (1200,4500)". A style that shows neither sheet nor
    // location gives an empty text, which the caller drops.
    QStringList parts;
    if (Style.Sheet == sch::eCrossRefSheetName)
        parts << QFileInfo(Sheet.Path).completeBaseName();
    else if (Style.Sheet == sch::eCrossRefSheetNumber)
        parts << QString::number(SheetIndex + 1);
    if (Style.Location == sch::eCrossRefLocationZone)
        parts << ZoneOf(Sheet, At);
    else if (Style.Location == sch::eCrossRefLocationXY)
        parts << QStringLiteral("(%1,%2)").arg(At.X).arg(At.Y);
    return parts.join(u' ');
}

// The sheets of the project that holds the sheet of the path, in the project's order; the
// sheet alone when no open project holds it.
std::vector<TSchSheet*> ProjectSheets(TSchServer& Server, const InterfacePtr<IProject>& Project) {
    // The list is empty without a project; the caller then adds the current sheet itself.
    // Documents that are no sheets, and sheets the server does not return, take no number: if the
    // second of three is left out, the third becomes sheet 2.
    std::vector<TSchSheet*> sheets;
    if (!Project) return sheets;
    for (int32_t i = 0; i < Project->DM_LogicalDocumentCount(); ++i) {
        const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i);
        if (!document) continue;
        const QString path = document->DM_FullPath();
        if (!IsSheetFile(path)) continue;
        if (auto* sheet = static_cast<TSchSheet*>(Server.GetSchDocumentByPath(path).Get()))
            sheets.push_back(sheet);
    }
    return sheets;
}

// A sheet that belongs to no open project gets the focused one, so the answer may be a project
// that does not list the sheet.
InterfacePtr<IProject> ProjectOf(const QString& APath) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return nullptr;
    if (!APath.isEmpty())
        if (const InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(APath))
            if (InterfacePtr<IProject> project = document->DM_Project()) return project;
    return workspace->DM_FocusedProject();
}

TSchSheet* SheetOfContext(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context) {
    const InterfacePtr<IServerDocument> document = Context ? Context->GetOwnerDocument() : nullptr;
    if (document && IsSheetFile(document->GetFileName()))
        if (auto* sheet = static_cast<TSchSheet*>(Server.GetSchDocumentByPath(document->GetFileName()).Get()))
            return sheet;
    return static_cast<TSchSheet*>(Server.GetCurrentSchDocument().Get());
}

} // namespace

// Scales the point to a column and row index, in 64 bits so that the product cannot overflow. With
// 4 by 4 zones on a sheet 11000 by 8500, the point (3000, 5000) has column 12000 / 11000 = 1 and
// row 3500 * 4 / 8500 = 1, so "2B". Points on or beyond an edge are clamped to the nearest zone,
// and rows past the 26th all share Z.
QString ZoneOf(TSchSheet& Sheet, const sch::TLocation& At) {
    const int32_t columns = std::max(1, Sheet.GetState_CustomXZones());
    const int32_t rows = std::max(1, Sheet.GetState_CustomYZones());
    const int32_t width = std::max(1, Sheet.Width), height = std::max(1, Sheet.Height);
    const int32_t column = std::clamp(int32_t(int64_t(At.X) * columns / width), 0, columns - 1);
    const int32_t row =
        std::clamp(int32_t(int64_t(height - At.Y) * rows / height), 0, std::min(rows, 26) - 1);
    return QString::number(column + 1) + QChar(u'A' + row);
}

int AddCrossReferences(TSchSheet& Sheet, const std::vector<TSchSheet*>& ProjectSheets,
                       const TCrossReferenceStyle& Style) {
    const QString path = AbsolutePath(Sheet.Path);
    // A sheet that some sheet symbol places is a child: its ports continue at those entries.
    std::vector<std::pair<int, TSchSheetSymbol*>> placements;
    for (size_t i = 0; i < ProjectSheets.size(); ++i)
        for (TSchSheetSymbol* symbol : ChildrenOf<TSchSheetSymbol>(*ProjectSheets[i]))
            if (Places(*ProjectSheets[i], *symbol, path)) placements.emplace_back(int(i), symbol);
    const auto indexOf = [&](const TSchSheet* S) {
        const auto at = std::find(ProjectSheets.begin(), ProjectSheets.end(), S);
        return at == ProjectSheets.end() ? -1 : int(at - ProjectSheets.begin());
    };
    int referenced = 0;
    for (TSchPort* port : ChildrenOf<TSchPort>(Sheet)) {
        QStringList places;
        const auto add = [&](TSchSheet& S, const sch::TLocation& At) {
            const QString text = PlaceText(S, indexOf(&S), At, Style);
            // Places with the same text appear once, so two matching entries in one zone of a
            // sheet give a single reference.
            if (!text.isEmpty() && !places.contains(text)) places << text;
        };
        // The choice is made for the whole sheet: once a symbol places it, a port without a
        // matching entry gets no reference, even if another sheet has a port of that name.
        if (!placements.empty()) {
            for (const auto& [index, symbol] : placements)
                for (const auto& child : symbol->Children)
                    if (auto* entry = dynamic_cast<TSchSheetEntry*>(child.Get());
                        entry && entry->Text.compare(port->Text, Qt::CaseInsensitive) == 0)
                        add(*ProjectSheets[size_t(index)], entry->Location);
        } else {
            for (TSchSheet* other : ProjectSheets)
                if (other != &Sheet && AbsolutePath(other->Path) != path)
                    for (TSchPort* twin : ChildrenOf<TSchPort>(*other))
                        if (twin->Text.compare(port->Text, Qt::CaseInsensitive) == 0)
                            add(*other, twin->Location);
        }
        // Assigned even when no place was found, so a second run replaces old references and
        // empties those that no longer apply.
        port->CrossRef = places.join(QStringLiteral(", "));
        if (!places.isEmpty()) ++referenced;
    }
    return referenced;
}

int RemoveCrossReferences(TSchSheet& Sheet) {
    int cleared = 0;
    for (TSchPort* port : ChildrenOf<TSchPort>(Sheet)) {
        if (!port->CrossRef.isEmpty()) ++cleared;
        port->CrossRef.clear();
    }
    return cleared;
}

void RunCrossReferenceProcess(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context,
                              TProcessCall& Call) {
    QString action;
    Call.Parameters().GetState_ParameterAsString(QStringLiteral("Action"), action);
    const bool add = action.startsWith(QLatin1String("Add"), Qt::CaseInsensitive);
    const bool project = action.compare(QLatin1String("AddToProject"), Qt::CaseInsensitive) == 0 ||
                         action.compare(QLatin1String("RemoveFromProject"), Qt::CaseInsensitive) == 0;
    const bool document = action.compare(QLatin1String("AddToDocument"), Qt::CaseInsensitive) == 0 ||
                          action.compare(QLatin1String("RemoveFromDocument"), Qt::CaseInsensitive) == 0;
    if (!project && !document) {
        ShowError(QStringLiteral("Cross references: unknown action \"%1\"").arg(action));
        return;
    }
    TSchSheet* current = SheetOfContext(Server, Context);
    if (document && !current) {
        ShowError(QStringLiteral("Cross references: no schematic sheet is open"));
        return;
    }
    const InterfacePtr<IProject> owner = ProjectOf(current ? current->Path : QString());
    std::vector<TSchSheet*> sheets = ProjectSheets(Server, owner);
    // A sheet missing from the project's list goes last and takes the highest number. It also
    // means the list can be empty below only when there is no current sheet.
    if (current && std::find(sheets.begin(), sheets.end(), current) == sheets.end())
        sheets.push_back(current);
    if (sheets.empty()) {
        ShowError(QStringLiteral("Cross references: the project has no schematic sheet"));
        return;
    }
    const InterfacePtr<ISch_Preferences> preferences = Server.GetState_SchPreferences();
    TCrossReferenceStyle style;
    style.Sheet = preferences->Get_CrossRefSheetStyle();
    style.Location = preferences->Get_CrossRefLocationStyle();
    // A document action changes one sheet, but the search still covers all of them, since the
    // places it refers to are on the others.
    const std::vector<TSchSheet*> targets = document ? std::vector<TSchSheet*>{current} : sheets;
    for (TSchSheet* sheet : targets) {
        if (add)
            AddCrossReferences(*sheet, sheets, style);
        else
            RemoveCrossReferences(*sheet);
        sheet->GraphicallyInvalidate();
    }
}

} // namespace sch_editor
