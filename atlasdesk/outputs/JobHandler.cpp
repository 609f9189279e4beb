/*
 * Turns the outputs of a job into published pages with a table of contents. PublishMedium creates
 * a publisher and, for each output, a handler chosen by document kind and output name. A handler
 * works in a fixed order: Prepare saves the configuration and project state and changes it for the
 * run, GeneratePages collects the pages, BuildTableOfContents builds a tree of nodes whose
 * locators refer to those pages, and Restore puts the saved state back. The schematic, PCB and BOM
 * handlers differ mainly in how they compile and which objects they put below the output's node.
 * Object positions and texts come from the running editors, with model values or empty rectangles
 * as fallback.
 */
#include "atlasdesk/outputs/JobHandler.h"

#include <algorithm>
#include <climits>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/outputs/BomReader.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/OutputStatus.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/PcbPrintInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QString PredefinedName(const TOutputConfiguration& Configuration) {
    return Configuration.PredefinedOutput ? Configuration.PredefinedOutput->Name : QString();
}

// A configuration without a predefined output counts as eOutputCategory_Other, so FindDocument and
// Prepare treat it as neither a netlist nor a report.
int32_t PredefinedCategory(const TOutputConfiguration& Configuration) {
    return Configuration.PredefinedOutput ? Configuration.PredefinedOutput->Category : eOutputCategory_Other;
}

// The editor object's rectangle as the locators take it; false without one.
bool SchRect(const InterfacePtr<IInterface>& Handle, TRect& Rect) {
    // Rect is left untouched on every false return. Callers that ignore the result therefore start
    // from a zeroed or otherwise meaningful rectangle.
    InterfacePtr<ISch_GraphicalObject> object;
    if (!Handle || !Supports<ISch_GraphicalObject>(Handle.Get(), object)) return false;
    sch::TCoordRect r{};
    // An editor object that cannot tell its rectangle is located nowhere.
    if (Failed(object->Raw_BoundingRectangle(&r))) return false;
    Rect = EditorRect(r.Left, r.Bottom, r.Right, r.Top);
    return true;
}

// The editor's designator of a part; nil when it has none or cannot give it.
InterfacePtr<ISch_Designator> DesignatorOf(TPart& Part) {
    InterfacePtr<ISch_Component> component;
    if (!Part.SCHObjectHandle || !Supports<ISch_Component>(Part.SCHObjectHandle.Get(), component))
        return nullptr;
    // The editor hands back a raw pointer through the out parameter; Adopt puts it under an
    // InterfacePtr, so callers need no release of their own.
    ISch_Designator* designator = nullptr;
    if (Failed(component->Raw_GetState_SchDesignator(&designator))) return nullptr;
    return InterfacePtr<ISch_Designator>::Adopt(designator);
}

// The editor's text of an object, or Fallback when the editor cannot give it.
template <class F> QString EditorText(F&& Ask, const QString& Fallback) {
    // Ask runs inside the try block, which is why callers pass a lambda and not a finished string:
    // the call into the editor may throw, and one unreadable text must not end the whole table of
    // contents.
    try {
        return Ask();
    } catch (const Exception&) {
        return Fallback;
    }
}

// The pages of a handler's PCB print through the generator's print interface.
InterfacePtr<IPcbPrint_OutputGenerator> PcbPrintOf(TOutputConfiguration& Configuration) {
    InterfacePtr<IPcbPrint_OutputGenerator> print;
    if (Configuration.Generator) Supports<IPcbPrint_OutputGenerator>(Configuration.Generator.Get(), print);
    return print;
}

// In the running release's journal, and in the Messages panel.
void PublishMessage(const QString& Text) {
    ReleaseManager().LogOutputerMessage(Text);
    AddWorkspaceMessage(QStringLiteral("[Warning]"), Text, QStringLiteral("Output Generator"), QString(),
                        QString(), QString(), 67);
}

} // namespace

// Replaces each listed punctuation character by '0' and keeps the length, so "D[0]" becomes
// "D000". Callers put a two-letter prefix before the result, such as "CO" for components, "NL" for
// net labels or "PO" for ports.
QString MakeBookmarkName(const QString& Text) {
    QString out = Text;
    for (QChar& c : out)
        if (QStringLiteral("_+-*/[].,").contains(c)) c = u'0';
    return out;
}

// Builds a text key that sorts sheets by number under plain string comparison. "3" gives
// "0000300000" and "3.2" gives "0000300002", so sheet 3 comes before 3.2, and 3.2 before "10" with
// "0001000000". Of "3.2.7" just the first two parts count. Other texts, "-1" among them, are their
// own key, and a sheet without a number gets a key made from its file name.
QString SheetKeyOf(const QString& SheetNumber, const QString& FileName) {
    const QString value = SheetNumber.trimmed();
    bool whole = false;
    const qlonglong number = value.toLongLong(&whole);
    // Negative numbers are kept out of the padding, which would put zeros before the minus sign.
    if (whole && number >= 0)
        return QString::number(number).rightJustified(5, u'0') + QStringLiteral("00000");
    const int dot = value.indexOf(u'.');
    if (dot >= 0)
        return value.left(dot).rightJustified(5, u'0') +
               value.mid(dot + 1).section(u'.', 0, 0).rightJustified(5, u'0');
    if (!value.isEmpty()) return value;
    return QStringLiteral("VoidSheetNumber:") + FileName;
}

namespace {

// The board of the handler's document as the PCB editor has it; nil without one.
InterfacePtr<IPCB_Board> BoardOf(TSourceDocument* Document) {
    // Without a document the editor is not asked for at all. A failed lookup resets the pointer,
    // so callers have just one case to test: nil.
    const InterfacePtr<IPCB_ServerInterface> server = Document ? PcbEditorServer(true) : nullptr;
    InterfacePtr<IPCB_Board> board;
    if (server && Failed(server->Raw_GetPCBBoardByPath(Document->FullPath(), board.Put()))) board = nullptr;
    return board;
}

// The editor's object of the kind behind a handle the workspace read; nil when it has none.
template <class I> InterfacePtr<I> PcbObjectOf(IPCB_ServerInterface& Server, int32_t Handle) {
    InterfacePtr<IInterface> object;
    bool found = false;
    InterfacePtr<I> result;
    // Zero means the workspace has no board object for the item. The cast goes through uint32_t so
    // that a negative handle is not sign-extended on a 64-bit build: -1 is passed as 0xFFFFFFFF.
    if (Handle != 0 &&
        Succeeded(Server.Raw_GetObjectInterface(uintptr_t(uint32_t(Handle)), I::IID, object.Put(), &found)) &&
        found && object)
        Supports<I>(object.Get(), result);
    return result;
}

// The object's rectangle as the locators take it; false when the editor cannot give it.
bool PcbRect(IPCB_Primitive& Object, TRect& Rect) {
    TPcbCoordRect box{};
    if (Failed(Object.Raw_BoundingRectangle(&box))) return false;
    Rect = EditorRect(box.left, box.bottom, box.right, box.top);
    return true;
}

// A layer that cannot be read becomes eV6_NoLayer, which OnPrintedSide treats like any layer other
// than top and bottom: the object counts as printed.
TV6_Layer LayerOf(IPCB_Primitive& Object) {
    TV6_Layer layer = eV6_NoLayer;
    return Succeeded(Object.Raw_GetState_Layer(&layer)) ? layer : eV6_NoLayer;
}

// The members of a net or component (through the editor's group iterator) of the kind, or
// of every kind for eNoObject.
std::vector<InterfacePtr<IPCB_Primitive>> MembersOf(IPCB_Group& Group, TObjectId Kind) {
    std::vector<InterfacePtr<IPCB_Primitive>> members;
    InterfacePtr<IInterface> handle;
    InterfacePtr<IPCB_AbstractIterator> iterator;
    if (Failed(Group.Raw_GroupIterator_Create(handle.Put())) || !handle ||
        !Supports<IPCB_AbstractIterator>(handle.Get(), iterator))
        return members;
    // eNoObject installs no filter, which lets a net's walk return its objects of every kind.
    if (Kind != eNoObject) {
        TObjectSet kinds;
        kinds.Include(Kind);
        iterator->Raw_AddFilter_ObjectSet(kinds);
    }
    InterfacePtr<IPCB_Primitive> object;
    // The walk ends at the first failed call or the first empty object, so an editor error midway
    // yields the members found up to then.
    for (HRESULT r = iterator->Raw_FirstPCBObject(object.Put()); Succeeded(r) && object;
         r = iterator->Raw_NextPCBObject(object.Put())) {
        TObjectId id = eNoObject;
        // The filter narrows the walk; the kind is checked all the same.
        if (Kind == eNoObject || (Succeeded(object->Raw_GetState_ObjectID(&id)) && id == Kind))
            members.push_back(object);
    }
    // Destroy takes the address of the raw pointer and may change it. The handle therefore gives
    // the pointer up first and afterwards takes back whatever the call left there, which keeps
    // ownership in one place.
    IInterface* raw = handle.Detach();
    Group.Raw_GroupIterator_Destroy(&raw);
    handle = InterfacePtr<IInterface>::Adopt(raw);
    return members;
}

// Tells a component with at least one pad on the bottom layer itself. Pads on other layers do not
// count, and OnPrintedSide uses the answer to treat a top-side component as double-sided.
bool HasBottomPad(IPCB_Component& Component) {
    for (const InterfacePtr<IPCB_Primitive>& pad : MembersOf(Component, ePadObject))
        if (LayerOf(*pad) == eV6_BottomLayer) return true;
    return false;
}

// Which components a printout prints by their side; all of them without its interface.
struct TPrintedSides {
    // All three flags start as true, so a printout whose interface or settings cannot be read
    // leaves nothing out.
    bool Top = true, Bottom = true, DoubleSided = true;
    bool Prints(TV6_Layer Layer, bool ComponentHasBottomPad) const {
        return OnPrintedSide(Layer, ComponentHasBottomPad, Top, Bottom, DoubleSided);
    }
};

// Returns the side flags of one printout and, as a second result, overwrites Name if the printout
// has a non-empty one. Otherwise the caller's default, such as "Printout 1", stays.
TPrintedSides SidesOf(IPcbPrint_OutputGenerator& Print, int32_t Index, QString& Name) {
    TPrintedSides sides;
    IInterface* item = nullptr;
    if (Failed(Print.Raw_GetState_Printout(Index, &item)) || !item) return sides;
    const InterfacePtr<IInterface> held = InterfacePtr<IInterface>::Adopt(item);
    InterfacePtr<IPcbPrint_Printout> printout;
    if (!Supports<IPcbPrint_Printout>(held.Get(), printout)) return sides;
    QString name;
    if (Succeeded(printout->Raw_GetState_Name(&name)) && !name.isEmpty()) Name = name;
    // The results of these calls are not checked: each flag already holds true as its default.
    printout->Raw_GetState_IncludeTopComponents(&sides.Top);
    printout->Raw_GetState_IncludeBottomComponents(&sides.Bottom);
    printout->Raw_GetState_IncludeDoubleSidedComponents(&sides.DoubleSided);
    return sides;
}

} // namespace

// ---- the base

TJobHandler::TJobHandler(TProject* AProject, const QString& AJobFileName,
                         TOutputConfiguration* AConfiguration, TPublishSettings* ASettings)
    : Project(AProject)
    , JobFileName(AJobFileName)
    , Settings(ASettings)
    , Configuration(AConfiguration) {}

TJobHandler::~TJobHandler() {
    // The tree points into the locators: it goes first.
    Root.reset();
    Locators.clear();
}

// Resolves the configuration's DocumentPath to a logical document. A non-empty text is matched
// against the file names of all documents before any full path is tried, and a text that matches
// nothing gives nil instead of falling back to some other document. With an empty text, netlists
// and reports get nil because they cover the project, and other outputs get their only document or
// else the first one.
TSourceDocument* TJobHandler::FindDocument() const {
    const QString text = Configuration->DocumentPath;
    if (!text.isEmpty()) {
        if (!Project) return nullptr;
        for (TSourceDocument* document : Project->LogicalDocuments())
            if (SameName(document->FileName(), text)) return document;
        for (TSourceDocument* document : Project->LogicalDocuments())
            if (SameName(document->FullPath(), text)) return document;
        return nullptr;
    }
    const int32_t category = PredefinedCategory(*Configuration);
    if (category == eOutputCategory_Netlist || category == eOutputCategory_Report) return nullptr;
    if (TSourceDocument* only = Configuration->FindOnlyDocument()) return only;
    return Configuration->FindFirstDocument();
}

// Saves what the run will change, then fixes variant, document, output path and print scope for
// this output. The order matters: values are saved before the first change, and the document is
// settled before the output path and BeginGeneration, which depend on it. Restore is the
// counterpart and must follow on every path.
void TJobHandler::Prepare() {
    TOutputGroup* group = Configuration->Group;
    if (group) {
        group->Project = Project;
        // QFileInfo splits at backslashes only on Windows, so they are turned into slashes first
        // to get the bare job file name.
        group->Name = QFileInfo(QString(JobFileName).replace(u'\\', u'/')).fileName();
    }
    SavedDocumentPath = Configuration->DocumentPath;
    SavedOutputPath = Project ? Project->GetOutputPath() : QString();
    SavedPrintWhat = group ? group->PrinterOptions().PrintWhat : 0;
    SavedPublishingFlag = Configuration->PageOptions.PublishingFlag;
    SavedVariant = Project ? Project->CurrentVariant() : nullptr;
    // Set before the first change, so Restore works even if a later step of Prepare throws.
    Saved = true;
    Configuration->PageOptions.PublishingFlag = true;
    if (Project) {
        TProjectVariant* variant = nullptr;
        // The loop has no break: of several variants with the same description the last one is
        // used.
        for (int32_t i = 0; i < Project->GetVariantCount(); ++i)
            if (TProjectVariant* v = Project->GetVariant(i);
                v && SameName(v->Description, Configuration->VariantName))
                variant = v;
        // A named variant that does not exist selects nil, the project without a variant. With an
        // empty name the project is switched only if its current variant differs from the one
        // found, so a project already without a variant is left alone.
        if (!Configuration->VariantName.isEmpty() || variant != SavedVariant)
            Project->SetCurrentVariant(variant);
    }
    const bool freeDocuments = !Project || Project->IsFreeDocumentsProject();
    // Read before an empty DocumentPath is replaced by the scope text, so this is true only when
    // the user's own setting names the physical documents.
    const bool allPhysical =
        SameName(Configuration->DocumentPath, QStringLiteral("[Project Physical Documents]")) &&
        !freeDocuments;
    // From here on an empty setting and an explicit one take the same way: an output whose scope
    // text is "[Project]" enters the next branch just as if the user had typed it.
    // SavedDocumentPath still tells the two apart.
    if (Configuration->DocumentPath.isEmpty()) Configuration->DocumentPath = Configuration->GetScopeText();
    const bool metaPages = Configuration->HasCapability(eOutputCanGenerateMetaPages);
    const int32_t category = PredefinedCategory(*Configuration);
    if (SameName(Configuration->DocumentPath, QStringLiteral("[Project]")) && !freeDocuments) {
        Document = nullptr;
        Configuration->DocumentPath = Project->GetFullPath();
        UseDocumentFolder = false;
    } else if ((Document = FindDocument())) {
        if (metaPages && group) {
            // PrintWhat 0 stands for all documents and 1 for the selected one, as
            // TSCHJobHandler::BuildTableOfContents reads it. Only schematics cover all documents
            // here, and only if the user set no document or asked for the physical ones.
            if (SavedDocumentPath.isEmpty() || allPhysical)
                group->PrinterOptions().PrintWhat = SameName(Configuration->GetDocumentKind(), "SCH") ? 0 : 1;
            else
                group->PrinterOptions().PrintWhat = 1;
        }
        Configuration->DocumentPath = Document->FullPath();
        UseDocumentFolder = true;
    } else if ((category != eOutputCategory_Netlist && category != eOutputCategory_Report) || freeDocuments) {
        // No document was found for an output that needs one. Only schematic outputs with
        // generated pages go on, as they can cover the whole project. For the rest Prepare stops
        // here with GenerationBegun still false, so Restore will not call EndGeneration.
        if (!metaPages || !SameName(Configuration->GetDocumentKind(), "SCH")) {
            Configuration->DocumentPath = SavedDocumentPath;
            if (Project) Project->SetCurrentVariant(nullptr);
            return;
        }
        if (group) group->PrinterOptions().PrintWhat = 0;
        // The scope text is a caption: the generator gets the text the user set, which names
        // every document of the kind.
        Configuration->DocumentPath = SavedDocumentPath;
    } else {
        UseDocumentFolder = false;
    }
    // Moves the project's output path to the document's own folder for the duration of the run;
    // the trailing slash marks it as a folder. Restore sets SavedOutputPath again.
    if (UseDocumentFolder && Project && Document)
        Project->SetOutputPath(QFileInfo(Document->FullPath()).absolutePath() + u'/');
    Configuration->SourceTextMode = UseDocumentFolder ? 1 : 0;
    // The returned flag has to go back into EndGeneration. GenerationBegun is set only after the
    // call has returned, so a throwing BeginGeneration is not paired with an EndGeneration.
    SavedGenerationFlag = Configuration->BeginGeneration();
    GenerationBegun = true;
    // A board's designators are printed as it shows them in mode 0; Restore puts its mode back.
    if (dynamic_cast<TOutputConfig_PCBPrint*>(Configuration))
        if (const InterfacePtr<IPCB_Board> board = BoardOf(Document)) {
            TDesignatorDisplayMode mode = eDesignatorDisplayMode_Physical;
            // The old mode is recorded only if it could be read and the new one was accepted.
            // Otherwise Restore leaves the board's mode alone.
            if (Succeeded(board->Raw_GetState_DesignatorDisplayMode(&mode)) &&
                Succeeded(board->Raw_SetState_DesignatorDisplayMode(eDesignatorDisplayMode_Physical))) {
                SavedDesignatorDisplayMode = uint8_t(mode);
                DesignatorModeSaved = true;
            }
        }
}

void TJobHandler::CompileForDocument() {
    if (Project && Document) Project->StartCompile(1, Document);
}

// Fills Pages and needs a preceding Prepare, which settles the document. An output that cannot
// generate meta pages leaves Pages empty, and PublishPages then reports that there is nothing to
// publish.
void TJobHandler::GeneratePages() {
    if (!Configuration) return;
    StatusSetText(eStatusAnimation_Generating, QStringLiteral("Generating: ") +
                                                   Configuration->GetGeneratorName() + u' ' +
                                                   Configuration->Name);
    // The destructor clears the status item on every way out, the early return and exceptions
    // included.
    struct TShowEmpty {
        ~TShowEmpty() { StatusShowItem(QString()); }
    } showEmpty;
    if (!Configuration->HasCapability(eOutputCanGenerateMetaPages)) return;
    // The document the scope fixed is the one to build for, also across the rebuild.
    const QString document = Configuration->DocumentPath;
    Configuration->BuildPages();
    Configuration->DocumentPath = document;
    // Pages holds plain pointers to pages obtained from the configuration, in the configuration's
    // order; empty slots are left out.
    for (int32_t i = 0; i < Configuration->PageCount(); ++i)
        if (TGeneratedPage* page = Configuration->GetPage(i)) Pages.push_back(page);
    ComputeDocumentExtents();
}

// Gives each run of pages with the same PageIdentifier one common MirrorHeight, the span from
// their highest Top to their lowest Bottom. Two pages with Top 1000 and 800 and Bottom 0 and -200
// both get 1000 - (-200) = 1200.
void TJobHandler::ComputeDocumentExtents() {
    // A copy is sorted, because the order of Pages is the order in which they are published.
    std::vector<TGeneratedPage*> sorted = Pages;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TGeneratedPage* A, const TGeneratedPage* B) {
        return A->PageIdentifier.compare(B->PageIdentifier, Qt::CaseInsensitive) < 0;
    });
    for (size_t first = 0; first < sorted.size();) {
        size_t last = first;
        // The extremes start at the opposite ends of the range, so the first page of a run always
        // replaces both.
        int32_t top = INT_MIN, bottom = INT_MAX;
        while (last < sorted.size() && sorted[last]->PageIdentifier == sorted[first]->PageIdentifier) {
            top = std::max(top, sorted[last]->DrawingArea.Top);
            bottom = std::min(bottom, sorted[last]->DrawingArea.Bottom);
            ++last;
        }
        for (size_t i = first; i < last; ++i)
            sorted[i]->MirrorHeight = top - bottom;
        first = last;
    }
}

// Starts a fresh tree with one node for the output, OutputNode, below which the derived handlers
// add their own. They call this first, since OutputNode is not usable before.
void TJobHandler::BuildTableOfContents() {
    Root = std::make_unique<TNode>(QStringLiteral("Root"), nullptr);
    StatusSetText(eStatusAnimation_Generating, QStringLiteral("Generating TOC for: ") + Configuration->Name);
    auto locator = OutputLocator();
    // The raw pointer is taken before the locator moves into Locators. The node only refers to the
    // locator, so the list has to keep it for as long as the tree exists.
    TTOCObject* data = locator.get();
    Locators.push_back(std::move(locator));
    OutputNode = Root->AddChild(Configuration->Name, data);
}

// Undoes Prepare and does nothing if there is nothing to undo, so it may be called twice or after
// a run that stopped early. Pages, Root and Locators are not touched, which lets PublishPages
// restore first and publish afterwards.
void TJobHandler::Restore() {
    if (!Saved) return;
    if (GenerationBegun) {
        Configuration->EndGeneration(SavedGenerationFlag);
        GenerationBegun = false;
    }
    Configuration->DocumentPath = SavedDocumentPath;
    if (Project) {
        Project->SetOutputPath(SavedOutputPath);
        // The variant is set only if it really differs, which spares the project a needless
        // switch.
        if (Project->CurrentVariant() != SavedVariant) Project->SetCurrentVariant(SavedVariant);
    }
    if (Configuration->Group) Configuration->Group->PrinterOptions().PrintWhat = SavedPrintWhat;
    Configuration->PageOptions.PublishingFlag = SavedPublishingFlag;
    // The board is looked up again through Document, which still points to the document Prepare
    // chose; no board pointer is held during the run.
    if (DesignatorModeSaved)
        if (const InterfacePtr<IPCB_Board> board = BoardOf(Document))
            board->Raw_SetState_DesignatorDisplayMode(TDesignatorDisplayMode(SavedDesignatorDisplayMode));
    DesignatorModeSaved = false;
    Saved = false;
}

// Generates the files into Folder and returns the path of the page the publisher should take in.
// That name is not reported by GenerateFiles but derived from the source: "C:\Work\Main.PrjPcb"
// gives "Main.html" below Folder.
QString TJobHandler::GenerateWebPage(TProject* AProject, const QString& Folder) {
    StatusSetText(eStatusAnimation_Generating, QStringLiteral("Generating: ") +
                                                   Configuration->GetGeneratorName() + u' ' +
                                                   Configuration->Name);
    QString source;
    // The decision rests on SavedDocumentPath, the user's own setting, because Prepare has
    // replaced the configuration's DocumentPath by a resolved path. Prepare must therefore have
    // run before.
    if (SavedDocumentPath.contains(QLatin1String("[Project]"), Qt::CaseInsensitive) ||
        (SavedDocumentPath.isEmpty() && Configuration->IsProjectScoped()))
        source = AProject ? AProject->GetFullPath() : QString();
    else if (!SavedDocumentPath.isEmpty())
        source = SavedDocumentPath;
    else
        source = Configuration->GetScopeText();
    const QString page =
        QFileInfo(QString(source).replace(u'\\', u'/')).completeBaseName() + QStringLiteral(".html");
    Configuration->GenerateFiles(Folder, false);
    return Folder + u'/' + page;
}

// ---- schematics

void TSCHJobHandler::Prepare() {
    // The compile comes after the base has selected the variant and begun the generation, so it
    // works on the project as this output needs it.
    TJobHandler::Prepare();
    if (Project) Project->CompileAndReport();
}

bool TSCHJobHandler::AcceptsKind(const QString& Kind) const {
    return SameName(Kind, QStringLiteral("SCH"));
}

// Decides whether nodes show physical designators and full net names. Both conditions are needed:
// a physical document in some other kind of schematic output still shows logical names.
bool TSCHJobHandler::IsPhysicalSchPrint(const TSourceDocument& ADocument) const {
    return ADocument.IsPhysical && dynamic_cast<TOutputConfig_SCHPrint*>(Configuration);
}

// Builds either the selected document alone or the whole sheet hierarchy, following the PrintWhat
// that Prepare has set. It must run before Restore, which resets PrintWhat and DocumentPath.
void TSCHJobHandler::BuildTableOfContents() {
    TJobHandler::BuildTableOfContents();
    if (!Project) return;
    const TOutputGroup* group = Configuration->Group;
    const int32_t printWhat = group ? const_cast<TOutputGroup*>(group)->PrinterOptions().PrintWhat : 0;
    if (printWhat != 0) {
        OutputNode->AddQualifier(QStringLiteral("Selected Document"));
        // The selected document is added without its sub-sheets, since only its own pages are
        // printed in this mode.
        if (Document) AddDocument(Document, *OutputNode, false);
        return;
    }
    OutputNode->AddQualifier(QStringLiteral("All Documents"));
    const bool physical =
        SameName(Configuration->DocumentPath, QStringLiteral("[Project Physical Documents]"));
    OutputNode->AddQualifier(physical ? QStringLiteral("Physical") : QStringLiteral("Logical"));
    std::vector<TSourceDocument*> documents =
        physical ? Project->PhysicalDocuments : Project->LogicalDocuments();
    TSourceDocument* top = physical ? Project->TopLevelPhysicalDocument : Project->TopLevelLogicalDocument;
    // The top-level document goes first and brings its sub-sheets with it, nested. The loop after
    // it adds the documents this walk did not reach, so sheets outside the hierarchy still get a
    // node directly below the output.
    if (top) AddDocument(top, *OutputNode, true);
    for (TSourceDocument* document : documents)
        if (std::find(FAdded.begin(), FAdded.end(), document) == FAdded.end())
            AddDocument(document, *OutputNode, true);
}

// Adds a node for the document, then its sub-sheets, then its own objects. Documents of a kind
// that AcceptsKind refuses are dropped together with everything below them.
void TSCHJobHandler::AddDocument(TSourceDocument* ADocument, TNode& Parent, bool WithSubSheets) {
    if (!ADocument || !AcceptsKind(ADocument->GetDocumentKind())) return;
    // Recorded before the recursion starts, so a sheet that refers back to one of its ancestors
    // ends the walk instead of repeating it forever.
    FAdded.push_back(ADocument);
    auto* locator = NewLocator<TSchTOCObject>();
    locator->CreateForDocument(ADocument, false, Pages);
    TNode* node = Parent.AddChild(ADocument->FileName(), locator);
    if (ADocument->IsPhysical && !ADocument->PhysicalInstanceName.isEmpty())
        node->AddQualifier(ADocument->PhysicalInstanceName);
    if (WithSubSheets) {
        // Sub-sheets in the order of their sheet keys.
        std::vector<std::pair<QString, TSourceDocument*>> children;
        for (int32_t i = 0; i < ADocument->ChildDocuments.GetCount(); ++i) {
            auto* child = static_cast<TSourceDocument*>(ADocument->ChildDocuments.GetItem(i));
            if (!child || std::find(FAdded.begin(), FAdded.end(), child) != FAdded.end()) continue;
            const TParameter* number = child->FindParameter(QStringLiteral("SheetNumber"));
            children.emplace_back(SheetKeyOf(number ? number->Value : QString(), child->FileName()), child);
        }
        // The stable sort leaves sub-sheets with equal keys in the order of the child list.
        std::stable_sort(children.begin(), children.end(), [](const auto& A, const auto& B) {
            return A.first.compare(B.first, Qt::CaseInsensitive) < 0;
        });
        // Checked a second time because the recursion for an earlier sibling may have added this
        // document in the meantime.
        for (const auto& child : children)
            if (std::find(FAdded.begin(), FAdded.end(), child.second) == FAdded.end())
                AddDocument(child.second, *node, true);
    }
    for (const char* group : {"Components", "Nets", "Ports"}) {
        // The group is filled while still detached and joins the tree only if something was added,
        // so no empty "Nets" or "Ports" heading appears.
        auto holder = std::make_unique<TNode>(QLatin1String(group), nullptr);
        const QString name = QLatin1String(group);
        if (name == QLatin1String("Components"))
            AddComponents(*ADocument, *holder, true);
        else if (name == QLatin1String("Nets"))
            AddNets(*ADocument, *holder);
        else
            AddPorts(*ADocument, *holder);
        if (holder->HasChildren()) node->AddChild(std::move(holder));
    }
}

// Groups the document's parts by logical designator in order of first appearance, then adds one
// node for a single part or one node per part for a component of several. Every node sits directly
// below Node; pins go below their part if WithPins is set.
void TSCHJobHandler::AddComponents(TSourceDocument& ADocument, TNode& Node, bool WithPins) {
    // Parts of one designator make one component.
    std::vector<std::pair<QString, std::vector<TPart*>>> components;
    for (int32_t i = 0; i < ADocument.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(ADocument.Parts.GetItem(i));
        if (!part) continue;
        auto found = std::find_if(components.begin(), components.end(),
                                  [&](const auto& C) { return C.first == part->LogicalDesignator; });
        if (found == components.end())
            components.emplace_back(part->LogicalDesignator, std::vector<TPart*>{part});
        else
            found->second.push_back(part);
    }
    const bool physicalNames = IsPhysicalSchPrint(ADocument);
    const int32_t zoom = Settings ? Settings->ZoomLevel : 50;
    const auto addPins = [&](TPart& Part, TNode& Under) {
        if (!WithPins) return;
        for (int32_t p = 0; p < Part.Pins.GetCount(); ++p) {
            auto* pin = static_cast<TNetItem*>(Part.Pins.GetItem(p));
            if (!pin || pin->IsHidden) continue;
            // The model's pin number, or its Id if there is none, is the fallback for a designator
            // the editor cannot give.
            QString designator = pin->PinNumber.isEmpty() ? pin->Id : pin->PinNumber;
            InterfacePtr<ISch_Pin> schPin;
            if (pin->SCHObjectHandle && Supports<ISch_Pin>(pin->SCHObjectHandle.Get(), schPin)) {
                bool hidden = false;
                // The editor may hide a pin the model does not mark as hidden, so both are asked.
                if (Succeeded(schPin->Raw_GetState_IsHidden(&hidden)) && hidden) continue;
                designator = EditorText([&] { return schPin->GetState_Designator(); }, designator);
            }
            TRect rect{};
            // The result is not tested: a pin without a readable rectangle keeps the zeroed one
            // and still gets its node.
            SchRect(pin->SCHObjectHandle, rect);
            auto* locator = NewLocator<TSchTOCObject>();
            locator->Create(rect, false, QStringLiteral("PI") + MakeBookmarkName(designator), rect, zoom,
                            Pages, &ADocument);
            Under.AddChild(designator, locator);
        }
    };
    for (auto& component : components) {
        std::vector<TPart*>& parts = component.second;
        const auto nameOf = [&](TPart& Part) {
            return physicalNames ? Part.GetFullPhysicalDesignatorForDisplay()
                                 : Part.GetFullLogicalDesignatorForDisplay();
        };
        const auto locate = [&](TPart& Part, const QString& Word) {
            TRect rect{}, word{};
            SchRect(Part.SCHObjectHandle, rect);
            // The bookmark's rectangle starts as the part's own and shrinks to the designator text
            // if the editor knows where that is.
            word = rect;
            if (const InterfacePtr<ISch_Designator> designator = DesignatorOf(Part))
                SchRect(designator, word);
            auto* locator = NewLocator<TSchTOCObject>();
            locator->Create(rect, false, Word, word, zoom, Pages, &ADocument);
            return locator;
        };
        if (parts.size() < 2) {
            TPart& part = *parts.front();
            QString text = part.LogicalDesignator;
            if (const InterfacePtr<ISch_Designator> designator = DesignatorOf(part))
                text = EditorText([&] { return designator->GetState_Text(); }, text);
            // The visible name may be physical, while the bookmark is always made from the
            // editor's designator text or the logical designator.
            TNode* node = Node.AddChild(physicalNames ? part.GetFullPhysicalDesignatorForDisplay() : text,
                                        locate(part, QStringLiteral("CO") + MakeBookmarkName(text)));
            addPins(part, *node);
        } else {
            for (TPart* part : parts) {
                // Parts of one component share the logical designator, so each is named by its
                // display designator, which also goes into the bookmark.
                const QString name = nameOf(*part);
                TNode* node =
                    Node.AddChild(name, locate(*part, QStringLiteral("CO") + MakeBookmarkName(name)));
                addPins(*part, *node);
            }
        }
    }
}

// Adds ordinary nets first and collects bus members for grouping afterwards. Without Settings
// there are no nets at all, unlike components and ports, which fall back to a zoom of 50.
void TSCHJobHandler::AddNets(TSourceDocument& ADocument, TNode& Node) {
    if (!Settings || !Settings->GenerateNetsInfo) return;
    const int32_t zoom = Settings->ZoomLevel;
    const auto addNet = [&](TNet& Net, TNode& Under) {
        TRect box{INT_MAX, 0, 0, INT_MAX};
        bool any = false;
        for (TNetItem* item : Net.AllNetItems) {
            TRect r{};
            if (!SchRect(item ? item->SCHObjectHandle : nullptr, r)) continue;
            any = true;
            // Y up: Top is the larger value (held in the locators' Bottom slot).
            box.Left = std::min(box.Left, r.Left);
            box.Top = std::min(box.Top, r.Top);
            box.Right = std::max(box.Right, r.Right);
            box.Bottom = std::max(box.Bottom, r.Bottom);
        }
        if (!any) box = TRect{};
        auto* locator = NewLocator<TSchTOCObject>();
        // A net as a whole has no text on the sheet to mark, so its locator gets an empty word and
        // a rectangle of -1 values.
        locator->Create(box, false, QString(), TRect{-1, -1, -1, -1}, zoom, Pages, &ADocument);
        TNode* node = Under.AddChild(Net.GetFullNetName(), locator);
        auto pins = std::make_unique<TNode>(QStringLiteral("Pins"), nullptr);
        auto labels = std::make_unique<TNode>(QStringLiteral("NetLabels"), nullptr);
        auto ports = std::make_unique<TNode>(QStringLiteral("Ports"), nullptr);
        for (TNetItem* item : Net.AllNetItems) {
            if (!item) continue;
            TRect r{};
            SchRect(item->SCHObjectHandle, r);
            QString name, word;
            TNode* holder = nullptr;
            // Each item goes into at most one of the three groups. If marking of its kind is
            // switched off, holder stays null and the item is skipped.
            if (item->ObjectId == eIdPin && Settings->MarkPins) {
                name = item->GetFullPinName();
                word = QStringLiteral("PI") + MakeBookmarkName(name);
                holder = pins.get();
            } else if (item->ObjectId == eIdNetLabel && Settings->MarkNetLabels) {
                TNet* owner = item->OwnerNetLogical;
                // On a physical print the label shows the full net name, otherwise the plain one.
                // The bookmark below is made from the label's own Id in both cases: "D[0]" gives
                // "NLD000".
                name = !owner                          ? QStringLiteral("?")
                       : IsPhysicalSchPrint(ADocument) ? owner->GetFullNetName()
                                                       : owner->GetNetName();
                word = QStringLiteral("NL") + MakeBookmarkName(item->Id);
                holder = labels.get();
            } else if (item->ObjectId == eIdPort && Settings->MarkPortsId) {
                name = item->GetOwnerNetFullName();
                word = QStringLiteral("PO") + MakeBookmarkName(item->Id);
                holder = ports.get();
            }
            if (!holder) continue;
            auto* itemLocator = NewLocator<TSchTOCObject>();
            itemLocator->Create(r, false, word, r, zoom, Pages, &ADocument);
            holder->AddChild(name, itemLocator);
        }
        // Moves the non-empty groups into the net's node in a fixed order; the others are
        // destroyed with their unique_ptr when addNet returns.
        for (auto* group : {&pins, &labels, &ports})
            if ((*group)->HasChildren()) node->AddChild(std::move(*group));
    };
    std::vector<TNet*> buses;
    for (int32_t i = 0; i < ADocument.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(ADocument.Nets.GetItem(i));
        if (!net) continue;
        if (net->IsBusElement || net->IsBusSection) {
            buses.push_back(net);
            continue;
        }
        addNet(*net, Node);
    }
    // Bus members below a node of their bus's full name.
    std::vector<std::pair<QString, TNode*>> busNodes;
    // The first member of a bus creates the bus node and later members with the same prefix find
    // it in busNodes. The bus node has no locator, being only a heading.
    for (TNet* net : buses) {
        const QString bus = net->GetBusPrefix();
        auto found =
            std::find_if(busNodes.begin(), busNodes.end(), [&](const auto& B) { return B.first == bus; });
        TNode* busNode = found != busNodes.end() ? found->second : nullptr;
        if (!busNode) {
            busNode = Node.AddChild(bus, nullptr);
            busNodes.emplace_back(bus, busNode);
        }
        addNet(*net, *busNode);
    }
}

// Lists each port of the document with its rectangle as both the target and the marked word,
// independent of the MarkPortsId setting that governs ports below nets.
void TSCHJobHandler::AddPorts(TSourceDocument& ADocument, TNode& Node) {
    const int32_t zoom = Settings ? Settings->ZoomLevel : 50;
    for (int32_t i = 0; i < ADocument.Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(ADocument.Ports.GetItem(i));
        if (!port) continue;
        TRect r{};
        SchRect(port->SCHObjectHandle, r);
        auto* locator = NewLocator<TSchTOCObject>();
        locator->Create(r, false, QStringLiteral("PO") + MakeBookmarkName(port->Id), r, zoom, Pages,
                        &ADocument);
        Node.AddChild(port->Id, locator);
    }
}

bool TCorvaneJobHandler::AcceptsKind(const QString& Kind) const {
    return SameName(Kind, QStringLiteral("CORVANE"));
}

// A simpler walk than the schematic one: sub-documents keep the order of the child list, there is
// no qualifier for physical instances, and neither nets nor ports are listed. FAdded guards
// against repeated documents in the same way.
void TCorvaneJobHandler::AddDocument(TSourceDocument* ADocument, TNode& Parent, bool WithSubSheets) {
    if (!ADocument || !AcceptsKind(ADocument->GetDocumentKind())) return;
    FAdded.push_back(ADocument);
    auto* locator = NewLocator<TSchTOCObject>();
    locator->CreateForDocument(ADocument, false, Pages);
    TNode* node = Parent.AddChild(ADocument->FileName(), locator);
    if (WithSubSheets)
        for (int32_t i = 0; i < ADocument->ChildDocuments.GetCount(); ++i) {
            auto* child = static_cast<TSourceDocument*>(ADocument->ChildDocuments.GetItem(i));
            if (child && std::find(FAdded.begin(), FAdded.end(), child) == FAdded.end())
                AddDocument(child, *node, true);
        }
    // Components only, without pins; kept even when empty.
    TNode* components = node->AddChild(QStringLiteral("Components"), nullptr);
    AddComponents(*ADocument, *components, false);
}

// ---- bills of materials, rule checks

void TBOMJobHandler::Prepare() {
    TJobHandler::Prepare();
    if (!Project) return;
    // A list for one document compiles just for that document, while one for the project compiles
    // all of it and reports the result.
    if (Document)
        CompileForDocument();
    else
        Project->CompileAndReport();
}

// Adds one node per row of the spreadsheet the output is based on. If no file is named, found or
// readable, the output keeps its bare node and the run goes on.
void TBOMJobHandler::BuildTableOfContents() {
    TJobHandler::BuildTableOfContents();
    // The user's text is preferred, because Prepare may have replaced the configuration's path by
    // that of the resolved document.
    const QString text = SavedDocumentPath.isEmpty() ? Configuration->DocumentPath : SavedDocumentPath;
    const QString file = BomSpreadsheetOfDocumentText(text, Project);
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    // The sheet of a workbook, or the rows of a delimited text or XML grid export.
    const std::unique_ptr<TBomReader> made = CreateBomReader(file, QString());
    if (!made || !made->Read()) return;
    TBomReader& reader = *made;
    auto components = std::make_unique<TNode>(QStringLiteral("Components"), nullptr);
    const int32_t zoom = Settings ? Settings->ZoomLevel : 50;
    for (int32_t i = 0; i < reader.Count(); ++i) {
        auto* locator = NewLocator<TBomTOCObject>();
        // A row may list several designators. The bookmark uses the first one while the node shows
        // the whole text: "R1, R2" gives the bookmark "BCR1" below a node "R1, R2".
        const QString first = reader.Designator(i).section(u',', 0, 0).trimmed();
        locator->Create(reader.CellRect(i), false, QStringLiteral("BC") + MakeBookmarkName(first),
                        reader.CellRect(i), zoom, Pages);
        components->AddChild(reader.Designator(i), locator);
    }
    if (components->HasChildren()) OutputNode->AddChild(std::move(components));
}

void TERCJobHandler::BuildTableOfContents() {
    TJobHandler::BuildTableOfContents();
    const QString text = SavedDocumentPath;
    // An empty setting, a project file path and the "[Project]" text all mean the whole project.
    // The saved text is tested, not the resolved path that Prepare has put in its place.
    const bool all = text.isEmpty() || text.contains(QLatin1String("prjpcb"), Qt::CaseInsensitive) ||
                     text.contains(QLatin1String("[Project]"), Qt::CaseInsensitive);
    OutputNode->AddQualifier(all ? QStringLiteral("All Documents") : QStringLiteral("Selected Document"));
}

// ---- PCB prints

void TPCBJobHandler::Prepare() {
    TJobHandler::Prepare();
    CompileForDocument();
}

// Builds document, then printouts, then the components and nets visible on each printout. The tree
// stays shorter where information is missing: without a print interface it ends at the document
// node, and without the PCB editor at the printouts.
void TPCBJobHandler::BuildTableOfContents() {
    TJobHandler::BuildTableOfContents();
    if (!Document) return;
    const InterfacePtr<IPcbPrint_OutputGenerator> print = PcbPrintOf(*Configuration);
    auto* documentLocator = NewLocator<TPCBTOCObject>();
    documentLocator->CreateForPrintout(0, false, Pages);
    TNode* documentNode = OutputNode->AddChild(Document->FileName(), documentLocator);
    if (!print) return;
    int32_t count = 0;
    uint8_t mode = 0;
    TPoint lowerLeft{}, upperRight{};
    if (Failed(print->Raw_GetState_PrintoutCount(&count))) return;
    // A print area whose corners cannot be read is treated as mode 0, for which InsidePrintArea
    // accepts every object. Objects are then listed too freely rather than lost.
    if (Succeeded(print->Raw_GetState_PrintAreaMode(&mode)) && mode != 0 &&
        (Failed(print->Raw_GetState_PrintAreaLowerLeft(&lowerLeft)) ||
         Failed(print->Raw_GetState_PrintAreaUpperRight(&upperRight))))
        mode = 0;
    const auto inside = [&](const TRect& R) { return InsidePrintArea(R, mode, lowerLeft, upperRight); };
    const InterfacePtr<IPCB_ServerInterface> server = PcbEditorServer(true);
    if (!server)
        PublishMessage(QStringLiteral("The PCB editor does not run: the components, pads and nets of ") +
                       Document->FileName() + QStringLiteral(" get no bookmarks"));
    const int32_t zoom = Settings ? Settings->ZoomLevel : 50;
    const auto locate = [&](const TRect& Rect, const QString& Word, const TRect& WordRect, int32_t Printout) {
        auto* locator = NewLocator<TPCBTOCObject>();
        locator->Create(Rect, false, Word, WordRect, zoom, Pages, Printout, Document);
        return locator;
    };
    for (int32_t i = 0; i < count; ++i) {
        // Printouts are counted from 0 in the interface and from 1 in the default name, which
        // SidesOf replaces if the printout has its own.
        QString name = QStringLiteral("Printout %1").arg(i + 1);
        const TPrintedSides sides = SidesOf(*print, i, name);
        auto* locator = NewLocator<TPCBTOCObject>();
        locator->CreateForPrintout(i, false, Pages);
        TNode* printout = documentNode->AddChild(name, locator);
        auto components = std::make_unique<TNode>(QStringLiteral("Components"), nullptr);
        auto nets = std::make_unique<TNode>(QStringLiteral("Nets"), nullptr);
        // The test for server inside the loop condition skips the walk altogether when the editor
        // is absent.
        for (int32_t p = 0; server && p < Document->Parts.GetCount(); ++p) {
            auto* part = static_cast<TPart*>(Document->Parts.GetItem(p));
            const InterfacePtr<IPCB_Component> component =
                part ? PcbObjectOf<IPCB_Component>(*server, part->PCBObjectHandle) : nullptr;
            TRect rect{};
            if (!component || !PcbRect(*component, rect)) continue;
            const bool bottomPad = HasBottomPad(*component);
            // A component must pass both tests, side and area. The side test needs to know about
            // bottom pads, since a top-layer component with such pads follows the DoubleSided
            // setting instead of Top.
            if (!sides.Prints(LayerOf(*component), bottomPad) || !inside(rect)) continue;
            QString designator = part->LogicalDesignator;
            TRect word = rect;
            IPCB_Text* text = nullptr;
            // The component's name text supplies both the designator and the place to mark. If it
            // is missing, the model's designator and the component's rectangle are used.
            if (Succeeded(component->Raw_GetState_Name(&text)) && text) {
                const InterfacePtr<IPCB_Text> held = InterfacePtr<IPCB_Text>::Adopt(text);
                designator = EditorText([&] { return held->GetState_Text(); }, designator);
                PcbRect(*held, word);
            }
            // Only a designator printed in the area gets its bookmark.
            const QString bookmark =
                inside(word) ? QStringLiteral("CO") + MakeBookmarkName(designator) : QString();
            TNode* node = components->AddChild(designator, locate(rect, bookmark, word, i));
            for (const InterfacePtr<IPCB_Primitive>& pad : MembersOf(*component, ePadObject)) {
                TRect padRect{};
                // The component's bottomPad flag is used for the pad as well, so a top-layer pad
                // of a double-sided component follows the same setting as the component. Pads on
                // neither outer layer pass the side test.
                if (!PcbRect(*pad, padRect) || !sides.Prints(LayerOf(*pad), bottomPad) || !inside(padRect))
                    continue;
                InterfacePtr<IPCB_Pad> asPad;
                QString padName;
                if (!Supports<IPCB_Pad>(pad.Get(), asPad) || Failed(asPad->Raw_GetState_Name(&padName)))
                    continue;
                node->AddChild(padName,
                               locate(padRect, QStringLiteral("PA") + MakeBookmarkName(padName), padRect, i));
            }
        }
        for (int32_t n = 0; server && Settings && Settings->GenerateNetsInfo && n < Document->Nets.GetCount();
             ++n) {
            auto* net = static_cast<TNet*>(Document->Nets.GetItem(n));
            const InterfacePtr<IPCB_Net> pcbNet =
                net ? PcbObjectOf<IPCB_Net>(*server, net->PCBObjectHandle) : nullptr;
            if (!pcbNet) continue;
            // The net's extent: all of its objects on the board.
            TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            bool any = false;
            for (const InterfacePtr<IPCB_Primitive>& member : MembersOf(*pcbNet, eNoObject)) {
                TRect r{};
                if (!PcbRect(*member, r)) continue;
                box = TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                            std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom)};
                any = true;
            }
            if (!any || !inside(box)) continue;
            auto netNode = std::make_unique<TNode>(net->GetFullNetName(),
                                                   locate(box, QString(), TRect{-1, -1, -1, -1}, i));
            // With MarkPins off the list is empty, and as nets without children are dropped below,
            // the printout then shows no nets at all.
            for (TNetItem* item : Settings->MarkPins ? net->AllNetItems : std::vector<TNetItem*>()) {
                if (!item || item->ObjectId != eIdPin) continue;
                const InterfacePtr<IPCB_Pad> pad = PcbObjectOf<IPCB_Pad>(*server, item->PCBObjectHandle);
                TRect padRect{};
                if (!pad || !PcbRect(*pad, padRect) || !inside(padRect)) continue;
                IPCB_Component* owner = nullptr;
                if (Failed(pad->Raw_GetState_Component(&owner)) || !owner) continue;
                const InterfacePtr<IPCB_Component> component = InterfacePtr<IPCB_Component>::Adopt(owner);
                // The side is judged by the component that owns the pad. A pad without an owner
                // has no side to judge and was skipped above.
                if (!sides.Prints(LayerOf(*component), HasBottomPad(*component))) continue;
                const QString pin = item->GetFullPinName();
                netNode->AddChild(pin,
                                  locate(padRect, QStringLiteral("PA") + MakeBookmarkName(pin), padRect, i));
            }
            // Only nets with pads on the printout are listed.
            if (netNode->HasChildren()) nets->AddChild(std::move(netNode));
        }
        if (components->HasChildren()) printout->AddChild(std::move(components));
        if (nets->HasChildren()) printout->AddChild(std::move(nets));
    }
}

// Applies the printout's three side settings to one object. With Top on and DoubleSided off, a
// top-layer component that has a bottom pad is not printed, whereas one without such a pad is.
// Bottom-layer objects depend on Bottom alone, and objects on all other layers always pass.
bool OnPrintedSide(int32_t Layer, bool ComponentHasBottomPad, bool Top, bool Bottom, bool DoubleSided) {
    if (Layer == eV6_TopLayer) return ComponentHasBottomPad ? DoubleSided : Top;
    if (Layer == eV6_BottomLayer) return Bottom;
    return true;
}

// Accepts an object if its lower-left or its upper-right corner lies in the area, edges included.
// For an area from (0,0) to (100,100), an object from (90,90) to (150,150) passes by its
// lower-left corner.
bool InsidePrintArea(const TRect& Object, uint8_t Mode, const TPoint& LowerLeft, const TPoint& UpperRight) {
    if (Mode == 0) return true;
    const auto inside = [&](int32_t X, int32_t Y) {
        // The smaller and larger values are worked out here, so the two corners of the area may
        // come in either order.
        return X >= std::min(LowerLeft.X, UpperRight.X) && X <= std::max(LowerLeft.X, UpperRight.X) &&
               Y >= std::min(LowerLeft.Y, UpperRight.Y) && Y <= std::max(LowerLeft.Y, UpperRight.Y);
    };
    // Left, Bottom (held in Top) and Right, Top (held in Bottom).
    return inside(Object.Left, Object.Top) || inside(Object.Right, Object.Bottom);
}

// ---- choosing and running

std::unique_ptr<TJobHandler> CreateJobHandler(TProject* Project, const QString& JobFileName,
                                              TOutputConfiguration* Configuration,
                                              TPublishSettings* Settings) {
    if (!Configuration) return nullptr;
    // The kind is compared with exact case, the output name without regard to case. Within a kind
    // the special outputs are tested first and the general handler takes the rest.
    const QString kind = Configuration->GetDocumentKind();
    const QString output = PredefinedName(*Configuration);
    if (kind == QLatin1String("SCH")) {
        if (SameName(output, QStringLiteral("BOM_PartType")))
            return std::make_unique<TBOMJobHandler>(Project, JobFileName, Configuration, Settings);
        if (SameName(output, QStringLiteral("Electrical Rules Check")))
            return std::make_unique<TERCJobHandler>(Project, JobFileName, Configuration, Settings);
        return std::make_unique<TSCHJobHandler>(Project, JobFileName, Configuration, Settings);
    }
    if (kind == QLatin1String("CORVANE"))
        return std::make_unique<TCorvaneJobHandler>(Project, JobFileName, Configuration, Settings);
    if (kind == QLatin1String("PCB")) {
        if (SameName(output, QStringLiteral("Design Rules Check")))
            return std::make_unique<TDRCJobHandler>(Project, JobFileName, Configuration, Settings);
        return std::make_unique<TPCBJobHandler>(Project, JobFileName, Configuration, Settings);
    }
    if (kind == QLatin1String("SIMDATA"))
        return std::make_unique<TSDFJobHandler>(Project, JobFileName, Configuration, Settings);
    // Null stands for a kind no handler serves; PublishMedium reports such an output and goes on
    // with the next.
    return nullptr;
}

namespace {

// Runs one output from Prepare to the publisher. Each failure between Prepare and the regular
// Restore restores by hand and rethrows, so the project does not stay in the output's state.
void PublishPages(TJobHandler& Handler, TPublisher& Publisher, const QString& Name) {
    TReleaseManager& release = ReleaseManager();
    struct TEndEntry {
        TReleaseManager& R;
        // Closes the entry that PublishMedium opened for this output, on every return and on
        // exceptions alike.
        ~TEndEntry() {
            R.SetOutputSuccessLevel(3);
            R.EndOutputEntry();
        }
    } end{release};
    Handler.Prepare();
    try {
        Handler.GeneratePages();
    } catch (...) {
        Handler.Restore();
        throw;
    }
    if (Handler.Pages.empty()) {
        PublishMessage(QStringLiteral("No page to publish for ") + Name);
        release.SetOutputSuccessLevel(2);
        Handler.Restore();
        return;
    }
    try {
        Handler.BuildTableOfContents();
    } catch (...) {
        Handler.Restore();
        throw;
    }
    // The configuration and project are back in their saved state before publishing starts. The
    // publisher needs only Pages and Root, which the handler still holds.
    Handler.Restore();
    StatusSetText(eStatusAnimation_Generating, QStringLiteral("Publishing to ") + Publisher.KindName());
    Publisher.BeginOutput(Name);
    Publisher.AddPages(Handler.Pages);
    // The second argument is the index of this output's first page in the publication. If AddPages
    // raised PageCount from 5 to 8 with three pages, it is 8 - 3 = 5, so AddPages has to come
    // first.
    Publisher.AddTableOfContents(*Handler.Root, Publisher.PageCount - int32_t(Handler.Pages.size()));
    Publisher.EndOutput();
}

// Publishes an output that writes its own web page. GeneratePages is not called, as the generator
// writes files straight into the publisher's staging folder.
void PublishWebPages(TJobHandler& Handler, TWebPublisher& Publisher, TProject* Project) {
    TReleaseManager& release = ReleaseManager();
    Handler.Prepare();
    struct TEnd {
        TJobHandler& H;
        TReleaseManager& R;
        // Restore sits in the destructor and so runs last, after the page and the table of
        // contents have been handed over, because GenerateWebPage still needs the prepared
        // configuration.
        ~TEnd() {
            R.SetOutputSuccessLevel(3);
            R.EndOutputEntry();
            H.Restore();
        }
    } end{Handler, release};
    StatusSetText(eStatusAnimation_Generating, QStringLiteral("Publishing to ") + Publisher.KindName());
    Handler.BuildTableOfContents();
    Publisher.AddFile(Handler.GenerateWebPage(Project, Publisher.StagingFolder));
    Publisher.AddLinkedTableOfContents(*Handler.Root, Publisher.PageCount - int32_t(Handler.Pages.size()));
}

} // namespace

// Publishes the outputs of one medium in the given order and tells whether the publication has at
// least one page. Outputs without a fitting handler are reported and skipped and do not end the
// run.
bool PublishMedium(TOutputMedium* Medium, TPublishSettings& Settings, TProject* Project,
                   const std::vector<TOutputConfiguration*>& Outputs, const QString& JobFileName) {
    std::unique_ptr<TPublisher> publisher = CreatePublisher(Settings);
    if (!publisher) return false;
    TReleaseManager& release = ReleaseManager();
    const QString kind = GetPublishSettingsDescription(Settings);
    const QString target = GetPublishSettingsTarget(Settings);
    release.BeginMediumEntry(Medium ? Medium->Name : QString(), kind, target);
    // From here on every return closes the medium's entry, also the one taken when BeginPublish
    // refuses.
    struct TEndMedium {
        TReleaseManager& R;
        ~TEndMedium() { R.EndMediumEntry(); }
    } endMedium{release};
    if (!publisher->BeginPublish()) return false;
    auto* web = dynamic_cast<TWebPublisher*>(publisher.get());
    for (TOutputConfiguration* output : Outputs) {
        if (!output) continue;
        release.BeginOutputEntry(output->Name, output->GetGeneratorName(), target);
        std::unique_ptr<TJobHandler> handler = CreateJobHandler(Project, JobFileName, output, &Settings);
        if (!handler) {
            PublishMessage(output->Name + QStringLiteral(" is not compatible with ") + kind);
            release.SetOutputSuccessLevel(2);
            // Closed by hand, because the guards that otherwise end the entry live in PublishPages
            // and PublishWebPages, and neither is called for this output.
            release.EndOutputEntry();
            continue;
        }
        // The web route needs both a web publisher and an output that can write web pages; every
        // other combination is published page by page.
        if (web && output->HasCapability(eOutputCanGenerateWebPages))
            PublishWebPages(*handler, *web, Project);
        else
            PublishPages(*handler, *publisher, output->Name);
    }
    publisher->EndPublish();
    // The file names are read after EndPublish, once the publication is complete, and go into the
    // release's record before any file is opened.
    for (int32_t i = 0; i < publisher->GetOutputFileCount(); ++i)
        release.RecordGeneratedFile(publisher->GetOutputFileName(i));
    if (Settings.ShouldOpenOutput()) publisher->OpenOutputFiles();
    return publisher->PageCount > 0;
}

} // namespace atlasdesk
