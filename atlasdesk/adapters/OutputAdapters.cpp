/*
 * Carries out calls on a project's outputs, output groups and media by working on the wrapped
 * model objects. Page options, the document path and parameters are written directly into the
 * output configuration, and generation is delegated to it. The PCB print calls instead look up the
 * configuration's generator each time and talk to that, so their settings live in the generator
 * and not in the adapter. Generator results that pass through Check become exceptions when they
 * fail.
 */
#include "atlasdesk/adapters/OutputAdapters.h"

#include <cstring>

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "platform/Exception.h"
#include "rtl/idl/PcbPrintInterfaces.h"

namespace atlasdesk {

// ---- outputs

TOutputConfigurationAdapter::TOutputConfigurationAdapter(TOutputConfiguration* AObject)
    : TInterfacedExtends(AObject) {}

// Narrows Model() without a check, relying on the constructor, which takes only a
// TOutputConfiguration.
TOutputConfiguration& TOutputConfigurationAdapter::Output() {
    return static_cast<TOutputConfiguration&>(Model());
}

QString TOutputConfigurationAdapter::DM_ViewName() {
    return Output().Name;
}

QString TOutputConfigurationAdapter::DM_GeneratorName() {
    return Output().GetGeneratorName();
}

bool TOutputConfigurationAdapter::DM_EditProperties() {
    return Output().EditPropertiesInSession();
}

bool TOutputConfigurationAdapter::DM_Generate_OutputFilesTo(const QString& OutputDirectory,
                                                            char* ParameterOverrides) {
    // The overrides arrive as UTF-8 bytes, and a null pointer is passed on as an empty string.
    return Output().GenerateFilesTo(OutputDirectory,
                                    ParameterOverrides ? QString::fromUtf8(ParameterOverrides) : QString());
}

// The buffer's size cannot be checked here, so a caller that passes one must provide
// cGeneratedFileNameCapacity bytes. A null buffer is allowed and still runs the generation. The
// buffer is emptied first, so it holds an empty string if the run yields no path or throws.
bool TOutputConfigurationAdapter::DM_Generate_OutputFiles(char* AGeneratedFilename) {
    if (AGeneratedFilename) AGeneratedFilename[0] = '\0';
    QString first;
    const bool done = Output().GenerateOutputFiles(first);
    const QByteArray path = first.toUtf8();
    // The run's result and the path are separate answers: done is returned as it is even when
    // there is no path to copy.
    if (!AGeneratedFilename || path.isEmpty()) return done;
    // The size counts UTF-8 bytes without the terminator, so 4095 bytes just fit and 4096 throw.
    // An accented letter may take two bytes, so the limit in characters can be lower. The
    // generation has already run when this throws.
    if (path.size() >= cGeneratedFileNameCapacity)
        throw Exception(QStringLiteral("The generated file's path is longer than %1 bytes: %2")
                            .arg(cGeneratedFileNameCapacity - 1)
                            .arg(first));
    // The extra byte copies the terminator that QByteArray keeps after its data.
    std::memcpy(AGeneratedFilename, path.constData(), size_t(path.size()) + 1);
    return done;
}

// Sets only the number and leaves PrintScaleMode alone; choosing between scaled and fitted
// printing is left to DM_SetPrintMode.
void TOutputConfigurationAdapter::DM_SetPrintScale(double APrintScale) {
    Output().PageOptions.PrintScale = APrintScale;
}

void TOutputConfigurationAdapter::DM_SetPrintMode(bool AFitPrintToPage) {
    Output().PageOptions.PrintScaleMode =
        AFitPrintToPage ? TPageOptions::eFitDocumentOnPage : TPageOptions::eScaledPrint;
}

void TOutputConfigurationAdapter::DM_SetDocumentPath(const QString& ADocPath) {
    Output().DocumentPath = ADocPath;
}

void TOutputConfigurationAdapter::DM_ClearParameters() {
    Output().GetParameters()->FreeAndClear();
}

void TOutputConfigurationAdapter::DM_AddParameter(const QString& AParameterName,
                                                  const QString& AParameterValue) {
    Output().AddParameterOfKind(AParameterName, AParameterValue, 0);
}

void TOutputConfigurationAdapter::DM_DeleteParameter(int32_t Index) {
    TParametersList* parameters = Output().GetParameters();
    // A list never filled answers nil for any index; past the end of a filled one raises.
    TAbstractObject* parameter = parameters->GetItem(Index);
    if (!parameter) return;
    // The pointer was fetched first because the list entry is about to go. Removing the entry
    // before deleting the object means the list never holds a pointer to freed memory.
    parameters->Delete(Index);
    delete parameter;
}

bool TOutputConfigurationAdapter::DM_Generate_Report(QString& AGeneratedFilename,
                                                     QString& ATemplateFilename) {
    return Output().GenerateReport(AGeneratedFilename, ATemplateFilename);
}

bool TOutputConfigurationAdapter::DM_Generate_OutputFileList(QString& AGeneratedFilenames) {
    return Output().GenerateOutputFileList(AGeneratedFilenames);
}

// ---- PCB prints

namespace {

// Nil both when the output has no generator and when its generator does not offer the PCB print
// interface, so callers need a single test. Nothing is cached, so a generator that is replaced
// later is picked up by the next call.
InterfacePtr<IPcbPrint_OutputGenerator> PcbPrintGenerator(TOutputConfiguration& Output) {
    InterfacePtr<IPcbPrint_OutputGenerator> generator;
    if (Output.Generator) Supports<IPcbPrint_OutputGenerator>(Output.Generator.Get(), generator);
    return generator;
}

// A failure the generator reports becomes the caller's error.
void Check(HRESULT Result) {
    // The cast to unsigned makes a failure code print as eight hex digits: -2147467259 appears as
    // 0x80004005.
    if (Failed(Result))
        throw Exception(QStringLiteral("The PCB print generator failed (0x%1)")
                            .arg(static_cast<uint32_t>(Result), 8, 16, QLatin1Char('0')));
}

} // namespace

// The result code is not turned into an error here: if the generator sets no printout, the pointer
// stays nil and nil is the answer.
InterfacePtr<IInterface> TOutputConfig_PCBPrintAdapter::DM_Printout(int32_t Index) {
    const auto generator = PcbPrintGenerator(Output());
    if (!generator) return nullptr;
    IInterface* printout = nullptr;
    generator->Raw_GetState_Printout(Index, &printout);
    // Adopt takes over the reference that the call handed out. Adding another one here would keep
    // the printout alive for good.
    return InterfacePtr<IInterface>::Adopt(printout);
}

int32_t TOutputConfig_PCBPrintAdapter::DM_PrintoutCount() {
    const auto generator = PcbPrintGenerator(Output());
    // Starting from -1 lets a caller tell a missing generator from one that has 0 printouts.
    int32_t count = -1;
    if (generator) generator->Raw_GetState_PrintoutCount(&count);
    return count;
}

uint8_t TOutputConfig_PCBPrintAdapter::DM_PrintAreaMode() {
    const auto generator = PcbPrintGenerator(Output());
    // Without a generator the answer is 0, which a caller cannot tell from a generator whose mode
    // is 0.
    uint8_t mode = 0;
    if (generator) generator->Raw_GetState_PrintAreaMode(&mode);
    return mode;
}

TPoint TOutputConfig_PCBPrintAdapter::DM_PrintAreaLowerLeft() {
    const auto generator = PcbPrintGenerator(Output());
    TPoint point{0, 0};
    // Unlike the mode getter, a failed call throws, so the point (0, 0) is not passed off as a
    // corner that was read.
    if (generator) Check(generator->Raw_GetState_PrintAreaLowerLeft(&point));
    return point;
}

TPoint TOutputConfig_PCBPrintAdapter::DM_PrintAreaUpperRight() {
    const auto generator = PcbPrintGenerator(Output());
    TPoint point{0, 0};
    if (generator) Check(generator->Raw_GetState_PrintAreaUpperRight(&point));
    return point;
}

void TOutputConfig_PCBPrintAdapter::DM_SetPrintAreaMode(uint8_t Mode) {
    if (const auto generator = PcbPrintGenerator(Output()))
        Check(generator->Raw_SetState_PrintAreaMode(Mode));
}

// The two corners are set by separate calls, and neither compares its point with the other corner.
void TOutputConfig_PCBPrintAdapter::DM_SetPrintAreaLowerLeft(int32_t X, int32_t Y) {
    if (const auto generator = PcbPrintGenerator(Output()))
        Check(generator->Raw_SetState_PrintAreaLowerLeft(TPoint{X, Y}));
}

void TOutputConfig_PCBPrintAdapter::DM_SetPrintAreaUpperRight(int32_t X, int32_t Y) {
    if (const auto generator = PcbPrintGenerator(Output()))
        Check(generator->Raw_SetState_PrintAreaUpperRight(TPoint{X, Y}));
}

// Follows DM_Printout: nil when there is no generator or no item, and the returned reference is
// adopted.
InterfacePtr<IInterface> TOutputConfig_PCBPrintAdapter::DM_GetPrintItem(int32_t Index) {
    const auto generator = PcbPrintGenerator(Output());
    if (!generator) return nullptr;
    IInterface* item = nullptr;
    generator->Raw_GetState_PrintItem(Index, &item);
    return InterfacePtr<IInterface>::Adopt(item);
}

void TOutputConfig_PCBPrintAdapter::DM_SetPrintValue(int32_t Value) {
    if (const auto generator = PcbPrintGenerator(Output())) Check(generator->Raw_SetState_PrintValue(Value));
}

// ---- groups and media

TOutputGroupAdapter::TOutputGroupAdapter(TOutputGroup* AObject)
    : TInterfacedExtends(AObject) {}

QString TOutputGroupAdapter::DM_JobName() {
    return static_cast<TOutputGroup&>(Model()).Name;
}

// The group does the lookup, and its output is wrapped as an interface for the caller.
InterfacePtr<IOutputer> TOutputGroupAdapter::DM_Outputer(int32_t Index) {
    return InterfaceOf<IOutputer>(static_cast<TOutputGroup&>(Model()).Outputer(Index));
}

int32_t TOutputGroupAdapter::DM_OutputerCount() {
    return static_cast<TOutputGroup&>(Model()).OutputerCount();
}

TOutputMediumAdapter::TOutputMediumAdapter(TOutputMedium* AObject)
    : TInterfacedExtends(AObject) {}

QString TOutputMediumAdapter::GetState_Name() {
    return static_cast<TOutputMedium&>(Model()).Name;
}

// The type string and the output path are asked of the medium on each call, while the name is read
// straight from its field.
QString TOutputMediumAdapter::GetState_TypeString() {
    return static_cast<TOutputMedium&>(Model()).TypeString();
}

QString TOutputMediumAdapter::GetState_OutputPath() {
    return static_cast<TOutputMedium&>(Model()).OutputPath();
}

} // namespace atlasdesk
