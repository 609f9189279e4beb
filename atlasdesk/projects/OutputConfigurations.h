// A project's outputs as the output job keeps them: groups of configured outputs (a print,
// a report, a set of generated files) and the media they go to (printer, PDF, web,
// generated files). The generators that produce outputs belong to the editors; an output
// is connected to one only while it is generated.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/projects/Configurations.h"
#include "platform/Interfaces.h"

namespace atlasdesk {

class TProject;
class TOutputGroup;

// The page options of an output: how its pages are placed, scaled and printed. As text,
// a parameter string whose "Record" is "PageOptions".
struct TOutputPageOptions {
    enum TScaleMode : int32_t { eScaledPrint = 0, eFitDocumentOnPage = 1 };
    bool CenterHorizontal = true;
    bool CenterVertical = true;
    double PrintScale = 1.0;
    double XCorrection = 1.0;
    double YCorrection = 1.0;
    int32_t PrintKind = 0;
    int32_t BorderSize = 0;
    int32_t LeftOffset = 0;
    int32_t BottomOffset = 0;
    int32_t Orientation = 0;
    int32_t PaperLength = 0;
    int32_t PaperWidth = 0;
    int32_t Scale = 100;
    int32_t PaperSource = 0;
    int32_t PrintQuality = 0;
    int32_t MediaType = 0;
    int32_t DitherType = 0;
    QString PaperKind;
    int32_t PrintScaleMode = eScaledPrint;
    // The numbers of the scale and corrections with two decimals.
    QString ToText() const;
    // The pairs present and valid; false, changing nothing, when none is.
    bool FromText(const QString& Text);
    bool operator==(const TOutputPageOptions&) const = default;
};

// The printer options of an output group. As text, a parameter string whose "Record" is
// "PrinterOptions".
struct TPrinterOptions {
    int32_t Copies = 1;
    int32_t Duplex = 0;
    int32_t TrueTypeOptions = 0;
    int32_t Collate = 0;
    int32_t PrintWhat = 0;
    QString ToText() const;
    // A pair that is missing or not a number leaves its value.
    void FromText(const QString& Text);
    bool operator==(const TPrinterOptions&) const = default;
};

// Capability bits of an output's module.
enum TOutputCapability : int32_t {
    eOutputCanGenerateReport = 2,
    eOutputCanGenerateOutputFiles = 3,
    eOutputCanGenerateMetaPages = 4,
    eOutputCanPropertiesForm = 6,
};

// An output the output definition files declare; the output manager owns it.
struct TPredefinedOutput {
    QString Name;
    QString DocumentKind;
    int32_t GroupKind = 6;
    QString DefaultConfigurationName;
    bool RequiresCompile = false;
    // The predefined output whose configuration this one uses; empty for its own.
    QString SharedConfiguration;
    uint32_t Capabilities = 0; // bits of TOutputCapability
    QString GeneratorName;
};

class TOutputConfiguration : public TConnective {
    ATLASDESK_MODEL_CLASS(TOutputConfiguration, TConnective)
public:
    // GeneratorName names the output module of the output's definition; empty without one.
    TOutputConfiguration(TOutputGroup* AGroup, const QString& AName, const QString& AGeneratorName);
    TOutputGroup* Group = nullptr; // the owner
    QString Name;
    QString DocumentPath;
    QString VariantName;
    TOutputPageOptions PageOptions;
    // The generator while the output is connected for generation; nil otherwise.
    InterfacePtr<IInterface> Generator;

    QString GetGeneratorName() const { return FGeneratorName; }

    // The output this configures; nil for one made without the output manager.
    const TPredefinedOutput* PredefinedOutput = nullptr;
    // The print used for documents of its kind when several could print them.
    bool DefaultPrint = false;
    bool PageOptionsSet = false;
    std::vector<TProjectParameter> Parameters;
    // The project's configuration of the output named by the shared configuration.
    TOutputConfiguration* SharedConfiguration = nullptr;
    bool HasCapability(int32_t Bit) const {
        return PredefinedOutput && (PredefinedOutput->Capabilities & (1u << Bit)) != 0;
    }

private:
    QString FGeneratorName;
};

class TOutputConfig_SCHPrint : public TOutputConfiguration {
    ATLASDESK_MODEL_CLASS(TOutputConfig_SCHPrint, TOutputConfiguration)
public:
    using TOutputConfiguration::TOutputConfiguration;
};

class TOutputConfig_PCBPrint : public TOutputConfiguration {
    ATLASDESK_MODEL_CLASS(TOutputConfig_PCBPrint, TOutputConfiguration)
public:
    using TOutputConfiguration::TOutputConfiguration;
};

// A PCB print when the module is "PCB Print", a schematic print when the definition is
// "Schematic Print" (any case), a plain output otherwise.
std::unique_ptr<TOutputConfiguration> CreateOutputConfiguration(TOutputGroup* Group, const QString& Name,
                                                                const QString& ModuleName,
                                                                const QString& DefinitionName);

class TOutputGroup : public TConnective {
    ATLASDESK_MODEL_CLASS(TOutputGroup, TConnective)
public:
    explicit TOutputGroup(TProject* AProject);
    ~TOutputGroup() override;
    TProject* Project = nullptr; // the owner
    QString Name;
    QString Description;
    // The printer's name; empty for none.
    QString TargetPrinter;
    TPrinterOptions PrinterOptions;
    QString OutputPath;

    TOutputConfiguration* AddOutputConfiguration(std::unique_ptr<TOutputConfiguration> Output);
    // A configuration of the output, of the class its definition names.
    TOutputConfiguration* AddOutputConfiguration(const QString& Name, const TPredefinedOutput& Output);
    int32_t OutputerCount() const { return int32_t(FOutputs.size()); }
    // Nil outside the list.
    TOutputConfiguration* Outputer(int32_t Index) const;

private:
    std::vector<std::unique_ptr<TOutputConfiguration>> FOutputs;
};

class TOutputMedium : public TConnective {
    ATLASDESK_MODEL_CLASS(TOutputMedium, TConnective)
public:
    explicit TOutputMedium(const QString& AName)
        : TConnective(nullptr)
        , Name(AName) {}
    QString Name;
    // The kind's type text and where it puts its output; empty for the base.
    virtual QString TypeString() const { return QString(); }
    virtual QString OutputPath() const { return QString(); }
};

class TOutputMedium_Printer : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_Printer, TOutputMedium)
public:
    using TOutputMedium::TOutputMedium;
    QString PrinterName;
    QString TypeString() const override { return QStringLiteral("Print"); }
    QString OutputPath() const override { return PrinterName; }
};

class TOutputMedium_PublishToPDF : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_PublishToPDF, TOutputMedium)
public:
    using TOutputMedium::TOutputMedium;
    QString PublishOutputPath;
    QString TypeString() const override { return QStringLiteral("PDF"); }
    QString OutputPath() const override { return PublishOutputPath; }
};

class TOutputMedium_PublishToWeb : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_PublishToWeb, TOutputMedium)
public:
    using TOutputMedium::TOutputMedium;
    QString WebPath;
    QString TypeString() const override { return QStringLiteral("Web"); }
    QString OutputPath() const override { return WebPath; }
};

class TOutputMedium_GeneratedFiles : public TOutputMedium {
    ATLASDESK_MODEL_CLASS(TOutputMedium_GeneratedFiles, TOutputMedium)
public:
    using TOutputMedium::TOutputMedium;
    QString OutputFolder;
    QString TypeString() const override { return QStringLiteral("Generate Files"); }
    QString OutputPath() const override { return OutputFolder; }
};

} // namespace atlasdesk
