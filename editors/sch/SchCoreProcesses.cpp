/*
 * Puts one new object on an open schematic sheet for each process call: a component loaded from a
 * library, or a sheet symbol with its entries. Both runs read their parameters, find the target
 * sheet through the context view or the current document, gather what the object needs, and
 * register it on the sheet only at the end. A refused call has therefore shown its message and
 * left the sheet as it was. Y grows upward, so going down a sheet or a symbol subtracts from Y.
 */
#include "editors/sch/SchCoreProcesses.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "editors/sch/SchServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch_editor {

namespace {

// Model units (mils): a sheet entry every 100, the symbol 1500 wide, and the place taken when
// none is given, an inch in from the sheet's top left corner.
constexpr int32_t cEntryPitch = 100;
constexpr int32_t cSheetSymbolWidth = 1500;
constexpr int32_t cDefaultInset = 1000;

// The current document stands in only when the context gives no document of this editor. A context
// document that is a symbol library does not fall back: the cast answers nil, and the caller
// reports that no sheet is open.
TSchSheet* TargetSheet(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context) {
    const InterfacePtr<IServerDocument> document = Context ? Context->GetOwnerDocument() : nullptr;
    InterfacePtr<ISch_Document> sheet =
        document ? Server.GetSchDocumentByPath(document->GetFileName()) : InterfacePtr<ISch_Document>();
    if (!sheet) sheet = Server.GetCurrentSchDocument();
    // A symbol library is a document of this editor too, but nothing is placed on one here.
    return dynamic_cast<TSchSheet*>(sheet.Get());
}

// X and Y are read one by one, so a call may give just one of them. On a sheet 8000 high with only
// Location.X = 3000, the place is (3000, 7000).
sch::TLocation PlaceOf(const TProcessCall& Call, const TSchSheet& Sheet) {
    sch::TLocation at{cDefaultInset, Sheet.Height - cDefaultInset};
    int32_t value = 0;
    if (Call.Parameters().GetState_ParameterAsInteger(QStringLiteral("Location.X"), value)) at.X = value;
    if (Call.Parameters().GetState_ParameterAsInteger(QStringLiteral("Location.Y"), value)) at.Y = value;
    return at;
}

// Trimming comes before the callers' test for an empty value, so a name made of blanks counts as
// not given.
QString Parameter(const TProcessCall& Call, const char* Name) {
    QString value;
    Call.Parameters().GetState_ParameterAsString(QLatin1String(Name), value);
    return value.trimmed().replace(u'\\', u'/');
}

sch::TPortIO PortIOOf(TPinElectrical Electrical) {
    switch (Electrical) {
    case eElectricInput:
        return sch::ePortInput;
    case eElectricOutput:
        return sch::ePortOutput;
    case eElectricIO:
        return sch::ePortBidirectional;
    default:
        return sch::ePortUnspecified;
    }
}

} // namespace

void RunPlaceIntegratedComponent(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context,
                                 TProcessCall& Call) {
    const QString library = Parameter(Call, "Library");
    const QString reference = Parameter(Call, "LibReference");
    if (library.isEmpty() || reference.isEmpty()) {
        ShowError(
            QStringLiteral("Place Integrated Component: the library and the component to place must both "
                           "be named (Library and LibReference)."));
        return;
    }
    TSchSheet* sheet = TargetSheet(Server, Context);
    if (!sheet) {
        ShowError(QStringLiteral("%1 cannot be placed: no schematic sheet is open.").arg(reference));
        return;
    }
    // The error list may already hold entries, so its length before the load tells whether this
    // load added a reason. With 3 errors before and 4 after, the last is shown; with 3 after, no
    // old error is quoted.
    const qsizetype known = Server.Errors.size();
    const InterfacePtr<ISch_Component> component =
        Server.LoadComponent(eLibIdentifierKind_FullPath, library, reference);
    if (!component) {
        const QString why = Server.Errors.size() > known ? Server.Errors.last() : QString();
        ShowError(QStringLiteral("%1 of %2 cannot be placed on %3.%4")
                      .arg(reference, QDir::toNativeSeparators(library), QFileInfo(sheet->Path).fileName(),
                           why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
        return;
    }
    component->SetState_Location(PlaceOf(Call, *sheet));
    // Each placement is a symbol of its own in the file, whatever the library's symbol held.
    component->SetState_UniqueId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(component.Get()));
    component->GraphicallyInvalidate();
}

void RunCreateSheetSymbolFromSheet(TSchServer& Server, const InterfacePtr<IServerDocumentView>& Context,
                                   TProcessCall& Call) {
    const QString path = Parameter(Call, "DocumentPath");
    if (path.isEmpty()) {
        ShowError(QStringLiteral("Create Sheet Symbol From Sheet: no document (DocumentPath) was named."));
        return;
    }
    TSchSheet* sheet = TargetSheet(Server, Context);
    if (!sheet) {
        ShowError(QStringLiteral("No sheet symbol of %1 can be made: no schematic sheet is open.")
                      .arg(QFileInfo(path).fileName()));
        return;
    }
    // QFileInfo compares the files the paths lead to, not their spelling, so the same sheet
    // written another way is caught too.
    if (QFileInfo(path) == QFileInfo(sheet->Path)) {
        ShowError(QStringLiteral("%1 cannot hold a sheet symbol of itself.").arg(QFileInfo(path).fileName()));
        return;
    }
    // The entries are the sheet's ports as this editor reads them; another document's (an HDL
    // file's, a netlist's) as the workspace compiles it.
    struct TEntry {
        QString Name;
        sch::TPortIO IO;
    };
    std::vector<TEntry> entries;
    // The first port of a name decides the entry's direction: CLK as input followed by CLK as
    // output gives one input entry. The comparison respects case, so Clk and CLK get an entry
    // each.
    const auto add = [&entries](const QString& Name, sch::TPortIO IO) {
        if (!Name.isEmpty() &&
            std::none_of(entries.begin(), entries.end(), [&](const TEntry& e) { return e.Name == Name; }))
            entries.push_back({Name, IO});
    };
    if (IsSheetFile(path)) {
        auto* child = dynamic_cast<TSchSheet*>(Server.GetSchDocumentByPath(path).Get());
        if (!child) {
            ShowError(QStringLiteral("No sheet symbol of %1 can be made: the sheet cannot be read.\n\n%2")
                          .arg(QDir::toNativeSeparators(path), Server.ReadFailure(path)));
            return;
        }
        for (const auto& object : child->Children)
            if (const auto* port = dynamic_cast<const TSchPort*>(object.Get())) add(port->Text, port->IOType);
    } else {
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IDocument> document =
            workspace ? workspace->DM_GetDocumentFromPath(path) : nullptr;
        if (!document) {
            ShowError(QStringLiteral(
                          "No sheet symbol of %1 can be made: the document is not open in the workspace.")
                          .arg(QDir::toNativeSeparators(path)));
            return;
        }
        // The ports are read from the compiled document, so this precedes the count. A port
        // without an id goes by its net name.
        document->DM_Compile();
        for (int32_t i = 0, n = document->DM_PortCount(); i < n; ++i)
            if (const InterfacePtr<INetItem> port = document->DM_Ports(i);
                port && !port->DM_IsInferredObject())
                add(port->DM_Id().isEmpty() ? port->DM_NetName() : port->DM_Id(),
                    PortIOOf(port->DM_Electrical()));
    }
    // The file is relative to the folder of the sheet that receives the symbol:
    // /p/sub/cpu.kicad_sch on /p/top.kicad_sch gives the name cpu and the file sub/cpu.kicad_sch.
    const QString name = QFileInfo(path).completeBaseName();
    const QString file = QDir(QFileInfo(sheet->Path).absolutePath()).relativeFilePath(path);
    InterfacePtr<TSchSheetSymbol> symbol(new TSchSheetSymbol(name, file));
    symbol->Location = PlaceOf(Call, *sheet);
    symbol->XSize = cSheetSymbolWidth;
    // Inputs on the left edge pointing in, the others on the right.
    int32_t left = 0, right = 0;
    for (const TEntry& e : entries) {
        auto* entry = new TSchSheetEntry(e.Name);
        symbol->Children.push_back(
            InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(entry)));
        entry->Owner = symbol.Get();
        entry->IOType = e.IO;
        const bool onLeft = e.IO == sch::ePortInput;
        // Each side counts its own rows, and the increment before use puts the first one a pitch
        // below the top. With the symbol at (1000, 7000), the second input lies at (1000, 6800)
        // and the first output at (2500, 6900).
        int32_t& row = onLeft ? left : right;
        entry->Location = {symbol->Location.X + (onLeft ? 0 : symbol->XSize),
                           symbol->Location.Y - cEntryPitch * ++row};
        entry->Orientation = onLeft ? 2 : 0;
        entry->SetBounds(entry->Location.X - 20, entry->Location.Y - 20, entry->Location.X + 20,
                         entry->Location.Y + 20);
    }
    // The height is known only once the rows are counted: the fuller side plus a pitch of room
    // below its last entry. 3 inputs and 1 output give 100 * (3 + 1) = 400; the 1 in the list
    // gives a symbol without entries 200. The bounds use this height and so come after it.
    symbol->YSize = cEntryPitch * (std::max({left, right, 1}) + 1);
    symbol->SetBounds(symbol->Location.X, symbol->Location.Y, symbol->Location.X + symbol->XSize,
                      symbol->Location.Y - symbol->YSize);
    sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(symbol.Get()));
    symbol->GraphicallyInvalidate();
    if (entries.empty())
        ShowWarning(
            QStringLiteral("The sheet symbol of %1 has no entries: the document declares no port. Add "
                           "its entries by hand.")
                .arg(QFileInfo(path).fileName()),
            QStringLiteral("Warning"));
}

} // namespace sch_editor
