// Stands in for the toolchain service module: GetKitwardenObj records each call in the
// module log ("GetKitwardenObj <project or nil> '<text1>' '<text2>' '<text3>'") and hands
// out a new toolchain object; a Text1 of "fail" answers a failure code and no object.
//
// The object is an embedded project's toolchain (IKitwarden): every call is recorded
// ("kitwarden <operation> <arguments>"). Build and BuildAll "compile" by writing into the
// project's output folder <project>.lsl, <project>.map, <project>.abs and hardware.h (the
// memories of the memory linker file as defines), one HEX file per memory of that file
// (<project>_system_<memory>.hex, 32 bytes naming the memory), and <project>_cstart.c beside the
// project file unless its option DefaultOptions/GenCStart is "0"; without the memory linker
// file "<project>_mem.lsl" in the output folder the build fails and writes nothing.
// IsRunning answers what the test set (FakeKitwarden_SetRunning, or the environment
// variable RACKMERE_FAKE_KITWARDEN_RUNNING "1"); FakeKitwarden_SetBuildResult(0) makes the
// builds fail.
//
// It is a compiler project too (IToolchainCompilerProject) for the sources that Text1
// lists (";"-separated, each may be quoted). Its build compiles like the C-to-hardware
// compiler: the exported (not static) routine defined in the main source becomes a VHDL
// entity named as the top-level entity, one port per parameter (input, 32 bits) and
// "RESULT" (output) for a routine that returns a value, written as
// <output folder>/<output sub folder>/<top-level entity in lower case>.vhd. A main source
// holding "#error", or without an exported routine, fails the build and writes nothing.
// Every setting and build is recorded ("compiler <what> <value>").
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include "platform/AtomicFile.h"
#include "platform/Interfaces.h"
#include "rtl/idl/ToolchainInterfacesImpl.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_KitwardenExports.h"
#include "testing/fakes/ModuleLog.h"
#include "testing/IntelHexText.h"

namespace {

using fake_module::Record;

// A VHDL identifier from any text: letters, digits and single underscores, not starting
// with a digit or an underscore.
QString Identifier(const QString& Text) {
    QString name = Text;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    name.remove(QRegularExpression(QStringLiteral("^[_0-9]+|_+$")));
    return name.isEmpty() ? QStringLiteral("routine") : name;
}

bool GRunning = qEnvironmentVariable("RACKMERE_FAKE_KITWARDEN_RUNNING") == QLatin1String("1");
bool GBuildSucceeds = true;

QString Forward(QString Path) {
    return Path.replace(u'\\', u'/');
}

// "memory NAME" blocks of a memory linker file with the dest_offset and size of their
// first map: one define pair each for the C memory map.
QString MemoryDefines(const QString& LinkerText) {
    static const QRegularExpression block(
        QStringLiteral(R"(memory\s+(\w+)\s*\{[^}]*?map\([^)]*dest_offset=(\w+),\s*size=(\w+)\))"));
    QString text =
        QStringLiteral("// Memory map of the processor, made by the build.\r\n#ifndef __HARDWARE_H__\r\n"
                       "#define __HARDWARE_H__\r\n\r\n");
    for (QRegularExpressionMatchIterator it = block.globalMatch(LinkerText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1).toUpper();
        text += QStringLiteral("#define %1_BASE %2\r\n#define %1_SIZE %3\r\n")
                    .arg(name, match.captured(2), match.captured(3));
    }
    return text + QStringLiteral("\r\n#endif // __HARDWARE_H__\r\n");
}

// One HEX file per memory of the linker text, named as the project's memory downloader
// looks for it: 32 bytes that name the memory, at its start.
void WriteHexFiles(const QString& Folder, const QString& Base, const QString& LinkerText) {
    static const QRegularExpression block(QStringLiteral(R"(memory\s+(\w+)\s*\{)"));
    for (QRegularExpressionMatchIterator it = block.globalMatch(LinkerText); it.hasNext();) {
        const QString name = it.next().captured(1);
        QByteArray program = (QStringLiteral("program of ") + name).toLatin1().leftJustified(32, '.');
        SaveFileAtomically(Folder + u'/' + Base + QStringLiteral("_system_") + name + QStringLiteral(".hex"),
                           testing_support::HexFileText(0, program));
    }
}

class TFakeToolchain : public TInterfacedObject<IKitwardenImpl, IToolchainCompilerProjectImpl> {
public:
    TFakeToolchain(IProject* AProject, QString ASources)
        : FProject(AProject)
        , FSources(std::move(ASources)) {}

    // ---- IKitwarden
    InterfacePtr<IKitwardenOptionDlg> CreateOptionsPage(const QString& PageName, int32_t Flags) override {
        Call(QStringLiteral("CreateOptionsPage '%1' %2").arg(PageName).arg(Flags));
        return nullptr;
    }
    bool CompileDocument(const QString& DocumentPath, int32_t Flags, int32_t Reserved) override {
        Call(QStringLiteral("CompileDocument %1 %2 %3").arg(DocumentPath).arg(Flags).arg(Reserved));
        return GBuildSucceeds;
    }
    bool Build(int32_t Flags) override { return BuildProject(QStringLiteral("Build %1").arg(Flags)); }
    bool BuildAll(int32_t Flags) override { return BuildProject(QStringLiteral("BuildAll %1").arg(Flags)); }
    void Abort() override { Call(QStringLiteral("Abort")); }
    bool IsRunning() override { return GRunning; }
    void ProjectModified() override { Call(QStringLiteral("ProjectModified")); }
    void ProjectRenaming() override { Call(QStringLiteral("ProjectRenaming")); }
    void ProjectRenamed() override { Call(QStringLiteral("ProjectRenamed")); }
    void DocumentRenamed(const QString& OldPath, const QString& NewPath) override {
        Call(QStringLiteral("DocumentRenamed %1 %2").arg(OldPath, NewPath));
    }
    void SelectOutputs(const QString& Outputs) override {
        Call(QStringLiteral("SelectOutputs '%1'").arg(Outputs));
    }
    void SetToolchain(const QString& ToolchainName) override {
        Call(QStringLiteral("SetToolchain '%1'").arg(ToolchainName));
        FToolchain = ToolchainName;
    }
    QString GetOption(const QString& Name) override {
        Call(QStringLiteral("GetOption %1").arg(Name));
        if (Name == QLatin1String("HwCompEndianness")) return QStringLiteral("little");
        if (Name == QLatin1String("HwCompCoreCompatibility")) return QStringLiteral("wishbone");
        return QString();
    }
    QString GetToolchain() override { return FToolchain; }
    void Invalidate() override { Call(QStringLiteral("Invalidate")); }

    void SetState_DebugInformation(int32_t Value) override { Note("debug", QString::number(Value)); }
    void SetState_Optimization(int32_t Value) override { Note("optimization", QString::number(Value)); }
    void SetState_OutputSubFolder(const QString& Value) override { FSubFolder = Note("subfolder", Value); }
    void SetState_ToolchainName(const QString& Value) override { Note("toolchain", Value); }
    void SetState_TopLevelEntity(const QString& Value) override { FEntity = Note("entity", Value); }
    void SetState_MainSourceFile(const QString& Value) override { FMain = Note("main", Value); }
    QString GetOutputFiles() override { return FOutputFiles.join(u'\n'); }

    void Build(int32_t Mode, bool& Success) override {
        Record(QStringLiteral("compiler build %1 of '%2'").arg(Mode).arg(FSources));
        FOutputFiles.clear();
        Success = false;
        QFile source(FMain);
        if (FEntity.isEmpty() || !source.open(QIODevice::ReadOnly)) return;
        const QString text = QString::fromUtf8(source.readAll());
        if (text.contains(QLatin1String("#error"))) return;
        static const QRegularExpression routine(
            QStringLiteral(R"(^[ \t]*((?:[A-Za-z_]\w*[ \t\*]+)+?)([A-Za-z_]\w*)\s*\(([^)]*)\)\s*\{)"),
            QRegularExpression::MultilineOption);
        for (QRegularExpressionMatchIterator it = routine.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (QRegularExpression(QStringLiteral("\\bstatic\\b")).match(match.captured(1)).hasMatch())
                continue;
            Success = WriteEntity(match.captured(1).simplified(), match.captured(3));
            return;
        }
    }

private:
    static void Call(const QString& What) { Record(QStringLiteral("kitwarden ") + What); }

    bool BuildProject(const QString& What) {
        Call(What);
        if (!FProject || !GBuildSucceeds) return false;
        const QString projectPath = Forward(FProject->DM_ProjectFullPath());
        const QString base = QFileInfo(projectPath).completeBaseName();
        const QString folder = Forward(FProject->DM_GetOutputPath());
        // The hardware compiler builds its own outputs; it needs no memory layout.
        if (FToolchain == QLatin1String("Borvale CHC")) {
            Call(QStringLiteral("built hardware into ") + folder);
            return true;
        }
        QFile memories(folder + u'/' + base.toLower() + QStringLiteral("_mem.lsl"));
        if (!memories.open(QIODevice::ReadOnly)) {
            Call(QStringLiteral("build failed: no memory linker file ") + memories.fileName());
            return false;
        }
        const QString linker = QString::fromUtf8(memories.readAll());
        const QString mapText = QStringLiteral("Link map of %1\r\n\r\n").arg(base) + linker;
        const std::pair<QString, QString> outputs[] = {
            {base.toLower() + QStringLiteral(".lsl"),
             QStringLiteral("// main linker script of %1\r\n").arg(base)},
            {base + QStringLiteral(".map"), mapText},
            {base + QStringLiteral(".abs"), QStringLiteral("ELF image of %1\r\n").arg(base)},
            {QStringLiteral("hardware.h"), MemoryDefines(linker)}};
        for (const auto& [name, text] : outputs)
            SaveFileAtomically(folder + u'/' + name, text.toUtf8());
        WriteHexFiles(folder, base, linker);
        const InterfacePtr<IOptionsStorage> options = FProject->DM_OptionsStorage();
        if (!options ||
            options->GetExternalParameterValue(QStringLiteral("DefaultOptions"), QStringLiteral("GenCStart"),
                                               QStringLiteral("1")) != u"0")
            SaveFileAtomically(QFileInfo(projectPath).path() + u'/' + base + QStringLiteral("_cstart.c"),
                               QStringLiteral("/* start-up code of %1 */\n").arg(base).toUtf8());
        Call(QStringLiteral("built into ") + folder);
        return true;
    }

    const QString& Note(const char* What, const QString& Value) {
        Record(QStringLiteral("compiler %1 %2").arg(QLatin1String(What), Value));
        return Value;
    }

    bool WriteEntity(const QString& ReturnType, const QString& ParameterText) {
        if (!FProject) return false;
        QString folder = FProject->DM_GetOutputPath() + u'/' + FSubFolder;
        folder.replace(u'\\', u'/');
        QStringList ports;
        for (const QString& parameter : ParameterText.split(u',', Qt::SkipEmptyParts)) {
            const QString words = parameter.simplified();
            if (words.isEmpty() || words == QLatin1String("void")) continue;
            ports << QStringLiteral("        %1 : in std_logic_vector(31 downto 0)")
                         .arg(Identifier(words.section(QRegularExpression(QStringLiteral("[ \\*]")), -1)));
        }
        if (ReturnType != QLatin1String("void"))
            ports << QStringLiteral("        RESULT : out std_logic_vector(31 downto 0)");
        const QString entity = Identifier(FEntity);
        QString vhdl =
            QStringLiteral("-- %1, compiled to hardware\nlibrary ieee;\nuse ieee.std_logic_1164.all;\n\n")
                .arg(QFileInfo(FMain).fileName());
        vhdl += QStringLiteral("entity %1 is\n").arg(entity);
        if (!ports.isEmpty())
            vhdl += QStringLiteral("    port (\n%1\n    );\n").arg(ports.join(QStringLiteral(";\n")));
        vhdl += QStringLiteral("end %1;\n\narchitecture rtl of %1 is\nbegin\n").arg(entity);
        if (ReturnType != QLatin1String("void")) vhdl += QStringLiteral("    RESULT <= (others => '0');\n");
        vhdl += QStringLiteral("end rtl;\n");
        const QString path = folder + u'/' + FEntity.toLower() + QStringLiteral(".vhd");
        QFile file(path);
        if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(vhdl.toUtf8()) < 0)
            return false;
        FOutputFiles << path;
        Record(QStringLiteral("compiler wrote %1").arg(path));
        return true;
    }

    InterfacePtr<IProject> FProject;
    QString FSources, FSubFolder, FEntity, FMain, FToolchain;
    QStringList FOutputFiles;
};

QString Text(const char16_t* Value) {
    return Value ? QString::fromUtf16(Value) : QStringLiteral("<null>");
}

} // namespace

RACKMERE_EXPORT int32_t GetKitwardenObj(IProject* Project, const char16_t* Text1, const char16_t* Text2,
                                        const char16_t* Text3, IInterface** Manager) {
    if (!Manager) return int32_t(0x80004003);
    *Manager = nullptr;
    Record(QStringLiteral("GetKitwardenObj %1 '%2' '%3' '%4'")
               .arg(Project ? QStringLiteral("project") : QStringLiteral("nil"), Text(Text1), Text(Text2),
                    Text(Text3)));
    if (Text(Text1) == QLatin1String("fail")) return int32_t(0x80004005);
    auto* service = new TFakeToolchain(Project, Text1 ? QString::fromUtf16(Text1) : QString());
    *Manager = static_cast<IKitwarden*>(service);
    service->_AddRef();
    return 0;
}

// For tests: what IsRunning answers, and whether the builds succeed.
RACKMERE_EXPORT void FakeKitwarden_SetRunning(int32_t Running) {
    GRunning = Running != 0;
}
RACKMERE_EXPORT void FakeKitwarden_SetBuildResult(int32_t Succeeds) {
    GBuildSucceeds = Succeeds != 0;
}
