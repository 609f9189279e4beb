// Every method the schematic server's object model publishes to scripts, called by a DelphiScript
// in the running program on real objects of each real KiCad design of the shared corpus: the
// sheets, their symbols, pins, fields, wires, labels, marks, drawings, sheet symbols and entries,
// a symbol library and its symbol, and the server's own service objects. The script is made
// from the interface file's method lists: getters are read, setters are given back what their
// getter read, other methods get plain arguments (zero, false, empty, a new record, nil) and the
// ones that remove or free come last. The designs are copies. Dialogs a method opens are
// cancelled as a user cancels them, a place a method waits for is given up with Escape.
//
// No call may answer the generated "<Interface>::<Method> is not supported" alone: a method
// works over the KiCad model or its message says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "platform/WholeFile.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostKicadDemo.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace host_sch_sweep {

// ReadModel keeps only the bare type name in Type, and PlainValue turns that name into a script
// literal.
struct TParam {
    QString Mode; // "in", "var" or "out"
    QString Name;
    QString Type;
};

// An empty Result marks a procedure. SweepProcedure then writes the call as a plain statement
// instead of assigning it to V.
struct TOperation {
    QString Name;
    std::vector<TParam> Params;
    QString Result;
};

struct TInterface {
    // The name after the colon in the interface's head line. It need not be in the model: the walk
    // up the ancestors in SweepProcedure stops at the first name Interfaces doesn't hold.
    QString Parent;
    bool Script = true;
    std::vector<TOperation> Operations;
};

struct TModel {
    std::map<QString, TInterface> Interfaces;
    // Type names PlainValue looks up: a record type gives its own name as the value, a set type
    // gives MkSet().
    std::set<QString> Records, Sets;
};

// The interfaces, records and sets of an interface file, as scripts see them.
TModel ReadModel(const QString& APath) {
    TModel model;
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(ReadWholeFile(APath, bytes, error)) << error.toStdString();
    const QString text = QString::fromUtf8(bytes);
    // Matches a head line that starts in the first column. From "interface IA : IB {...} noscript"
    // it captures IA, IB and the text after the brace, where the noscript mark is looked for.
    static const QRegularExpression head(
        QStringLiteral(R"(^interface\s+(\w+)\s*:\s*(\w+)\s*\{[^}]*\}(.*)$)"));
    // Needs leading white space, which tells an operation from a head line. "  direct GetX():
    // Integer;" gives the modifiers "direct ", the name GetX, an empty parameter text and the
    // result Integer; without a colon the fourth capture is empty.
    static const QRegularExpression operation(
        QStringLiteral(R"(^\s+((?:(?:direct|wrapper|noscript)\s+)*)(\w+)\s*\((.*)\)\s*(?::\s*(\w+))?\s*;)"));
    // One parameter between semicolons, with an optional modifier: "var AX : Integer" gives var,
    // AX and Integer.
    static const QRegularExpression param(
        QStringLiteral(R"(^\s*(?:(var|out|const)\s+)?(\w+)\s*:\s*(\w+)\s*$)"));
    // Points into model.Interfaces, whose elements stay in place as the map grows, so it remains
    // valid while further interfaces are added. Null between interfaces, so that indented lines
    // there aren't taken for operations.
    TInterface* current = nullptr;
    // The patterns see one line at a time, so a head or an operation has to stand whole on its
    // line.
    for (const QString& line : text.split(u'\n')) {
        // The second word of the line is the name: "record TPoint" inserts TPoint.
        if (line.startsWith(u"record "_qs)) model.Records.insert(line.section(u' ', 1, 1));
        if (line.startsWith(u"set "_qs)) model.Sets.insert(line.section(u' ', 1, 1));
        if (const QRegularExpressionMatch m = head.match(line); m.hasMatch()) {
            current = &model.Interfaces[m.captured(1)];
            current->Parent = m.captured(2);
            current->Script = !m.captured(3).contains(u"noscript"_qs);
            continue;
        }
        if (line.startsWith(u"end;"_qs)) current = nullptr;
        if (!current) continue;
        const QRegularExpressionMatch m = operation.match(line);
        // An operation marked noscript is left out of the model, and so no call is generated for
        // it.
        if (!m.hasMatch() || m.captured(1).contains(u"noscript"_qs)) continue;
        TOperation op{m.captured(2), {}, m.captured(4)};
        // Skipping empty parts makes "()" give an operation without parameters, which Reads
        // depends on. A missing modifier and "const" both become "in", so any other mode means the
        // argument has to be a variable.
        for (const QString& part : m.captured(3).split(u';', Qt::SkipEmptyParts))
            if (const QRegularExpressionMatch p = param.match(part); p.hasMatch())
                op.Params.push_back(
                    {p.captured(1) == u"const"_qs || p.captured(1).isEmpty() ? u"in"_qs : p.captured(1),
                     p.captured(2), p.captured(3)});
        current->Operations.push_back(std::move(op));
    }
    return model;
}

// A plain script value of the type.
QString PlainValue(const TModel& AModel, const QString& AType) {
    // The order of the tests matters: exact names come first, then the names declared in the
    // interface file, then guesses by spelling. A declared record whose name ends in "Set" is
    // therefore still treated as a record.
    if (AType == u"Boolean"_qs || AType == u"LongBool"_qs) return u"False"_qs;
    if (AType == u"WideString"_qs || AType == u"string"_qs || AType == u"TFontName"_qs) return u"''"_qs;
    if (AModel.Records.count(AType)) return AType;
    if (AModel.Sets.count(AType) || AType.endsWith(u"Set"_qs) || AType.endsWith(u"Options"_qs))
        return u"MkSet()"_qs;
    if (AType.startsWith(u'I') && AType.size() > 1 && AType[1].isUpper()) return u"nil"_qs;
    // Numbers and every type name not recognised above.
    return u"0"_qs;
}

// Whether a method of that name takes something away from its object (run after the others).
bool Removes(const QString& AName) {
    // Case-sensitive and matched anywhere in the name, so a longer word that merely contains one
    // of these also counts. The result only moves a method later in the order; it doesn't leave it
    // out.
    static const QRegularExpression removes(QStringLiteral("Delete|Remove|Free|Destroy|Clear|Reset"));
    return removes.match(AName).hasMatch();
}

// True for a function without parameters. Such methods are called first and are the only ones a
// setter's value can be taken from; a getter that needs an index isn't one of them.
bool Reads(const TOperation& AOp) {
    return !AOp.Result.isEmpty() && AOp.Params.empty();
}

// The statements that call each method of the interface and its ancestors on O: a failure is
// written to F as "<kind>.<method>!<message>"; N counts the calls.
QString SweepProcedure(const TModel& AModel, const QString& AInterface) {
    // The pointers refer to operations inside AModel, which is not changed while they are in use.
    std::vector<const TOperation*> ops;
    std::set<QString> names;
    // Goes from the interface to its ancestors and keeps the first operation of each name, so a
    // redeclared method is called once, in its most derived form. Names are compared in lower case
    // because Pascal doesn't distinguish case.
    for (QString name = AInterface; AModel.Interfaces.count(name); name = AModel.Interfaces.at(name).Parent)
        for (const TOperation& op : AModel.Interfaces.at(name).Operations)
            if (names.insert(op.Name.toLower()).second) ops.push_back(&op);
    // Readers rank 0, other methods 1 and removers 2, so the object still has its contents while
    // the rest are called. Removes is asked first, which puts a reader with a removing name last
    // as well. The stable sort keeps an interface's own methods ahead of inherited ones within a
    // rank.
    std::stable_sort(ops.begin(), ops.end(), [](const TOperation* A, const TOperation* B) {
        const auto rank = [](const TOperation* O) { return Removes(O->Name) ? 2 : Reads(*O) ? 0 : 1; };
        return rank(A) < rank(B);
    });
    // Finds the reader that belongs to a setter with exactly one "in" parameter. SetState_Color
    // loses its "SetState_" and leaves Color, which matches GetState_Color, Get_Color or GetColor
    // in any case. Null means the setter gets a plain value.
    const auto getter = [&](const TOperation& ASetter) -> const TOperation* {
        if (ASetter.Params.size() != 1 || ASetter.Params[0].Mode != u"in"_qs) return nullptr;
        QString rest = ASetter.Name;
        static const QRegularExpression set(QStringLiteral("^(?i)set(state)?_?"));
        const QRegularExpressionMatch m = set.match(rest);
        if (!m.hasMatch()) return nullptr;
        rest = rest.mid(m.capturedLength());
        for (const TOperation* op : ops)
            if (Reads(*op) && (op->Name.compare(u"GetState_"_qs + rest, Qt::CaseInsensitive) == 0 ||
                               op->Name.compare(u"Get_"_qs + rest, Qt::CaseInsensitive) == 0 ||
                               op->Name.compare(u"Get"_qs + rest, Qt::CaseInsensitive) == 0))
                return op;
        return nullptr;
    };
    QString body;
    for (const TOperation* op : ops) {
        QString before, args;
        // Numbers the variables A0 to A6 that stand for var and out arguments. The generated
        // procedure declares these seven, so a method with more such parameters needs more
        // declared there.
        int slot = 0;
        for (const TParam& p : op->Params) {
            QString value = PlainValue(AModel, p.Type);
            // The setter is given the object's present value through T. If the getter raises, T
            // falls back to the plain value; that failure isn't noted here, because the getter is
            // also called, and noted, in its own right.
            if (const TOperation* g = getter(*op)) {
                before += QStringLiteral("  try T := O.%1; except T := %2; end;\n").arg(g->Name, value);
                value = u"T"_qs;
            }
            // A var or out argument must be a variable, so the plain value is first stored in the
            // next A. This never meets the T case above, since a setter with a getter has a single
            // "in" parameter.
            if (p.Mode != u"in"_qs) {
                before += QStringLiteral("  A%1 := %2;\n").arg(slot).arg(value);
                value = QStringLiteral("A%1").arg(slot++);
            }
            args += (args.isEmpty() ? QString() : u", "_qs) + value;
        }
        const QString call =
            QStringLiteral("O.%1%2").arg(op->Name, args.isEmpty() ? QString() : u'(' + args + u')');
        // N is raised before the call, so a call that fails is counted too. For SetState_Color the
        // line becomes "try N := N + 1; O.SetState_Color(T); except Note(K, 'SetState_Color');
        // end;". Each call has its own try, so one failure doesn't stop the following calls.
        body += before + QStringLiteral("  try N := N + 1; %1%2; except Note(K, '%3'); end;\n")
                             .arg(op->Result.isEmpty() ? QString() : u"V := "_qs, call, op->Name);
    }
    // K is the label put before each output line. A nil object is written as absent instead of
    // failing on every call. Both texts are filled in by one arg call, so a percent sign inside
    // the body is not taken for a place marker.
    return QStringLiteral("procedure Sweep_%1(O, K);\nvar V, T, A0, A1, A2, A3, A4, A5, A6;\nbegin\n"
                          "  if O = nil then begin Writeln(F, K, ' absent'); Exit; end;\n"
                          "  Writeln(F, K, ' swept');\n%2end;\n\n")
        .arg(AInterface, body);
}

// The interface of a sheet's object of each kind, by the object id's constant.
const std::vector<std::pair<const char*, const char*>>& Kinds() {
    // Several kinds share an interface, as eWire and eBus share ISch_Wire: the interface's
    // procedure is generated once, but each kind has its own line in the dispatcher. A kind
    // without an entry here is reported as having no sweep.
    static const std::vector<std::pair<const char*, const char*>> kinds = {
        {"eSchComponent", "ISch_Component"},
        {"ePin", "ISch_Pin"},
        {"eParameter", "ISch_Parameter"},
        {"eDesignator", "ISch_Designator"},
        {"eWire", "ISch_Wire"},
        {"eBus", "ISch_Wire"},
        {"eNetLabel", "ISch_Label"},
        {"ePowerObject", "ISch_PowerObject"},
        {"eLabel", "ISch_Label"},
        {"eTextFrame", "ISch_TextFrame"},
        {"eJunction", "ISch_Junction"},
        {"eNoERC", "ISch_GraphicalObject"},
        {"eBusEntry", "ISch_Line"},
        {"eLine", "ISch_Line"},
        {"ePolyline", "ISch_Polyline"},
        {"ePolygon", "ISch_Polygon"},
        {"eRectangle", "ISch_Rectangle"},
        {"eRoundRectangle", "ISch_RoundRectangle"},
        {"eArc", "ISch_Arc"},
        {"eEllipticalArc", "ISch_EllipticalArc"},
        {"ePie", "ISch_Pie"},
        {"eEllipse", "ISch_Ellipse"},
        {"eImage", "ISch_Image"},
        {"eNote", "ISch_Note"},
        {"eSymbol", "ISch_Symbol"},
        {"eSheetSymbol", "ISch_SheetSymbol"},
        {"eSheetEntry", "ISch_SheetEntry"},
        {"eSheetName", "ISch_ComplexText"},
        {"eSheetFileName", "ISch_ComplexText"},
        {"ePort", "ISch_Port"},
        {"eCrossSheetConnector", "ISch_CrossSheetConnector"},
        {"eImplementation", "ISch_Implementation"},
        {"eTemplate", "ISch_Template"},
    };
    return kinds;
}

// Root, Sheets and Library are paths inside the writable copy of the design. Name labels the
// script's output, and the test looks for "<Name> sheet swept" there.
struct TDesign {
    QString Name;
    QString Root;       // the root sheet
    QStringList Sheets; // the root first
    QString Library;    // a symbol library of the design, or empty
};

// The script: for each design, every kind of object met on its sheets swept once (what an
// object holds before the object), then the design's service objects, then the root sheet.
QString SweepScript(const TModel& AModel, const std::vector<TDesign>& ADesigns, const QString& AOut) {
    // A set, because an interface that serves several kinds must get only one Sweep_ procedure.
    std::set<QString> interfaces;
    for (const auto& kind : Kinds())
        interfaces.insert(QLatin1String(kind.second));
    // Interfaces whose procedures the script calls by name instead of through the object id. A new
    // Sweep_ call in the script text needs its interface in this list or in Kinds, or its
    // procedure won't be generated.
    for (const char* service : {"ISch_ServerInterface",
                                "ISch_Preferences",
                                "ISch_RobotManager",
                                "ISch_FontManager",
                                "ISch_JunctionConvertSettings",
                                "ISch_Iterator",
                                "ISch_HitTest",
                                "IConnectionsArray",
                                "IConnection",
                                "IHarnessTypeHolder",
                                "ILibCompInfoReader",
                                "IComponentInfo",
                                "IComponentPainterView",
                                "IComponentMetafilePainter",
                                "IDocumentPainterView",
                                "ISch_Sheet",
                                "ISch_Lib",
                                "ISch_LibraryRuleChecker",
                                "ISch_ModelDatafileLink",
                                "ISch_MapDefiner",
                                "IGridSetting"})
        interfaces.insert(QLatin1String(service));
    // F, N and Seen are shared by all the procedures: the output file, the call counter and the
    // object ids already swept. Note replaces line breaks in the message with spaces, because the
    // test reads the output line by line and expects a failure to be one line.
    QString script = u"var F, N, Seen, Err;\n\n"
                     "procedure Note(K, M);\nbegin\n  Writeln(F, K, '.', M, '!', StringReplace(StringReplace("
                     "ExceptionMessage, #13, ' ', [rfReplaceAll]), #10, ' ', [rfReplaceAll]));\nend;\n\n"_qs;
    // An interface missing from the interface file fails the test here, by name. The procedures
    // are written ahead of the ones that call them.
    for (const QString& name : interfaces) {
        EXPECT_TRUE(AModel.Interfaces.count(name)) << name.toStdString();
        if (AModel.Interfaces.count(name)) script += SweepProcedure(AModel, name);
    }
    // An object of a kind not swept yet in this design.
    QString dispatch = u"procedure Sweep(O, D);\nvar K;\nbegin\n  K := IntToStr(O.ObjectId);\n"
                       "  if Seen.IndexOf(K) >= 0 then Exit;\n  Seen.Add(K);\n"_qs;
    // An implementation's first model link with it.
    dispatch += u"  if (O.ObjectId = eImplementation) and (O.DatafileLinkCount > 0) then\n"
                "    Sweep_ISch_ModelDatafileLink(O.DatafileLink[0], D + ' datafile');\n"_qs;
    // For ePin this writes "if O.ObjectId = ePin then begin Sweep_ISch_Pin(O, D + ' ePin'); Exit;
    // end;".
    for (const auto& kind : Kinds())
        dispatch += QStringLiteral("  if O.ObjectId = %1 then begin Sweep_%2(O, D + ' %1'); Exit; end;\n")
                        .arg(QLatin1String(kind.first), QLatin1String(kind.second));
    // Reached when no kind matched. The test prints this line but doesn't fail on it.
    dispatch += u"  Writeln(F, D, ' kind ', K, ' has no sweep');\nend;\n\n"_qs;
    script += dispatch;
    // An object's contents are swept before the object, since its own removing methods may empty
    // it. Called with Depth 0 for a sheet, it visits the sheet's objects, their contents and the
    // contents of those, then goes no deeper.
    script +=
        u"procedure SweepWithin(O, D, Depth);\nvar I, C;\nbegin\n  I := O.SchIterator_Create;\n"
        "  C := I.FirstSchObject;\n  while C <> nil do\n  begin\n"
        "    if Depth < 2 then SweepWithin(C, D, Depth + 1);\n    Sweep(C, D);\n    C := I.NextSchObject;\n"
        "  end;\n  O.SchIterator_Destroy(I);\nend;\n\n"_qs;
    // S is the root sheet, L the library path and D the design's name. A connection is swept
    // before the array it came from, since the array's removers run at the end of its sweep. The
    // library reader is created twice: the first has had every method called on it, so component
    // infos are read from a fresh one. Seen is cleared before the library so that kinds already
    // met on the sheets are swept again on its symbols, and the library itself comes last. An
    // empty L ends the procedure early.
    script +=
        u"procedure SweepServices(S, L, D);\nvar O, C, I, P;\nbegin\n"
        "  Sweep_ISch_ServerInterface(SchServer, D + ' server');\n"
        "  Sweep_ISch_Preferences(SchServer.Preferences, D + ' preferences');\n"
        "  try P := SchServer.Preferences.GridPresetAt(0, 0); except P := nil; end;\n"
        "  Sweep_IGridSetting(P, D + ' grid');\n"
        "  Sweep_ISch_RobotManager(SchServer.RobotManager, D + ' robot');\n"
        "  Sweep_ISch_FontManager(SchServer.FontManager, D + ' fonts');\n"
        "  Sweep_ISch_JunctionConvertSettings(SchServer.JunctionConvertSettings, D + ' junctions');\n"
        "  Sweep_IComponentPainterView(SchServer.CreateComponentPainter, D + ' painter');\n"
        "  try P := SchServer.CreateComponentMetafilePainter; except P := nil; Note(D, "
        "'CreateComponentMetafilePainter'); end;\n"
        "  Sweep_IComponentMetafilePainter(P, D + ' metafile');\n"
        "  try P := SchServer.CreateDocumentPainter; except P := nil; Note(D, 'CreateDocumentPainter'); "
        "end;\n"
        "  Sweep_IDocumentPainterView(P, D + ' docpainter');\n"
        "  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eSchComponent));\n  O := "
        "I.FirstSchObject;\n"
        "  S.SchIterator_Destroy(I);\n"
        "  if O <> nil then Sweep_ISch_HitTest(S.CreateHitTest(eHitTest_AllObjects, O.Location), D + ' "
        "hittest');\n"
        "  I := S.SchIterator_Create;\n  Sweep_ISch_Iterator(I, D + ' iterator');\n  "
        "S.SchIterator_Destroy(I);\n"
        "  C := S.WireConnections;\n  P := nil;\n  if C.ConnectionsCount > 0 then P := C.Connection[0];\n"
        "  Sweep_IConnection(P, D + ' connection');\n"
        "  Sweep_IConnectionsArray(C, D + ' connections');\n"
        "  I := S.SchIterator_Create;\n  I.AddFilter_ObjectSet(MkSet(eNetLabel, ePort));\n  O := "
        "I.FirstSchObject;\n"
        "  S.SchIterator_Destroy(I);\n  Sweep_IHarnessTypeHolder(O, D + ' harness');\n"
        "  if L = '' then begin Writeln(F, D, ' library absent'); Exit; end;\n"
        "  P := SchServer.CreateLibCompInfoReader(L);\n  Sweep_ILibCompInfoReader(P, D + ' libreader');\n"
        "  P := SchServer.CreateLibCompInfoReader(L);\n  P.ReadAllComponentInfo;\n  O := nil;\n"
        "  if P.NumComponentInfos > 0 then O := P.ComponentInfos[0];\n  Sweep_IComponentInfo(O, D + ' "
        "compinfo');\n"
        "  O := SchServer.GetSchDocumentByPath(L);\n  if O = nil then begin Writeln(F, D, ' library not "
        "opened'); Exit; end;\n"
        "  C := O.Sch_LibraryRuleChecker_Create;\n  C.ShowReport := False;\n"
        "  Sweep_ISch_LibraryRuleChecker(C, D + ' rulechecker');\n"
        "  Seen.Clear;\n  SweepWithin(O, D + ' library', 0);\n"
        "  Sweep_ISch_Lib(O, D + ' lib');\nend;\n\n"_qs;
    // What the server makes of each kind, once, for the kinds no design holds.
    script += u"procedure SweepMade;\nvar K, O;\nbegin\n  Seen.Clear;\n"
              "  for K := eFirstObjectID to eLastObjectId do\n  begin\n    O := nil;\n"
              "    try O := SchServer.SchObjectFactory(K, eCreate_Default); except Note('made', "
              "'SchObjectFactory'); end;\n"
              "    if O <> nil then Sweep(O, 'made');\n  end;\nend;\n\n"_qs;
    script += u"procedure Main;\nvar S, P;\nbegin\n  N := 0;\n  Seen := TStringList.Create;\n"_qs +
              QStringLiteral("  AssignFile(F, '%1');\n  Rewrite(F);\n").arg(AOut);
    // Seen is cleared for each design, so a kind is swept once per design and not just once in the
    // whole run.
    for (const TDesign& d : ADesigns) {
        script += QStringLiteral("  Seen.Clear;\n  S := SchServer.GetSchDocumentByPath('%1');\n"
                                 "  if S = nil then Writeln(F, '%2 root not opened') else\n  begin\n")
                      .arg(d.Root, d.Name);
        // The sheets of a design share one Seen: a kind on a later sheet is swept only if no
        // earlier sheet held it. With the root first in the list, its objects are preferred.
        for (const QString& sheet : d.Sheets)
            script += QStringLiteral("    P := SchServer.GetSchDocumentByPath('%1');\n"
                                     "    if P = nil then Writeln(F, '%2 sheet %1 not opened') else "
                                     "SweepWithin(P, '%2', 0);\n")
                          .arg(sheet, d.Name);
        // The root sheet is swept after the services, which still need its objects, iterators and
        // connections. N is never reset between designs, so the number written here is the running
        // total.
        script +=
            QStringLiteral("    SweepServices(S, '%1', '%2');\n    Sweep_ISch_Sheet(S, '%2 sheet');\n  end;\n"
                           "  Writeln(F, '%2 calls to ', N);\n")
                .arg(d.Library, d.Name);
    }
    // The closing "calls " line is the sign that the script ran to its end; the test requires it
    // to be the last line of the output.
    script += u"  SweepMade;\n  Writeln(F, 'calls ', N);\n  CloseFile(F);\nend;\n"_qs;
    return script;
}

// Copies of the corpus's designs: each root sheet (the one named as its project), its other
// sheets and one of its symbol libraries.
std::vector<TDesign> CopiesOfTheDesigns(const QString& ACorpus) {
    std::vector<TDesign> designs;
    for (const QString& name : QDir(ACorpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString copy = testing_support::MakeTempDir(name);
        // The "/." copies the folder's contents into the existing temporary folder instead of
        // nesting the folder in it. The chmod follows because cp carries over the permission bits,
        // and copies of read-only files could not be written.
        QProcess::execute(u"cp"_qs, {u"-r"_qs, ACorpus + u'/' + name + u"/."_qs, copy});
        QProcess::execute(u"chmod"_qs, {u"-R"_qs, u"u+w"_qs, copy});
        TDesign design{name, {}, {}, {}};
        QDirIterator files(copy, {u"*.kicad_pro"_qs, u"*.kicad_sym"_qs}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // The root is the sheet beside the project file with the same base name: x.kicad_pro
            // gives x.kicad_sch. Of several libraries the one with the smallest path is kept,
            // because the iterator promises no order and the choice should not change from run to
            // run.
            if (file.suffix() == u"kicad_pro"_qs)
                design.Root = file.absolutePath() + u'/' + file.completeBaseName() + u".kicad_sch"_qs;
            else if (design.Library.isEmpty() || file.filePath() < design.Library)
                design.Library = file.filePath();
        }
        // A folder without a project file has no root sheet to start from and is left out.
        if (design.Root.isEmpty()) continue;
        design.Sheets << design.Root;
        // Only sheets in the root's own folder are taken, by name; the root is already first in
        // the list and is not added twice.
        for (const QFileInfo& sheet : QDir(QFileInfo(design.Root).absolutePath())
                                          .entryInfoList({u"*.kicad_sch"_qs}, QDir::Files, QDir::Name))
            if (sheet.filePath() != design.Root) design.Sheets << sheet.filePath();
        designs.push_back(design);
    }
    return designs;
}

} // namespace host_sch_sweep

using namespace host_sch_sweep;

// Skipped by a normal run because of its DISABLED_ prefix; HostSchMethodSweepRun below starts it
// by its full name in a child process.
TEST(HostSchMethodSweepChild, DISABLED_NoPublishedSchematicMethodAnswersABareNotSupported) {
    const QString corpus = host_driver::KicadCorpusFolder();
    ASSERT_FALSE(corpus.isEmpty());
    const TModel model =
        ReadModel(QStringLiteral(RACKMERE_SOURCE_DIR) + u"/rtl/idl/SchServerInterfaces.idl"_qs);
    const std::vector<TDesign> designs = CopiesOfTheDesigns(corpus);
    ASSERT_FALSE(designs.empty());
    // The corpus's designs; one that is not there is said so and not swept.
    for (const char* name : {"bms-c1", "cynthion", "lwdo-sdr", "scalenode-cm4", "scan2000"})
        if (std::none_of(designs.begin(), designs.end(),
                         [&](const TDesign& d) { return d.Name == QLatin1String(name); }))
            std::printf("%s is not in the corpus: not swept\n", name);
    const QString folder = testing_support::MakeTempDir(u"sch sweep"_qs);
    const QString out = folder + u"/swept.txt"_qs;
    const QString script =
        testing_support::WriteFile(folder + u"/Sweep.pas"_qs, SweepScript(model, designs, out).toUtf8());
    // Only the root sheets are handed to the host at the start; the script asks the server for the
    // other sheets and the library by path.
    QStringList roots;
    for (const TDesign& d : designs)
        roots << d.Root;
    host_driver::TWorkspaceHost host(roots);
    host_driver::TShownDialogs boxes;
    host_driver::TCancelledDialogs dialogs;
    // A place a method waits for is given up as the user gives it up.
    QTimer escape;
    // A method that waits for a place would otherwise hold up the script, so while it waits the
    // timer looks for widgets whose "Picking" property is set. The key event is sent straight to
    // the widget, so it needn't have the focus.
    escape.callOnTimeout([] {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->property("Picking").toBool()) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(widget, &key);
            }
    });
    escape.start(50);
    QElapsedTimer took;
    took.start();
    // The dialog helpers and the timer have to be in place before this call, since the script runs
    // within it and the output file is read right afterwards.
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(script));
    const qint64 ms = took.elapsed();
    const QStringList lines =
        QString::fromUtf8(testing_support::ReadFile(out)).split(u'\n', Qt::SkipEmptyParts);
    // No output means the script did not get going; the boxes shown meanwhile are printed as the
    // likely reason.
    ASSERT_FALSE(lines.isEmpty()) << boxes.Shown.join(u'\n').toStdString();
    // Without the closing line the sweep broke off partway, and a list free of bare answers would
    // prove nothing.
    ASSERT_TRUE(lines.last().startsWith(u"calls "_qs)) << lines.last().toStdString();
    // Matches only when the message ends with the generated text. "d ePin.Foo!ISch_Pin::Foo is not
    // supported" is a bare answer, while the same text followed by a reason is not.
    static const QRegularExpression bare(QStringLiteral(R"([\s!:]I\w+::\w+ is not supported$)"));
    QStringList bareOnes, swept;
    std::map<QString, int> why;
    // Failures that carry a reason are grouped by message: everything after the first "!" is the
    // key, so the same reason from different objects and designs adds to one count. They are
    // printed and don't fail the test.
    for (const QString& line : lines) {
        if (bare.match(line).hasMatch())
            bareOnes << line;
        else if (line.contains(u'!'))
            ++why[line.section(u'!', 1)];
        if (line.endsWith(u" swept"_qs) || line.endsWith(u" absent"_qs) || line.contains(u" not opened"_qs) ||
            line.contains(u" has no sweep"_qs) || line.contains(u" calls to "_qs))
            swept << line;
    }
    std::printf("%s in %lld ms; %lld bare\n%s\ndialogs cancelled: %s\nboxes: %s\n", qPrintable(lines.last()),
                ms, qlonglong(bareOnes.size()), qPrintable(swept.join(u'\n')),
                qPrintable(dialogs.Opened.join(u'|')), qPrintable(boxes.Shown.join(u'|').left(2000)));
    for (const auto& [message, count] : why)
        std::printf("%5d %s\n", count, qPrintable(message.left(200)));
    // The root sheet is the last thing swept in a design, so this line also shows that the script
    // got through the design's other sheets and services. It is missing when the root could not be
    // opened.
    for (const TDesign& d : designs) {
        const QString root = d.Name + u" sheet swept"_qs;
        EXPECT_TRUE(lines.contains(root)) << d.Name.toStdString() << ": its root sheet was not swept";
    }
    EXPECT_TRUE(bareOnes.isEmpty()) << bareOnes.join(u'\n').toStdString();
}

// Without the corpus the run is skipped here, before a child is started whose first assertion
// would fail.
TEST(HostSchMethodSweepRun, NoPublishedSchematicMethodAnswersABareNotSupported) {
    if (host_driver::KicadCorpusFolder().isEmpty())
        GTEST_SKIP() << "the KiCad design corpus is not beside the source tree";
    host_driver::RunChildScenario(
        QStringLiteral("HostSchMethodSweepChild.DISABLED_NoPublishedSchematicMethodAnswersABareNotSupported"),
        QString());
}
