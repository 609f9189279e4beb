// The compile and synthesis stages that build a hard device from its FPGA project: compile
// the projects of the design (FPGA, script, embedded, ASP, generated HDL), synthesize the
// design and its generated cores, and the "Compile" category. Stages that have no output of
// their own leave a stamp file whose date stands for the last good compile. Projects are
// looked up by path each time, never opened; the synthesizer and the core generator are
// reached through the design services.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/DateTime.h"
#include "rtl/flow/Rt_ProcessFlow.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class IProject;

namespace gatecraft {

// Offered by the embedded compile stages so that the compile category can tell them apart.
inline constexpr TGUID IID_ICompileEmbeddedStage = TGUID::Parse("{6677228B-C076-4725-8DE0-FCE30D9E4A4C}");

// The project the workspace knows at Path; nil for an empty path or an unknown project.
InterfacePtr<IProject> LookUpProject(const QString& Path);
// Path with its extension (the part after the last "." of the file name) replaced by Ext
// (which includes its "."), or added when it has none.
QString ChangeFileExtension(const QString& Path, const QString& Ext);
// The modification time of the file; 0 when it does not exist.
TDateTime FileDate(const QString& Path);

// What the generated cores are made for. A device's driver (a live board's, or an installed
// driver's that offers the device) knows best; without one, the device library reads the
// vendor and family from the project's part name, and the netlists take the drivers' own
// extension.
struct TCoreTarget {
    QString Vendor; // empty: no vendor is known (memories are still made, clock managers not)
    QString Family;
    QString Extension; // of the netlists, with its "."
    bool FromPartName = false;
};
TCoreTarget CoreTargetOf(const InterfacePtr<IKorvoDevice>& Device, const QString& PartName);

class TFlowStage_CompileProject : public TProcessFlowStage {
public:
    TFlowStage_CompileProject(const InterfacePtr<IProject>& Project, const QString& Name,
                              const QString& Caption, const QString& Description);

    LongBool CanEditProperties() override { return -1; }
    void EditProperties() override;

    virtual bool IsSourceDocument(const QString& Path) = 0;
    // The latest modification time of the project's source documents (0 without project).
    virtual TDateTime LatestSourceDate();

protected:
    InterfacePtr<IProject> Project() const { return LookUpProject(FProjectFullPath); }
    static bool KindIsOneOf(const QString& Path, const QStringList& Kinds);

    QString FProjectFullPath;
};

// A compile stage whose only output is its stamp file.
class TFlowStage_CompileProject_NoOutput : public TFlowStage_CompileProject {
public:
    using TFlowStage_CompileProject::TFlowStage_CompileProject;

    QString InputDescription() override { return QString(); }
    QString OutputDescription() override { return QString(); }
    LongBool OutputExists() override;
    TDateTime OutputDate() override;
    TDateTime InputDate() override;

    virtual QString GetStampFileName() = 0;
    // Replaces the stamp file; false, with the reason in Error, when it cannot be written.
    bool WriteCompileStamp(QString& Error);

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_CompileFPGAProject : public TFlowStage_CompileProject_NoOutput {
public:
    TFlowStage_CompileFPGAProject(const InterfacePtr<IProject>& Project, const QString& Configuration);

    int32_t ReportCount() override { return 0; }
    QString ReportPath(int32_t) override { return QString(); }
    bool IsSourceDocument(const QString& Path) override;
    QString GetStampFileName() override;

private:
    QString FConfiguration;
};

class TFlowStage_CompileScript : public TFlowStage_CompileProject_NoOutput {
public:
    explicit TFlowStage_CompileScript(const InterfacePtr<IProject>& Project);

    bool IsSourceDocument(const QString& Path) override;
    QString GetStampFileName() override;
};

class TFlowStage_CompileEmbedded : public TFlowStage_CompileProject {
public:
    explicit TFlowStage_CompileEmbedded(const InterfacePtr<IProject>& Project);

    QString InputDescription() override { return QString(); }
    QString OutputDescription() override;
    void Stop() override;
    LongBool UpdateFlowState() override;
    LongBool OutputExists() override;
    TDateTime OutputDate() override;
    TDateTime InputDate() override;
    bool IsSourceDocument(const QString& Path) override;

    // The program files the compile makes (existing or not), or the linked ".abs" file
    // when none of them exists and it does.
    QStringList OutputFiles();

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;
    TFlowRunResult DoRun(const InterfacePtr<IProcessFlowRunner>& Runner, bool ForceDependencies,
                         bool ForceChildren, bool ForceStage) override;
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    TDateTime OutputDateOf(bool IgnoreMemoryCoreDates);

    bool FRebuild = false;
    TDateTime FLastCompileTime;
};

class TFlowStage_CompileAsp : public TFlowStage_CompileProject {
public:
    TFlowStage_CompileAsp(const InterfacePtr<IProject>& Project, const QString& Configuration,
                          const QString& AspDesignator);

    QString InputDescription() override { return QString(); }
    QString OutputDescription() override;
    LongBool OutputExists() override;
    TDateTime OutputDate() override;
    TDateTime InputDate() override;
    bool IsSourceDocument(const QString& Path) override;
    QString OutputFile();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    QString FAspComponentName;
    QString FConfiguration;
};

class TFlowStage_GenerateHDL : public TFlowStage_CompileProject {
public:
    TFlowStage_GenerateHDL(const InterfacePtr<IProject>& Project, const QString& Configuration);

    QString InputDescription() override { return QString(); }
    QString OutputDescription() override;
    LongBool OutputExists() override;
    TDateTime OutputDate() override;
    TDateTime InputDate() override;
    bool IsSourceDocument(const QString& Path) override;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    QString FConfiguration;
    QStringList FGeneratedFiles;
};

class TFlowStage_SynthFPGAProject : public TProcessFlowStage {
public:
    TFlowStage_SynthFPGAProject(const InterfacePtr<IProject>& Project, const QString& Configuration,
                                const InterfacePtr<IKorvoDevice>& Device);

    QString InputDescription() override { return QString(); }
    QString OutputDescription() override;
    LongBool CanRun() override { return -1; }
    void Stop() override;
    LongBool CanEditProperties() override { return -1; }
    void EditProperties() override;
    int32_t ReportCount() override { return 1; }
    QString ReportPath(int32_t Index) override;
    LongBool OutputExists() override;
    TDateTime OutputDate() override;
    TDateTime InputDate() override;
    // The file whose date stands for the last synthesis; empty without synthesizer.
    QString OutputFile();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    bool IsActel();
    // Marks the run in the Actel output file without touching what the synthesizer wrote.
    bool MarkRun(const QString& File, const TDateTime& DateBefore);

    InterfacePtr<IKorvoDevice> FDevice;
    QString FConfiguration;
    InterfacePtr<IProject> FProject;
};

// Generates the netlist of a memory core; with a processor core, the memory holds the
// processor's program from its embedded project.
class TFlowStage_SynthesizeMemory : public TProcessFlowStage {
public:
    // Processor form.
    TFlowStage_SynthesizeMemory(const InterfacePtr<IKorvoCore>& ProcessorCore,
                                const InterfacePtr<IKorvoCore>& MemoryCore,
                                const InterfacePtr<IKorvoDevice>& Device);
    // Memory form.
    TFlowStage_SynthesizeMemory(const QString& HexFileName, const InterfacePtr<IKorvoDevice>& Device,
                                const InterfacePtr<IKorvoCore>& MemoryCore);

    QString InputDescription() override { return HexFile(); }
    QString OutputDescription() override;
    LongBool CanRun() override { return -1; }
    LongBool OutputExists() override;
    TDateTime OutputDate() override;
    QString HexFile();
    QString OutputFile();
    // The part the core is made for when the device's driver names no vendor.
    void SetTargetPart(const QString& PartName) { FPartName = PartName; }

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    InterfacePtr<IKorvoCore> FProcessorCore;
    InterfacePtr<IKorvoCore> FMemoryCore;
    InterfacePtr<IKorvoDevice> FDevice;
    QString FHexFileName;
    QString FPartName;
};

class TFlowStage_SynthesizeClocks : public TProcessFlowStage {
public:
    TFlowStage_SynthesizeClocks(const InterfacePtr<IKorvoCore>& ClockCore,
                                const InterfacePtr<IKorvoDevice>& Device);

    QString InputDescription() override { return QString(); }
    QString OutputDescription() override { return QString(); }
    LongBool OutputExists() override;
    TDateTime OutputDate() override;
    QString OutputFile();
    // The part the core is made for when the device's driver names no vendor.
    void SetTargetPart(const QString& PartName) { FPartName = PartName; }

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    InterfacePtr<IKorvoCore> FClockCore;
    InterfacePtr<IKorvoDevice> FDevice;
    QString FPartName;
};

class TFlowCategory_Compile : public TProcessFlowCategory {
public:
    TFlowCategory_Compile();
    TDateTime OutputDate() override;
};

} // namespace gatecraft
