// A project's outputs as interfaces: output groups as IOutputJob, their outputs as
// IOutputer (the schematic and PCB prints also as IOutputer_SCHPrint and
// IOutputer_PCBPrint) and the media as IOutputMedium. Generation runs through the output
// configuration's runs; an output with no generator to run answers that nothing was
// generated, never a success.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"
#include "rtl/idl/WorkspaceKindInterfaces.h"

namespace atlasdesk {

class TOutputConfiguration;
class TOutputGroup;
class TOutputMedium;

// Longest path DM_Generate_OutputFiles copies, terminator included.
inline constexpr int32_t cGeneratedFileNameCapacity = 4096;

class TOutputConfigurationAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IOutputerImpl>> {
public:
    explicit TOutputConfigurationAdapter(TOutputConfiguration* AObject);
    QString DM_ViewName() override;
    QString DM_GeneratorName() override;
    bool DM_EditProperties() override;
    bool DM_Generate_OutputFilesTo(const QString& OutputDirectory, char* ParameterOverrides) override;
    // Copies at most cGeneratedFileNameCapacity bytes; a longer path fails, nothing written.
    bool DM_Generate_OutputFiles(char* AGeneratedFilename) override;
    void DM_SetPrintScale(double APrintScale) override;
    void DM_SetPrintMode(bool AFitPrintToPage) override;
    void DM_SetDocumentPath(const QString& ADocPath) override;
    void DM_ClearParameters() override;
    void DM_AddParameter(const QString& AParameterName, const QString& AParameterValue) override;
    // Nothing while the list never held a parameter; afterwards the list index error outside it.
    void DM_DeleteParameter(int32_t Index) override;
    bool DM_Generate_Report(QString& AGeneratedFilename, QString& ATemplateFilename) override;
    bool DM_Generate_OutputFileList(QString& AGeneratedFilenames) override;

    TOutputConfiguration& Output();

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
};

// IOutputer's operations for the print interfaces that repeat them.
template <class TImpl> class TOutputerBody : public TDMObjectBody<TImpl> {
public:
    QString DM_ViewName() override { return Ops().DM_ViewName(); }
    QString DM_GeneratorName() override { return Ops().DM_GeneratorName(); }
    bool DM_EditProperties() override { return Ops().DM_EditProperties(); }
    bool DM_Generate_OutputFilesTo(const QString& OutputDirectory, char* ParameterOverrides) override {
        return Ops().DM_Generate_OutputFilesTo(OutputDirectory, ParameterOverrides);
    }
    bool DM_Generate_OutputFiles(char* AGeneratedFilename) override {
        return Ops().DM_Generate_OutputFiles(AGeneratedFilename);
    }
    void DM_SetPrintScale(double APrintScale) override { Ops().DM_SetPrintScale(APrintScale); }
    void DM_SetPrintMode(bool AFitPrintToPage) override { Ops().DM_SetPrintMode(AFitPrintToPage); }
    void DM_SetDocumentPath(const QString& ADocPath) override { Ops().DM_SetDocumentPath(ADocPath); }
    void DM_ClearParameters() override { Ops().DM_ClearParameters(); }
    void DM_AddParameter(const QString& AParameterName, const QString& AParameterValue) override {
        Ops().DM_AddParameter(AParameterName, AParameterValue);
    }
    void DM_DeleteParameter(int32_t Index) override { Ops().DM_DeleteParameter(Index); }
    bool DM_Generate_Report(QString& AGeneratedFilename, QString& ATemplateFilename) override {
        return Ops().DM_Generate_Report(AGeneratedFilename, ATemplateFilename);
    }
    bool DM_Generate_OutputFileList(QString& AGeneratedFilenames) override {
        return Ops().DM_Generate_OutputFileList(AGeneratedFilenames);
    }

protected:
    ~TOutputerBody() = default;
    virtual TOutputConfigurationAdapter& Ops() = 0;
};

class TOutputConfig_SCHPrintAdapter
    : public TInterfacedExtends<TOutputConfigurationAdapter, TOutputerBody<IOutputer_SCHPrintImpl>> {
public:
    explicit TOutputConfig_SCHPrintAdapter(TOutputConfiguration* AObject)
        : TInterfacedExtends(AObject) {}

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TOutputConfigurationAdapter& Ops() override { return *this; }
};

// Forwards to the PCB print generator the output is connected to; without one each
// answers its empty value and a setter does nothing.
class TOutputConfig_PCBPrintAdapter
    : public TInterfacedExtends<TOutputConfigurationAdapter, TOutputerBody<IOutputer_PCBPrintImpl>> {
public:
    explicit TOutputConfig_PCBPrintAdapter(TOutputConfiguration* AObject)
        : TInterfacedExtends(AObject) {}
    InterfacePtr<IInterface> DM_Printout(int32_t Index) override;
    int32_t DM_PrintoutCount() override;
    uint8_t DM_PrintAreaMode() override;
    TPoint DM_PrintAreaLowerLeft() override;
    TPoint DM_PrintAreaUpperRight() override;
    void DM_SetPrintAreaMode(uint8_t Mode) override;
    void DM_SetPrintAreaLowerLeft(int32_t X, int32_t Y) override;
    void DM_SetPrintAreaUpperRight(int32_t X, int32_t Y) override;
    InterfacePtr<IInterface> DM_GetPrintItem(int32_t Index) override;
    void DM_SetPrintValue(int32_t Value) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TOutputConfigurationAdapter& Ops() override { return *this; }
};

class TOutputGroupAdapter : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IOutputJobImpl>> {
public:
    explicit TOutputGroupAdapter(TOutputGroup* AObject);
    QString DM_JobName() override;
    // Nil outside the group.
    InterfacePtr<IOutputer> DM_Outputer(int32_t Index) override;
    int32_t DM_OutputerCount() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
};

class TOutputMediumAdapter : public TInterfacedExtends<TConnectiveAdapter, IOutputMediumImpl> {
public:
    explicit TOutputMediumAdapter(TOutputMedium* AObject);
    QString GetState_Name() override;
    QString GetState_TypeString() override;
    QString GetState_OutputPath() override;
};

} // namespace atlasdesk
