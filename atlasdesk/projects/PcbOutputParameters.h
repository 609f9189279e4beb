// The parameter strings of the fabrication outputs (ODB, Gerber, NC drill, test points) of
// PCB documents of the two older formats, whose outside generators take their settings as
// one string: the build parameters complete an output's stored parameters from the files
// of its output folder, the open parameters name the generated files to open.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

class IServerDocument;

namespace atlasdesk {

enum TLegacyPcbFormat : uint8_t { eLegacyPcb_Marisk, eLegacyPcb_Ulko };
// 1 ODB, 2 Gerber, 3 NC drill, 4 test points (IPC-D-356).
enum TLegacyOutputType : uint8_t {
    eLegacyOutput_None,
    eLegacyOutput_ODB,
    eLegacyOutput_Gerber,
    eLegacyOutput_NCDrill,
    eLegacyOutput_TestPoints
};

class TParametersBuilder {
public:
    virtual ~TParametersBuilder() = default;
    virtual QString BuildParameters() = 0;
    virtual QString BuildOpenParameters() { return QString(); }

    uint8_t Format = eLegacyPcb_Marisk;
    uint8_t OutputType = eLegacyOutput_None;
    QString BasePath;
    QString SubPath;
    bool SeparateFolder = false;
    QString DocumentPath;
    QString PcbPath;
    IServerDocument* Document = nullptr;
    // File names of the output folder.
    QStringList Files;
    QString Existing;
    QString OpenBasePath;

protected:
    bool Has(const QString& Key) const;
    QString ExistingValue(const QString& Key) const;
    // The first file that is no report (nor, with WithoutDrillReports, a drill report),
    // without its extension; empty when none.
    QString BaseName(bool WithoutDrillReports) const;
    QString GerberFiles() const;
    QString ApertureFiles(bool Macros) const;
    QString DRCFlag() const;
    QString NCDrillFiles(const QString& Base) const;
    QString IPCFile() const;
};

class TMariskParametersBuilder : public TParametersBuilder {
public:
    TMariskParametersBuilder() { Format = eLegacyPcb_Marisk; }
    QString BuildParameters() override;
    QString BuildOpenParameters() override;
};

class TULKOParametersBuilder : public TParametersBuilder {
public:
    TULKOParametersBuilder() { Format = eLegacyPcb_Ulko; }
    QString BuildParameters() override;
    QString NCDrillPart;
    QString GerberPart;

private:
    // The key's stored list followed by the files of the extensions not named in it yet.
    QString MergedList(const QString& Key, const QStringList& Extensions) const;
};

// The builder for the output's category and name; an output neither kind knows gives an
// empty text.
QString BuildOutputParameters(int32_t Category, const QString& OutputName, const QString& BasePath,
                              const QString& Existing, const QStringList& Files, IServerDocument* Document,
                              const QString& PcbPath, const QString& DocumentPath, bool SeparateFolder,
                              const QString& SubFolder);
QString BuildOpenParameters(uint8_t OutputType, IServerDocument* Document, const QString& PcbPath,
                            const QString& BasePath, const QStringList& Files);

// Whether an extension (without its ".") names a PCB layer's Gerber file.
bool IsGerberLayerExtension(const QString& Extension);

} // namespace atlasdesk
