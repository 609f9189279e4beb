/*
 * Compiles projects that mix schematics with VHDL and Verilog by feeding an HDL analyser around
 * the compile steps of TProject. PrepareHdlCompile writes netlists for the marked schematics; the
 * scanning functions then find the units each file declares and uses, and AnalysisOrder turns them
 * into an order. With reordering on, the document list runs from the top of the design to its
 * leaves, and AnalyseAll walks it backwards so that used units come before their users. The
 * analyser is shared state, reset before each full pass and again when a compile ends.
 * HdlCompileFailed carries a failed analysis from the steps to CompileProject. GenerateHDL is a
 * separate path, through generators registered by document kind.
 */
#include "atlasdesk/projects/AbstractVHDLProject.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/CompileOutput.h"
#include "atlasdesk/projects/ProjectCompileServices.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/VHDLInterfaces.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace vhdl_project {

// The library that project files are analysed into. It has to agree with the "WORK" prefix that
// ScanVhdlUnits looks for, as a reference such as work.alu is resolved in this library.
const QString cWork = QStringLiteral("work");

// A function-local static is built on the first call, so a generator can be registered during the
// static initialisation of another source file. Keys are upper-case document kinds; both
// SetHDLGenerator and GenerateHDL convert before they look up.
std::map<QString, THDLGenerator>& Generators() {
    static std::map<QString, THDLGenerator> generators;
    return generators;
}

// The analyser is reset on every way out of a compile, before the frame closes; a
// failure is logged, as a destructor that raised while a cancel passes would end the program.
struct TAnalyserReset {
    ~TAnalyserReset() {
        try {
            ResetHdlAnalyser();
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("Resetting the HDL analyser failed:") << e.what();
        }
    }
};

// These three tests read ObjectId without a null check, so a caller must already hold a document.
// They go by object id, whereas IsTestbench goes by the document kind.
bool IsVhdl(const TSourceDocument* Document) {
    return Document->ObjectId == eIdDocumentVHDL;
}
bool IsVerilog(const TSourceDocument* Document) {
    return Document->ObjectId == eIdDocumentVERILOG;
}
bool IsSchematic(const TSourceDocument* Document) {
    return Document->ObjectId == eIdDocumentSCH;
}

// The text of a file as the analyser would read it; empty when it cannot be read.
QString ReadText(const QString& Path) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error)) return QString();
    return QString::fromUtf8(bytes);
}

// Identifiers in upper case, with "." kept as a token of its own; comments, strings and
// other punctuation dropped.
QStringList HdlTokens(const QString& Text, bool Vhdl) {
    QStringList tokens;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = Text[i];
        if (Vhdl && c == u'-' && i + 1 < n && Text[i + 1] == u'-') {
            while (i < n && Text[i] != u'\n')
                ++i;
        } else if (!Vhdl && c == u'/' && i + 1 < n && Text[i + 1] == u'/') {
            while (i < n && Text[i] != u'\n')
                ++i;
        } else if (!Vhdl && c == u'/' && i + 1 < n && Text[i + 1] == u'*') {
            const qsizetype end = Text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'"') {
            ++i;
            // A string ends at its closing quote or at the end of the line, so an unclosed quote
            // hides the rest of one line and not the rest of the file. A doubled quote inside a
            // VHDL string reads as two strings side by side, which drops the same text. The step
            // past the quote may leave i at n + 1, which the loop test accepts as the end.
            while (i < n && Text[i] != u'"' && Text[i] != u'\n')
                ++i;
            ++i;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i;
            while (i < n && (Text[i].isLetterOrNumber() || Text[i] == u'_' || (!Vhdl && Text[i] == u'$')))
                ++i;
            // Upper case makes VHDL names, which ignore case, compare equal. Verilog names are
            // folded too, so that a VHDL reference to work.Alu finds a Verilog module alu in
            // AnalysisOrder.
            tokens << Text.mid(start, i - start).toUpper();
        } else {
            // "." joins selected names; ";" ends a statement, so "end;" binds nothing after it.
            if (c == u'.' || c == u';') tokens << QString(c);
            ++i;
        }
    }
    return tokens;
}

// The scanners pass in whatever token stands at a fixed distance, which may be a separator or,
// past the end of the text, an empty string. Both are turned away here, so the scanners need no
// checks of their own.
void AddOnce(QStringList& List, const QString& Name) {
    if (!Name.isEmpty() && Name != u'.' && Name != u';' && !List.contains(Name)) List << Name;
}

} // namespace vhdl_project

using namespace vhdl_project;

// Registers a generator for a document kind and hands back the one it replaces, so a caller can
// restore it later. An empty generator removes the entry. The count test comes first because
// operator[] on a missing key would insert an empty generator.
THDLGenerator SetHDLGenerator(const QString& DocumentKind, THDLGenerator Generator) {
    const QString key = DocumentKind.toUpper();
    THDLGenerator previous = Generators().count(key) ? Generators()[key] : THDLGenerator();
    if (Generator)
        Generators()[key] = std::move(Generator);
    else
        Generators().erase(key);
    return previous;
}

// Matches keywords by their position in the token list, without parsing the language. For "entity
// alu is" it declares ALU; for "architecture rtl of alu is" it uses ALU; for "use work.pkg.all" it
// uses PKG.
THdlFileUnits ScanVhdlUnits(const QString& Text) {
    THdlFileUnits units;
    const QStringList t = HdlTokens(Text, true);
    // Answers an empty string outside the list, so looking behind the first token or ahead of the
    // last one simply matches nothing.
    const auto at = [&t](qsizetype i) { return i >= 0 && i < t.size() ? t[i] : QString(); };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QString& word = t[i];
        // In "end entity alu;" or "end package pkg;" the keyword closes a unit. Without this test
        // it could be taken for the start of another one.
        if (at(i - 1) == QLatin1String("END")) continue;
        if (word == QLatin1String("ENTITY") || word == QLatin1String("PACKAGE")) {
            // "entity work.x" instantiates; "package body x" needs its package.
            if (at(i + 1) == QLatin1String("WORK") && at(i + 2) == u'.') continue;
            if (word == QLatin1String("PACKAGE") && at(i + 1) == QLatin1String("BODY"))
                AddOnce(units.Used, at(i + 2));
            else if (at(i + 2) == QLatin1String("IS"))
                AddOnce(units.Declared, at(i + 1));
        } else if ((word == QLatin1String("ARCHITECTURE") || word == QLatin1String("CONFIGURATION")) &&
                   at(i + 2) == QLatin1String("OF")) {
            // An architecture or configuration needs its entity analysed first. The tokens are
            // ARCHITECTURE, RTL, OF, ALU, so the entity's name stands three places on.
            AddOnce(units.Used, at(i + 3));
        } else if (word == QLatin1String("WORK") && at(i + 1) == u'.' && at(i + 2) != QLatin1String("ALL")) {
            AddOnce(units.Used, at(i + 2));
        }
    }
    // A file that holds both an entity and its architecture, or a package and its body, serves
    // itself. What is left in Used has to come from elsewhere.
    for (const QString& declared : units.Declared)
        units.Used.removeAll(declared);
    return units;
}

// Used stays empty, so a Verilog file waits for no other file, though VHDL files may still wait
// for the modules it declares. "endmodule" is a single token and so does not match MODULE.
THdlFileUnits ScanVerilogUnits(const QString& Text) {
    THdlFileUnits units;
    const QStringList t = HdlTokens(Text, false);
    for (qsizetype i = 0; i + 1 < t.size(); ++i)
        if (t[i] == QLatin1String("MODULE") || t[i] == QLatin1String("MACROMODULE"))
            AddOnce(units.Declared, t[i + 1]);
    return units;
}

// Gives each file the number of the pass in which it could be analysed if the list were walked
// repeatedly from the front, then sorts by that number. Say file 0 uses file 2 and file 1 uses
// file 0. File 2 gets pass 1; file 0 needs a later file, so it gets 2; file 1 needs an earlier
// one, so it also gets 2. The order is 2, 0, 1. The result holds indexes into Units, each once.
std::vector<int32_t> AnalysisOrder(const std::vector<THdlFileUnits>& Units) {
    const int32_t n = int32_t(Units.size());
    // When two files declare the same unit, the one listed first provides it for all users. Units
    // that no file declares, such as those of an outside library, are looked up as -1 and put no
    // constraint on the order.
    QHash<QString, int32_t> declaredBy;
    for (int32_t i = 0; i < n; ++i)
        for (const QString& unit : Units[size_t(i)].Declared)
            if (!declaredBy.contains(unit)) declaredBy.insert(unit, i);
    std::vector<std::vector<int32_t>> uses(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        for (const QString& unit : Units[size_t(i)].Used) {
            const int32_t d = declaredBy.value(unit, -1);
            if (d >= 0 && d != i) uses[size_t(i)].push_back(d);
        }

    // The pass of each file; 0 unknown, -1 on the walk's path, cUnordered in or after a cycle.
    constexpr int32_t cUnordered = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> pass(static_cast<size_t>(n), 0);
    struct TFrame {
        int32_t File;
        size_t Next;
        int32_t Pass;
    };
    for (int32_t root = 0; root < n; ++root) {
        if (pass[size_t(root)] != 0) continue;
        // Iterative depth-first walk: a chain of thousands of files needs no deep stack.
        std::vector<TFrame> stack{{root, 0, 1}};
        pass[size_t(root)] = -1;
        while (!stack.empty()) {
            TFrame& frame = stack.back();
            const std::vector<int32_t>& deps = uses[size_t(frame.File)];
            if (frame.Next < deps.size()) {
                // Next moves on before a child is pushed. The push may reallocate the stack and
                // leave the frame reference dangling, so nothing touches the frame after it; the
                // child's pass reaches this file later, when the child is popped.
                const int32_t d = deps[frame.Next++];
                const int32_t p = pass[size_t(d)];
                if (p == 0) {
                    pass[size_t(d)] = -1;
                    stack.push_back({d, 0, 1});
                    continue;
                }
                // A dependency still on the path closes a cycle. Testing for cUnordered here also
                // keeps p + 1 from overflowing, as cUnordered is the largest int32_t.
                if (p == -1 || p == cUnordered)
                    frame.Pass = cUnordered;
                else if (frame.Pass != cUnordered)
                    frame.Pass = std::max(frame.Pass, d > frame.File ? p + 1 : p);
                continue;
            }
            // Copied before the pop, which destroys the frame that the reference points to.
            const TFrame done = frame;
            stack.pop_back();
            pass[size_t(done.File)] = done.Pass;
            if (!stack.empty()) {
                TFrame& parent = stack.back();
                if (done.Pass == cUnordered)
                    parent.Pass = cUnordered;
                else if (parent.Pass != cUnordered)
                    parent.Pass = std::max(parent.Pass, done.File > parent.File ? done.Pass + 1 : done.Pass);
            }
        }
    }
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // The sort must be stable: within one pass a dependency stands at a lower index than its user,
    // and only the kept input order puts it first. Files in or behind a cycle carry the largest
    // number and so end up last, in their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&pass](int32_t A, int32_t B) { return pass[size_t(A)] < pass[size_t(B)]; });
    return order;
}

bool VHDLProjectSupportsAction(int32_t Action) {
    static const std::set<int32_t> actions = {0, 1, 2, 5, 6, 7, 8, 14, 15, 16, 17, 18, 22, 24, 26, 27, 28};
    return actions.count(Action) > 0;
}

TAbstractVHDLProject::TAbstractVHDLProject(int32_t AObjectId)
    : TProject((
          [] {
              // The HDL editor's module answers the netlist preference and the analyser's
              // cross-probes: it runs before the project exists.
              if (const InterfacePtr<IClient> client = Client())
                  client->StartServer(QStringLiteral("Pennant"));
          }(),
          AObjectId)) {
    // The base part is complete by now, so ErrorLevels exists and the levels for this kind of
    // project can be laid over it.
    ResetErrorLevels();
}

TAbstractVHDLProject::~TAbstractVHDLProject() = default;

// The member list is emptied and refilled on each call, and the caller gets a reference to it.
// Whoever wants to keep or change the kinds should take a copy.
const TStringList& TAbstractVHDLProject::GetCompileSourceKinds() {
    FHdlKinds.Clear();
    for (const char* kind : {"SCH", "VHDL", "VERILOG", "CUPL", "CORVANE", "C"})
        FHdlKinds.Add(QLatin1String(kind));
    return FHdlKinds;
}

bool TAbstractVHDLProject::IsCompileSourceKind(const QString& Kind) {
    // CUPL is listed among the kinds but no HDL analysis takes it.
    for (const char* kind : {"SCH", "VHDL", "VERILOG", "CORVANE", "C"})
        if (SameText(Kind, QLatin1String(kind))) return true;
    return false;
}

bool TAbstractVHDLProject::SupportsAction(int32_t Action) {
    return VHDLProjectSupportsAction(Action);
}

// The base goes first, or its levels would overwrite the ones set here. The loop silences a closed
// range of the enumeration, so it depends on the order of the enumerators: a kind inserted between
// the two bounds is silenced as well.
void TAbstractVHDLProject::ResetErrorLevels() {
    TProject::ResetErrorLevels();
    for (int32_t kind = eError_MultipleNamesForNet; kind <= eError_NetParameterInvalidValue; ++kind)
        ErrorLevels[size_t(kind)] = eErrorLevelNoReport;
}

void TAbstractVHDLProject::FlattenProject(TFlattenMode Mode, TSourceDocument* Root) {
    TProject::FlattenProject(Mode, Root);
    SetStatusBarState(-1);
}

bool TAbstractVHDLProject::CompileProject(int32_t Mode, bool& Cancelled) {
    const TCompileOutputFrame frame(QStringLiteral("Compiling Project ") + GetFullPath());
    // Cleared before the base compile runs, since BuildHierarchy and ReadDocuments record a failed
    // analysis here. It is combined with the base's own result below, so either one can fail the
    // compile.
    HdlCompileFailed = false;
    // Declared after the frame because locals are destroyed in reverse order: the analyser is
    // reset while the output frame is still open.
    const TAnalyserReset reset;
    const bool result = TProject::CompileProject(Mode, Cancelled);
    return result && !HdlCompileFailed;
}

bool TAbstractVHDLProject::CompileDocument(TSourceDocument* Document, bool& Cancelled) {
    const TCompileOutputFrame frame(QStringLiteral("Compiling Document ") +
                                    (Document ? Document->FullPath() : QString()));
    const TAnalyserReset reset;
    return TProject::CompileDocument(Document, Cancelled);
}

// A configured path wins and is expanded against the project's location. Otherwise the folder lies
// beside the project file, and a project without a path has no output folder, which is reported as
// an empty string. No separator is added before "ProjectOutputs", so StoredPathFolder has to end
// its result with one.
QString TAbstractVHDLProject::GetOutputPath() {
    if (!OutputPath.isEmpty()) return ExpandStoredPath(GetFullPath(), OutputPath);
    const QString path = GetFullPath();
    if (path.isEmpty()) return QString();
    return StoredPathFolder(path) + QStringLiteral("ProjectOutputs");
}

// VHDL is the default: just the value "False", in any letter case, switches it off. A missing
// preferences object, an empty value or an unknown word all leave it on.
bool TAbstractVHDLProject::UseVhdlForCompilation() {
    InterfacePtr<IVHDLPreferences> preferences;
    if (InterfacePtr<IInterface> object = GetPennantPreferences(); object && Supports(object, preferences))
        return preferences->GetPreference(QStringLiteral("UseVHDLForCompilation"))
                   .compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    return true;
}

// Accepts a name that stays a single path component when it is joined to the output folder.
// "top.rev2" passes; "..", "a/b", "c:x" and names with control characters such as a tab are
// refused.
bool IsSafeOutputName(const QString& Name) {
    if (Name.isEmpty() || Name == u'.' || Name == QLatin1String("..")) return false;
    for (const QChar c : Name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32) return false;
    return true;
}

QString TAbstractVHDLProject::NetlistPathOf(const TSourceDocument& Document) {
    // completeBaseName removes just the last suffix, so "top.rev2.SchDoc" becomes "top.rev2" and
    // does not collide with the netlist of "top.SchDoc". The extension brings its own dot.
    const QString base = QFileInfo(Document.FileName()).completeBaseName();
    if (!IsSafeOutputName(base)) return QString();
    return GetOutputPath() + u'/' + base + HdlExtension();
}

bool TAbstractVHDLProject::IsTestbench(TSourceDocument* Document) {
    const QString kind = Document ? Document->GetDocumentKind() : QString();
    return SameText(kind, QStringLiteral("VHDTST")) || SameText(kind, QStringLiteral("VERTST"));
}

// Names the file that AnalyseDocument would hand to the analyser, so the two have to agree on the
// kinds they cover. An empty result means that there is no such file, and OrderForAnalysis then
// leaves the document out of the ordering.
QString TAbstractVHDLProject::AnalysedFileOf(TSourceDocument* Document) {
    if (IsSchematic(Document)) return NetlistPathOf(*Document);
    if (IsVhdl(Document) || IsVerilog(Document)) return Document->FullPath();
    return QString();
}

// ---------------------------------------------------------------- analysis

bool TAbstractVHDLProject::AnalyseDocument(TSourceDocument* Document, bool Quiet) {
    // Documents that are not for the analyser count as successes, because AnalyseAll stops at the
    // first false. The testbench test precedes the language tests, so a testbench is skipped
    // whatever its object id is.
    if (!Document || IsTestbench(Document)) return true;
    if (IsVhdl(Document)) return AnalyzeVhdlFile(Document->FullPath(), cWork, VHDL87, Quiet);
    if (IsVerilog(Document)) return AnalyzeVerilogFile(Document->FullPath(), cWork, Verilog95, Quiet);
    if (!IsSchematic(Document)) return true;
    // A netlist that does not analyse is a failed HDL compile, with the analyser's
    // messages; only without an analyser does the schematic count as analysed.
    if (!GetHdlCompiler()) return true;
    const QString netlist = NetlistPathOf(*Document);
    if (netlist.isEmpty()) return false;
    // The language follows the extension of the netlist's path, so it matches what HdlExtension
    // chose for the file.
    if (netlist.endsWith(QLatin1String(".VHD"), Qt::CaseInsensitive))
        return AnalyzeVhdlFileForProject(netlist, cWork, GetFullPath(), Quiet, VHDL87);
    return AnalyzeVerilogFileForProject(netlist, cWork, GetFullPath(), Quiet, Verilog95);
}

bool TAbstractVHDLProject::AnalyseByKind(const QString& Path, bool Quiet) {
    const InterfacePtr<IClient> client = Client();
    const QString kind = client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
    if (SameText(kind, QStringLiteral("VERILOG"))) return AnalyzeVerilogFile(Path, cWork, Verilog95, Quiet);
    if (SameText(kind, QStringLiteral("VHDL"))) return AnalyzeVhdlFile(Path, cWork, VHDL87, Quiet);
    return true;
}

// Opens each VHDL library document and analyses its files into a library named after the document:
// "mylib.VHDLIB" becomes "mylib". Both the libraries and their files are taken last first, so
// three files go in as 2, 1, 0. Results are not collected, so a failure here does not change what
// AnalyseAll returns.
void TAbstractVHDLProject::AnalyseVhdlLibraries(bool Quiet) {
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        if (!SameText((*it)->GetDocumentKind(), QStringLiteral("VHDLIB"))) continue;
        const InterfacePtr<IServerDocument> open =
            client->OpenDocument(QStringLiteral("VHDLIB"), (*it)->FullPath());
        InterfacePtr<IVHDLibDocument> library;
        if (!open || !Supports(open, library)) continue;
        const QString name = QFileInfo((*it)->FileName()).completeBaseName();
        for (int32_t f = library->GetAllDocumentsCount() - 1; f >= 0; --f)
            AnalyzeVhdlFile(library->GetAllDocuments(f), name, VHDL87, Quiet);
    }
}

// Libraries go in before the documents that may refer to them, and generated files after all
// documents. The walk stops at the first failure, but the elaboration runs in either case. The
// analyser is emptied first, so units from an earlier pass cannot satisfy a reference in this one.
bool TAbstractVHDLProject::AnalyseAll(bool WithGeneratedFiles, bool Quiet) {
    ResetHdlAnalyser();
    AnalyseVhdlLibraries(false);
    bool result = true;
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    for (auto it = documents.rbegin(); it != documents.rend() && result; ++it)
        result = AnalyseDocument(*it, Quiet);
    if (WithGeneratedFiles && result)
        for (const QString& path : GeneratedHdlFiles)
            if (!(result = AnalyseByKind(path, Quiet))) break;
    ElaborateWorkForProject(this, Quiet);
    return result;
}

namespace {

// The units of each file in Files (empty for a missing path), VHDL or Verilog by extension.
std::vector<THdlFileUnits> ScanFiles(const QStringList& Files) {
    std::vector<THdlFileUnits> units;
    units.reserve(size_t(Files.size()));
    for (const QString& path : Files) {
        if (path.isEmpty()) {
            // An empty entry holds the place, since callers use the indexes from AnalysisOrder to
            // reach back into their own lists.
            units.emplace_back();
            continue;
        }
        const QString text = ReadText(path);
        const bool verilog = path.endsWith(QLatin1String(".v"), Qt::CaseInsensitive) ||
                             path.endsWith(QLatin1String(".sv"), Qt::CaseInsensitive);
        units.push_back(verilog ? ScanVerilogUnits(text) : ScanVhdlUnits(text));
    }
    return units;
}

} // namespace

// Orders the VHDL files for this one pass and leaves the project's document list as it is. A file
// listed twice is analysed once. Starting from the reversed list means that files without
// dependencies between them are taken last first, as in AnalyseAll.
void TAbstractVHDLProject::AnalyseVhdlInDependencyOrder(bool Quiet) {
    ResetHdlAnalyser();
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    QStringList walk;
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
        if (IsVhdl(*it) && !IsTestbench(*it) && !walk.contains((*it)->FullPath())) walk << (*it)->FullPath();
    for (int32_t i : AnalysisOrder(ScanFiles(walk)))
        AnalyzeVhdlFile(walk[i], cWork, VHDL87, Quiet);
}

void TAbstractVHDLProject::BreakHdlCycles() {
    // One depth-first walk over the HDL documents: a child already on the walk's path closes
    // a cycle, and that link is cut both ways.
    enum TMark : uint8_t { eUnseen, eOnPath, eDone };
    QHash<const TSourceDocument*, TMark> marks;
    struct TFrame {
        TSourceDocument* Document;
        int32_t Next;
    };
    const auto isHdl = [](const TSourceDocument* Document) {
        return IsVhdl(Document) || IsVerilog(Document);
    };
    // The walk starts from HDL documents but follows children of any kind, so a cycle that passes
    // through a schematic is found too. Marks last across roots, which keeps each document from
    // being walked twice.
    for (TSourceDocument* root : LogicalDocuments()) {
        if (!isHdl(root) || marks.value(root, eUnseen) != eUnseen) continue;
        std::vector<TFrame> stack{{root, 0}};
        marks[root] = eOnPath;
        while (!stack.empty()) {
            TFrame& frame = stack.back();
            TConnectiveList& children = frame.Document->ChildDocuments;
            if (frame.Next >= children.GetCount()) {
                marks[frame.Document] = eDone;
                stack.pop_back();
                continue;
            }
            auto* child = static_cast<TSourceDocument*>(children.GetItem(frame.Next));
            const TMark mark = marks.value(child, eUnseen);
            if (mark == eOnPath) {
                // Next stays where it is, because the deletion moves the following child into this
                // slot. If top has the child alu and alu has the child top, the link from alu to
                // top is cut and top loses alu as a parent. A child marked eDone is merely shared
                // by several parents, and its links stay.
                children.Delete(frame.Next);
                child->ParentDocuments.Remove(frame.Document);
                continue;
            }
            // Advanced before the push, which may move the frames. A null child is never marked,
            // so it is stepped over here and not pushed.
            ++frame.Next;
            if (mark == eUnseen && child) {
                marks[child] = eOnPath;
                stack.push_back({child, 0});
            }
        }
    }
}

// Lists testbenches first, then the hierarchy below the top document, then the remaining compile
// sources, then everything else. Each document is added once, at the first place that claims it,
// and the last loop makes the list complete for SortByOrder.
void TAbstractVHDLProject::OrderByHierarchy() {
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    std::vector<TSourceDocument*> order;
    QSet<const TSourceDocument*> listed;
    const auto add = [&](TSourceDocument* Document) {
        if (listed.contains(Document)) return;
        listed.insert(Document);
        order.push_back(Document);
    };
    for (TSourceDocument* document : documents)
        if (IsTestbench(document)) add(document);
    if (TSourceDocument* top = TopLevelLogicalDocument; top && !IsTestbench(top)) {
        // Level by level from the top: each level's documents in project order.
        QSet<const TSourceDocument*> level{top};
        add(top);
        while (!level.isEmpty()) {
            // A set has no useful order, so the members of the next level are collected first and
            // then added by going through the documents again. Documents already listed are left
            // out, so the levels run dry and the loop ends even if parents form a ring.
            QSet<const TSourceDocument*> next;
            for (TSourceDocument* document : documents) {
                if (listed.contains(document) || !IsCompileSource(document)) continue;
                for (int32_t p = 0; p < document->ParentDocuments.GetCount(); ++p)
                    if (level.contains(static_cast<TSourceDocument*>(document->ParentDocuments.GetItem(p)))) {
                        next.insert(document);
                        break;
                    }
            }
            for (TSourceDocument* document : documents)
                if (next.contains(document)) add(document);
            level = next;
        }
    }
    for (TSourceDocument* document : documents)
        if (IsCompileSource(document)) add(document);
    for (TSourceDocument* document : documents)
        add(document);
    LogicalDocumentList().SortByOrder(order);
}

// With the list pkg, alu, where alu uses pkg, the walk is alu, pkg and the analysis order is pkg,
// alu. Turned round, the list becomes alu, pkg, and AnalyseAll, going backwards, reaches pkg
// first.
void TAbstractVHDLProject::OrderForAnalysis(bool Reorder) {
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    // The documents analysed, last listed first, ordered by the units their files declare
    // and use; everything else keeps its place after them.
    std::vector<TSourceDocument*> walk;
    QStringList files;
    std::vector<TSourceDocument*> rest;
    for (TSourceDocument* document : documents) {
        const bool analysed = !IsTestbench(document) && IsCompileSource(document) &&
                              document->ObjectId != eIdDocumentC && !AnalysedFileOf(document).isEmpty();
        if (!analysed) rest.push_back(document);
    }
    const QSet<const TSourceDocument*> kept(rest.begin(), rest.end());
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
        if (!kept.contains(*it)) {
            walk.push_back(*it);
            files << AnalysedFileOf(*it);
        }
    std::vector<TSourceDocument*> order;
    const std::vector<int32_t> analysis = AnalysisOrder(ScanFiles(files));
    // The list runs from the top of the design to its leaves: the analysis walks it back.
    for (auto it = analysis.rbegin(); it != analysis.rend(); ++it)
        order.push_back(walk[size_t(*it)]);
    order.insert(order.end(), rest.begin(), rest.end());
    if (Reorder) LogicalDocumentList().SortByOrder(order);
}

// The netlists have to be on disk before OrderForAnalysis, which reads them to find the units of
// the schematics. The output folder is created first for the same reason.
void TAbstractVHDLProject::PrepareHdlCompile(bool Reorder) {
    const QString output = GetOutputPath();
    if (!output.isEmpty()) QDir().mkpath(output);
    for (TSourceDocument* document : LogicalDocuments()) {
        if (!IsSchematic(document) || !IsCompileSource(document) || !IsMarkedForCompile(document)) continue;
        const QString netlist = NetlistPathOf(*document);
        // Clearing before the read makes the netlist reflect the document as it is now. Clearing
        // again afterwards drops the model, which ReadDocuments builds anew once the analysis has
        // passed.
        document->ClearModel();
        document->ReadModel();
        if (!netlist.isEmpty()) document->WriteHDLNetlist(netlist);
        document->ClearModel();
    }
    ResetHdlAnalyser();
    OrderForAnalysis(Reorder);
    if (ProjectStructure().Collecting) ProjectStructure().Clear();
}

// ---------------------------------------------------------------- the compile steps

void TAbstractVHDLProject::BuildHierarchy() {
    TProject::BuildHierarchy();
    if (!AnalyseAll(false, false)) HdlCompileFailed = true;
}

void TAbstractVHDLProject::ChooseTopLevelDocument() {
    // Cut first: in a ring of documents each one has a parent, so none stands out as the top.
    // OrderByHierarchy comes last because it starts from the chosen top document.
    BreakHdlCycles();
    TProject::ChooseTopLevelDocument();
    if (ReorderDocumentsOnCompile) OrderByHierarchy();
}

void TAbstractVHDLProject::ReadDocumentInProject(TSourceDocument* Document) {
    // This call resets the analyser, so it has to come before the libraries and the document. The
    // surroundings are analysed quietly, and the document then goes in with Quiet off, so that its
    // own messages are the ones shown.
    AnalyseVhdlInDependencyOrder(true);
    AnalyseVhdlLibraries(true);
    AnalyseDocument(Document, false);
    if (Document) ElaborateWorkForDocument(Document->FullPath(), true);
}

// Analyses the HDL before any model is read, and reads none if that fails. With HDL documents
// present the flag takes the result of this pass; without them it keeps the value an earlier step
// left.
void TAbstractVHDLProject::ReadDocuments() {
    CompiledDocuments.clear();
    PrepareHdlCompile(ReorderDocumentsOnCompile);
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    for (TSourceDocument* document : documents)
        if (IsCompileSource(document) && IsMarkedForCompile(document)) document->ClearModel();
    const bool hasHdl = std::any_of(documents.begin(), documents.end(),
                                    [](const TSourceDocument* D) { return IsVhdl(D) || IsVerilog(D); });
    if (hasHdl)
        HdlCompileFailed = !AnalyseAll(false, true);
    else
        ElaborateWorkForProject(this, true);
    if (!HdlCompileFailed)
        for (TSourceDocument* document : DocumentsInReadOrder()) {
            if (!IsCompileSource(document) || !IsMarkedForCompile(document)) continue;
            SetStatusBarState(cStatusBar_Panel3,
                              QStringLiteral("Compiling ") + document->FileName() + QStringLiteral("..."));
            document->ReadModel();
            // Listed before the interrupt check, so a document that has been read is on record
            // even if the compile stops there.
            CompiledDocuments.push_back(document);
            CheckCompileInterrupted();
        }
    NotifyEditorsAfterRead();
}

// ---------------------------------------------------------------- HDL generation

bool TAbstractVHDLProject::GenerateHDL(const QString& Name) {
    // While updates are held the call returns at once, before anything is cleared or generated.
    if (UpdateHoldCount != 0) return false;
    if (!IsSafeOutputName(Name)) {
        AddCompileOutputLine(QStringLiteral("HDL generation refused: the configuration name \"") + Name +
                             QStringLiteral("\" would leave the output folder"));
        return false;
    }
    BeginUpdate();
    // Ends the update on each way out, including an exception from a generator, so the hold taken
    // by BeginUpdate is not left behind.
    struct TEnd {
        TProject& Project;
        ~TEnd() { Project.EndUpdate(); }
    } end{*this};
    // Emptied before the generators run, so that files left from an earlier run are not analysed
    // along with this one's.
    GeneratedHdlFiles.clear();
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    // All schematics are read before the first generator starts, since a generator receives the
    // whole project and may look at other sheets than its own.
    for (TSourceDocument* document : documents)
        if (IsSchematic(document)) {
            document->ClearModel();
            document->ReadModel();
        }
    bool result = true;
    // A kind without a generator is passed over and is no failure. A generator that fails does not
    // stop the others, but the analysis at the end is then skipped.
    for (TSourceDocument* document : documents) {
        const auto found = Generators().find(document->GetDocumentKind().toUpper());
        if (found == Generators().end() || !found->second) continue;
        if (!found->second(*this, *document, Name)) result = false;
    }
    return result && AnalyseAll(true, false);
}

namespace {

// The code symbols of the project's sheets, each name once (ASCII case ignored).
std::vector<THighLevelCodeSymbol*> CodeSymbols(const TProject& Project) {
    std::vector<THighLevelCodeSymbol*> symbols;
    QSet<QString> names;
    // The first symbol with a given designator wins, in project order and then in sheet order. The
    // cast yields null for other kinds of sheet symbol, which are skipped. The pointers are
    // borrowed from the documents, so use them before a model is cleared or read again.
    for (TSourceDocument* document : Project.LogicalDocuments())
        for (int32_t s = 0; s < document->SheetSymbols.GetCount(); ++s)
            if (auto* code = dynamic_cast<THighLevelCodeSymbol*>(document->SheetSymbols.GetItem(s)))
                if (!names.contains(code->LogicalDesignator.toUpper())) {
                    names.insert(code->LogicalDesignator.toUpper());
                    symbols.push_back(code);
                }
    return symbols;
}

} // namespace

bool TAbstractVHDLProject::RequiresHDLGeneration() {
    return !CodeSymbols(*this).empty();
}

// Appends to Strings without clearing it, and adds nothing if the name is empty or could not be
// used for a file. A symbol without a SymbolName is represented by its designator.
void TAbstractVHDLProject::GetGeneratedHDLFilenames(const QString& Name, QStringList* Strings) {
    if (Name.isEmpty() || !Strings || !IsSafeOutputName(Name)) return;
    // HdlExtension starts with a dot and MakeCodeFileName is given the bare extension, so ".vhd"
    // is passed on as "vhd".
    const QString extension = HdlExtension().mid(1);
    for (THighLevelCodeSymbol* symbol : CodeSymbols(*this))
        *Strings << MakeCodeFileName(GetOutputPath(), Name,
                                     symbol->SymbolName.isEmpty() ? symbol->LogicalDesignator
                                                                  : symbol->SymbolName,
                                     symbol->GetOwnerFileName(), extension);
}

} // namespace atlasdesk
