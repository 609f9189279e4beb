// Fake installations of the FPGA vendors' tool chains for tests: the fake tool
// (sim/vendortools/faketool, a python3 script) linked under the programs' names
// into install trees laid out in a test's temporary folder, with the files the detection
// reads, and the environment variables that point at them.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include "platform/Registry.h"
#include "rtl/idl/ProcessFlowInterfaces.h"
#include "testing/TestSupport.h"

namespace testing_support {

// Sets (or, with a null value, unsets) an environment variable until the scope ends.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const QString& value)
        : FName(name)
        , FWasSet(qEnvironmentVariableIsSet(name))
        , FPrevious(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvironmentScope() {
        if (FWasSet)
            qputenv(FName, FPrevious);
        else
            qunsetenv(FName);
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    const char* FName;
    bool FWasSet;
    QByteArray FPrevious;
};

inline QString FakeToolScript() {
    return FakesDir() + QStringLiteral("/vendortools/faketool");
}

// The fake tool as Folder/Name (a link, so the tool knows the name it runs under).
inline QString InstallFakeTool(const QString& Folder, const QString& Name) {
    QDir().mkpath(Folder);
    const QString path = Folder + u'/' + Name;
    QFile::remove(path);
    QFile::link(FakeToolScript(), path);
    return path;
}

// Lays out fake installations under one root folder of the test. Each Add... writes the
// tree and sets the vendor's variable (or registry keys) until the object goes.
class TFakeVendorInstall {
public:
    explicit TFakeVendorInstall(const QString& Root = MakeTempDir(QStringLiteral("vendors")))
        : FRoot(Root) {}

    const QString& Root() const { return FRoot; }

    // $XILINX/bin/lin64/<programs>; fileset.txt two folders above them.
    QString AddXilinx(const QStringList& Programs, const QByteArray& FileSet) {
        const QString root = FRoot + QStringLiteral("/Xilinx");
        for (const QString& program : Programs)
            InstallFakeTool(root + QStringLiteral("/bin/lin64"), program);
        if (!FileSet.isNull()) WriteFile(root + QStringLiteral("/fileset.txt"), FileSet);
        FXilinx.reset(); // the earlier scope puts its variable back first
        FXilinx = std::make_unique<EnvironmentScope>("XILINX", root);
        return root;
    }
    // $QUARTUS_ROOTDIR/linux64/<programs>; readme.txt one folder above them.
    QString AddAltera(const QStringList& Programs, const QByteArray& Readme) {
        const QString root = FRoot + QStringLiteral("/altera/quartus");
        for (const QString& program : Programs)
            InstallFakeTool(root + QStringLiteral("/linux64"), program);
        if (!Readme.isNull()) WriteFile(root + QStringLiteral("/readme.txt"), Readme);
        FAltera.reset(); // the earlier scope puts its variable back first
        FAltera = std::make_unique<EnvironmentScope>("QUARTUS_ROOTDIR", root);
        return root;
    }
    // The Libero key of the version with its "Designer Path"; the programs in its bin
    // folder, verinfo in its adm folder.
    QString AddActel(const QString& LiberoVersion, const QStringList& Programs, const QByteArray& VerInfo) {
        const QString designer = FRoot + QStringLiteral("/Actel/Designer");
        for (const QString& program : Programs)
            InstallFakeTool(designer + QStringLiteral("/bin"), program);
        QDir().mkpath(designer + QStringLiteral("/adm"));
        if (!VerInfo.isNull()) WriteFile(designer + QStringLiteral("/adm/verinfo"), VerInfo);
        TRegistry registry(HKEY_LOCAL_MACHINE);
        if (registry.OpenKey(QStringLiteral("\\Software\\Actel\\Libero\\") + LiberoVersion, true))
            registry.WriteString(QStringLiteral("Designer Path"), designer);
        return designer;
    }
    // $LSC_INI_PATH with one lsc_*.ini per name, each naming the programs' folder.
    QString AddLattice(const QStringList& IniNames, const QStringList& Programs) {
        const QString iniFolder = FRoot + QStringLiteral("/lattice/ini");
        const QString bin = FRoot + QStringLiteral("/lattice/bin");
        for (const QString& program : Programs)
            InstallFakeTool(bin, program);
        for (const QString& name : IniNames)
            WriteFile(iniFolder + u'/' + name, QStringLiteral("[Paths]\nFPGABinPath=%1\n").arg(bin).toUtf8());
        QDir().mkpath(iniFolder);
        FLattice.reset(); // the earlier scope puts its variable back first
        FLattice = std::make_unique<EnvironmentScope>("LSC_INI_PATH", iniFolder);
        return iniFolder;
    }

private:
    QString FRoot;
    std::unique_ptr<EnvironmentScope> FXilinx, FAltera, FLattice;
};

// Runs an installed fake program in Folder as the stages would: its exit code, or -1 when it
// did not finish within 30 s.
inline int RunFakeProgram(const QString& Program, const QStringList& Arguments, const QString& Folder) {
    QProcess process;
    process.setWorkingDirectory(Folder);
    process.start(Program, Arguments);
    if (!process.waitForFinished(30000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// A copy of the run-time System folder in a temporary folder, for tests that change the
// installation data the vendor flows read. Its modules are linked, not copied: the tests
// change data files only, and the modules of a checked build weigh about 2 GB together,
// which test processes running side by side would otherwise copy at once.
inline QString CopyOfSystemFolder() {
    const QString copy = MakeTempDir(QStringLiteral("system"));
    for (const QFileInfo& file : QDir(SystemDir()).entryInfoList(QDir::Files)) {
        const QString suffix = file.suffix().toLower();
        const QString target = copy + u'/' + file.fileName();
        if (suffix == u"so" || suffix == u"kvo" || suffix == u"dll")
            LinkOrCopyFile(file.absoluteFilePath(), target);
        else
            QFile::copy(file.absoluteFilePath(), target);
    }
    return copy;
}

// Records what a flow run tells its runner: the stages started and the summary lines
// (section|name|value|report file name).
class TRecordingFlowRunner : public TInterfacedObject<IProcessFlowRunnerImpl> {
public:
    void FlowStageStarting(const InterfacePtr<IProcessFlow>& AStage) override {
        Stages << AStage->StageName();
    }
    void AddSummaryLine(const QString& ASection, const QString& AKey, const QString& AValue,
                        const QString& AReportPath) override {
        Summary << ASection + u'|' + AKey + u'|' + AValue + u'|' + AReportPath.section(u'/', -1);
    }
    void AddError(const QString&, const QString&) override {}
    void RunStarted() override {}
    void RunEnded() override {}
    LongBool FlowRunning() override { return 0; }
    InterfacePtr<IInterface> GetCurrentHardDevice() override { return nullptr; }
    void SetCurrentHardDevice(const InterfacePtr<IInterface>&) override {}
    QStringList Stages, Summary;
};

} // namespace testing_support
