// The driver of a digital-I/O application: a small core that stands for a script project
// of the scripting system together with the configuration of the digital I/O instruments
// it drives. Its instrument file (a Tessapack container made from the design, or kept in
// the core's memory) is unpacked into a working folder; its "config" gives the
// application's "ID", "AutoRun", "DisabledInRackmere" and "StorageType" (0 the design's
// script project, 1 the project inside the container, 2 the project in cloud storage), its
// "instruments" file the designator, configuration, viewer style and start-up procedure of
// each instrument by number. The application has no rack panel.
//
// Configuration register (4): bit 14 disabled in the host, 15 run automatically, 16-23 the
// kind (20), 24-31 where the file is (0 made from the design, 1 the core's memory, other:
// none); register 6 holds the length of the file in the core's memory.
#pragma once

#include <memory>

#include "benchware/DIOApplication/DigitalIOApp_DataFileGenerator.h"
#include "benchware/SignalPanel/Korvo_BaseDIO_Object.h"
#include "rtl/idl/BenchwareDIOApplication.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/idl/RT_Quillrun.h"

class TMemIniFile;

namespace benchware {

// "Main>Start" is the script Main and its procedure Start; without ">" the whole text is
// the script and the procedure is empty.
void SplitStartUpProcedure(const QString& Text, QString& Script, QString& Procedure);

// The script project a design names for its application: SubProjectPath, relative to
// DocumentFolder (the folder of the core's component document) or absolute, with "\" read
// as "/". The project must lie in DesignFolder or below it, followed through links as the
// file system resolves them; a path that leads out (through "..", as another absolute path
// or through a link) raises Exception naming it, so the application runs nothing foreign.
QString DesignScriptProjectPath(const QString& DesignFolder, const QString& DocumentFolder,
                                const QString& SubProjectPath);

class TDigitalIOApplicationFileReader : public TBaseDIOFileReader {
public:
    using TBaseDIOFileReader::TBaseDIOFileReader;
    void ConvertParametersToFile(const QString& Text, const QString& FileName) override;
    void DecodeDescriptor(uint32_t Value) override;
    void DecodeStatus(uint32_t Value) override { DataLength = Value; }
    uint8_t ConfigurationKind = 0;
};

class TKorvo_Digital_IO_Application : public TKorvo_BaseDIO {
    class TApplication;
    class TInfo;
    std::unique_ptr<TApplication> FApplication;
    std::unique_ptr<TInfo> FInfo;

public:
    TKorvo_Digital_IO_Application();
    ~TKorvo_Digital_IO_Application() override;

    uint32_t GetIdCode() override { return 0x1006E473; }
    QString GetDeviceName() override { return QStringLiteral("TESSAPLEX_INTERFACE"); }
    QString GetFamilyName() override { return QStringLiteral("TESSAPLEX_INTERFACE"); }
    QString GetFamilyDescription() override { return QStringLiteral("Tessaplex Interface Modules"); }
    std::unique_ptr<TBaseDIOFileReader> CreateFileReader() override;
    LongBool Supports(char* Action) override;
    void CustomAction_Execute(int32_t Index) override;
    void CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked, LongBool& Visible,
                               char* Caption, char* ImageFile) override;
    void ReleaseResources() override;

    void ReadConfiguration() override;
    void LoadFromFolder(const QString& Folder) override;

    QString GetInstrumentDesignator(int32_t Number);
    QString GetInstrumentConfiguration(int32_t Number);
    TDIOAppViewerStyle GetInstrumentViewerStyle(int32_t Number);
    void RunInstrumentStartUp(int32_t Number);
    // Runs Procedure ("Script>Procedure", or the project's start procedure when empty) of
    // the application's script project in the scripting system.
    void RunApplication(const QString& Procedure = QString());
    QString FindScriptProject();
    void Cleanup();

    QString AppFolder;
    QString ScriptProjectPath;
    bool ProjectFromContainer = false;
    std::unique_ptr<TMemIniFile> Instruments;
    QString ApplicationID;
    bool AutoRun = false;
    bool DisabledInRackmere = false;
    int32_t StorageType = 0;
    // Why the application's content could not be had (a refused name, a failed download).
    QString LoadError;

    // ---- seams
    virtual InterfacePtr<IQuillrun> Quillrun();
    // The script project's extension ("PrjScr" when the host does not say).
    virtual QString ScriptProjectExtension();

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override;

private:
    QString InstrumentValue(int32_t Number, const char* Key);
    void DownloadExternalContent();
};

// The application driver on the same JTAG port as Device, or nil.
InterfacePtr<IKorvo_Digital_IO_Application>
FindDigitalIOApplication(const InterfacePtr<IKorvoWorkbench>& Workbench,
                         const InterfacePtr<IKorvoDevice>& Device);

// The application driver on the JTAG port that owns Channel (the devices view's port
// bound to that port), or nil.
InterfacePtr<IKorvo_Digital_IO_Application>
FindDigitalIOApplicationOnChannel(const InterfacePtr<IKorvoWorkbench>& Workbench,
                                  const InterfacePtr<IJTagChannel>& Channel);

HRESULT DigitalIOApplicationDriverCount(int32_t* Count) noexcept;
HRESULT CreateDigitalIOApplicationDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
