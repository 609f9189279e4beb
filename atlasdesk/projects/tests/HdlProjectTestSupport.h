// What the HDL project tests share: the real analyser module behind a compiler that counts
// and records each analysis it forwards, the client's HDL kinds, and sheets on the fake
// schematic editor.
#pragma once

#include <QFileInfo>

#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeSchEditor.h"

namespace project_testing {

// Forwards every call to the module's compiler; Analysed lists "<file name>" of each
// analysis in order.
class TCountingCompiler : public TInterfacedObject<IHdlCompilerImpl> {
public:
    // The wrapped compiler must be non-null, since the methods below forward to it without a
    // check.
    explicit TCountingCompiler(InterfacePtr<IHdlCompiler> AReal)
        : Real(std::move(AReal)) {}
    // The name is recorded before the call is forwarded, so an analysis that fails is listed too.
    // The folder is dropped, which lets tests compare against plain names such as "alu.vhd".
    int32_t AnalyzeVhdl(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        Analysed << QFileInfo(FileName).fileName();
        return Real->AnalyzeVhdl(FileName, LibraryName, Mode);
    }
    int32_t AnalyzeVerilog(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        Analysed << QFileInfo(FileName).fileName();
        return Real->AnalyzeVerilog(FileName, LibraryName, Mode);
    }
    // A trial analysis goes into the same list as a full one, so a file that is tried and then
    // analysed appears twice.
    int32_t TryAnalyzeVhdl(const QString& FileName, const QString& LibraryName, int32_t Mode) override {
        Analysed << QFileInfo(FileName).fileName();
        return Real->TryAnalyzeVhdl(FileName, LibraryName, Mode);
    }
    // Elaboration takes a library and no file, so it is counted apart and leaves Analysed alone.
    int32_t Elaborate(const QString& LibraryName) override {
        ++Elaborations;
        return Real->Elaborate(LibraryName);
    }
    InterfacePtr<IHdlMessage> GetMessage(int32_t Index) override { return Real->GetMessage(Index); }
    int32_t GetMessageCount() override { return Real->GetMessageCount(); }
    void ClearMessages() override { Real->ClearMessages(); }
    int32_t SetLibraryPath(const QString& Folder) override { return Real->SetLibraryPath(Folder); }
    int32_t AddIncludePath(const QString& Folder) override { return Real->AddIncludePath(Folder); }
    int32_t RemoveIncludePath(const QString& Folder) override { return Real->RemoveIncludePath(Folder); }
    void Reset() override { Real->Reset(); }

    InterfacePtr<IHdlCompiler> Real;
    QStringList Analysed;
    int32_t Elaborations = 0;
};

// Fixture that puts the counting compiler between the project under test and the real analyser. A
// test writes its files, loads a project into Project, compiles, and then reads Compiler and the
// output lines.
class HdlProjectTest : public ProjectTest {
public:
    // The module is chosen before its compiler is asked for, and the real compiler is fetched
    // before the wrapper is installed, so the wrapper has the module's own compiler to forward to.
    HdlProjectTest() {
        atlasdesk::hdl_binding_testing::UseAnalyserModule(QStringLiteral(HDL_ANALYSER_MODULE));
        const InterfacePtr<IHdlCompiler> real = atlasdesk::GetHdlCompiler();
        const InterfacePtr<IHdlLibrarySet> set = atlasdesk::GetHdlLibrarySet();
        EXPECT_TRUE(real && set) << "the analyser module is built beside the tests";
        Compiler = InterfacePtr<TCountingCompiler>(new TCountingCompiler(real));
        // The installed object is the one kept in Compiler, so tests read the counters of the very
        // calls a project makes. The library set stays the module's own.
        atlasdesk::hdl_binding_testing::UseCompiler(InterfacePtr<IHdlCompiler>(Compiler.Get()), set);
        fake_editors::InstallSheetFiles(*Env.Sch);
        Env.Client->DocumentKinds[QStringLiteral("VHD")] = QStringLiteral("VHDL");
        Env.Client->DocumentKinds[QStringLiteral("V")] = QStringLiteral("VERILOG");
        Env.Client->DocumentKinds[QStringLiteral("VHDTST")] = QStringLiteral("VHDTST");
        for (const char* kind : {"VHDL", "VERILOG"})
            Env.Client->WindowKinds[kind] = InterfacePtr<fake_editors::TFakeWindowKind>(
                new fake_editors::TFakeWindowKind(kind, QString(kind) + " Document", {"FPGASource"}));
    }
    // Violations are cleared while the project still exists, and the project is destroyed before
    // the binding returns to the installed module. Project is null when a test never loaded one.
    ~HdlProjectTest() override {
        if (Project) Project->ViolationManager()->ClearViolations();
        Project.reset();
        atlasdesk::hdl_binding_testing::UseInstalledAnalyserModule();
    }
    // A sheet symbol placing File.
    static QString Symbol(const QString& Name, const QString& File, int X) {
        // X is the right edge: X = 200 gives "at" [200, 100] and bounds from 100 to 200. Names go
        // into the JSON unescaped, so they must hold no quotes or backslashes.
        return QStringLiteral(R"({"kind": "sheetsymbol", "text": "%1", "file": "%2", "uniqueId": "ID_%1",
            "at": [%3, 100], "bounds": [%4, 0, %3, 200], "entries": []})")
            .arg(Name, File)
            .arg(X)
            .arg(X - 100);
    }
    static QString Port(const QString& Name, int X, const char* Io = "input") {
        return QStringLiteral(R"({"kind": "port", "id": "%1", "text": "%1", "at": [%2, 500], "width": 30,
            "style": 2, "io": "%3"})")
            .arg(Name)
            .arg(X)
            .arg(QLatin1String(Io));
    }
    // A project file of the kind listing the documents in order.
    QString ProjectFile(const QString& Name, const QStringList& Documents, const QString& More = QString()) {
        // Document sections count from 1, so two documents give [Document1] and [Document2]. More
        // is appended as it stands, so unless it opens a section of its own, its keys fall into
        // the last one written.
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\n");
        for (qsizetype i = 0; i < Documents.size(); ++i)
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(i + 1).arg(Documents[i]);
        return File(Name, (text + More).toUtf8());
    }
    // Project must be loaded first. Clearing the list makes Analysed cover this compile alone,
    // while Elaborations keeps counting from the start of the test.
    bool CompileWhole() {
        bool cancelled = false;
        Compiler->Analysed.clear();
        return Project->Compile(2, nullptr, cancelled);
    }
    QStringList OutputLines() const { return Env.Workspace->OutputLines; }

    InterfacePtr<TCountingCompiler> Compiler;
    std::unique_ptr<atlasdesk::TProject> Project;
};

} // namespace project_testing
