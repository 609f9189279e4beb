// The HDL editor's module "PENNANT" of the installation, as far as the FPGA flows and the
// messages reach it: its synthesizer (ISmeltry) writes a project configuration's EDIF
// netlist into "<project folder>/Synthesis/<configuration>/" through THdlSynthesis and puts
// the tools' errors and warnings in the Messages panel; "Pennant:CrossProbe" shows the
// place of an HDL message (FullDocumentPath, LineStart, ColumnStart, ColumnEnd) in the
// text editor; "Pennant:CreateDeclarationFromSheet" gives an HDL document the declaration of
// a core the IP core importer brought in (CoreDeclaration.h).
#pragma once

#include "editors/synth/HdlSynthesis.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace pennant {

class TSmeltry : public TInterfacedObject<ISmeltryImpl> {
public:
    QString VHDL_GetCurrentSynthesizer(const InterfacePtr<IProject>&) override;
    QString VHDL_GetOutputPath(const InterfacePtr<IProject>& Project, const QString& Config) override;
    QString VHDL_GetOutputFileExtension(const InterfacePtr<IProject>&, const QString&) override {
        return THdlSynthesis::NetlistExtension();
    }
    QString VHDL_GetCoreFileExtension(const InterfacePtr<IProject>&, const QString&) override {
        return THdlSynthesis::NetlistExtension();
    }
    QString VHDL_GetTopLevelExtension(const InterfacePtr<IProject>&, const QString&) override {
        return THdlSynthesis::NetlistExtension();
    }
    QString VHDL_GetReportFile(const InterfacePtr<IProject>& Project, const QString& Config) override;
    LongBool VHDL_SynthesizeProject(const InterfacePtr<IProject>& Project, const QString& Config) override;
    LongBool VHDL_SynthesizeProjectEx(const InterfacePtr<IProject>& Project, const QString& Config,
                                      const QString&) override {
        return VHDL_SynthesizeProject(Project, Config);
    }
    LongBool VHDL_SynthesizeProjectAllConfigurations(const InterfacePtr<IProject>& Project) override;
    LongBool VHDL_PublishProject(const InterfacePtr<IProject>&) override { return 0; }
    void VHDL_SynthesizeAbort() override { FSynthesis.Abort(); }
    void VHDL_SetCurrentSynthesizer(const InterfacePtr<IProject>&, const QString&) override {}
    void VHDL_SetOptions(const InterfacePtr<IProject>&, const QString&) override {}
    QString VHDL_GetToolchainRootPath(const InterfacePtr<IProject>&) override { return QString(); }

    // The project's design name: its file name without the extension.
    static QString DesignName(const InterfacePtr<IProject>& Project);

private:
    THdlSynthesis FSynthesis;
};

// The one synthesizer of the module, made on first use.
InterfacePtr<ISmeltry> Synthesizer();

class TPennantModule : public TServerModule {
public:
    explicit TPennantModule(const InterfacePtr<IClient>& AClient);

protected:
    void RegisterCommands() override;
};

} // namespace pennant
