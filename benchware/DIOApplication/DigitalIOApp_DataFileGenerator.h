// The instrument files of digital-I/O applications, built from the FPGA design. The file
// is a Tessapack container:
//   "config"       the application's configuration text, as bytes of the text;
//   "instruments"  an ini file, one section per digital I/O or memory instrument of the
//                  design, named by its "InternalID" in decimal, with "Designator",
//                  "Configuration" and, when the configuration names them for that
//                  designator, "ViewerStyle" and "StartUpProc";
//   storage type 1 adds a copy of the application's script project and its documents:
//   documents of the project's folder under their names, documents of any other folder
//   under a subfolder named by the decimal hash of that folder.
// The configurable bank's file holds "config" alone.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Interfaces.h"

class IConfiguratorManager;
class IProject;

namespace benchware {

enum TDIOAppViewerStyle : int32_t {
    eDIOAppViewerStyle_Default,
    eDIOAppViewerStyle_None,
    eDIOAppViewerStyle_ScriptForm,
    eDIOAppViewerStyle_ScriptProcedure,
};
QString ViewerStyleToText(TDIOAppViewerStyle Style);
// Any letter case; an unknown text is the default style.
TDIOAppViewerStyle ViewerStyleFromText(const QString& Text);

class TDigitalIOApp_DataFileGenerator {
public:
    virtual ~TDigitalIOApp_DataFileGenerator() = default;

    // Builds FileName from the design at DesignProjectPath and Parameters (the reader's
    // parameter string, or the configuration text itself). A negative StorageType is taken
    // from the configuration. True when the container was written; false when there was
    // nothing to write, the storage type writes nothing, the script project could not be
    // copied, or another generation is running. Workspace and file failures are raised.
    bool GenerateApplicationDataFile(const QString& DesignProjectPath, const QString& Parameters,
                                     int32_t StorageType, const QString& FileName);

    QString ProjectPath;
    QString Folder;
    QString Config;

protected:
    // The component configurators' manager; nil when the configurator module is missing.
    virtual InterfacePtr<IConfiguratorManager> ConfiguratorManager();

private:
    bool Generate(const QString& DesignProjectPath, int32_t StorageType, const QString& FileName);
    void WriteInstruments(const QString& DesignProjectPath);
    bool CopyScriptProject();
};

// The configuration text of a reader's parameter string: its "ConfigurationParameters"
// decoded, or the whole text when it has none.
QString DataFileConfiguration(const QString& Parameters);

// The configurable bank's container: "config" alone. True when it was written.
bool GenerateConfigContainer(const QString& Parameters, const QString& FileName);

} // namespace benchware
