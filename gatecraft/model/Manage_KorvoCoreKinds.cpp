/*
 * Reads the settings of the memory, clock manager, processor, logic analyser and custom instrument
 * cores from parameter strings, and writes, looks up and compares them. An override first calls
 * its base class and then deals with the keys of its own kind, so a kind adds to what the base
 * knows. Two cores are mostly compared through text: the other core exports its parameters and
 * TOtherExport checks them against this core's fields. A key added to a kind therefore belongs in
 * its import, export, lookup and comparison alike. The processor also caches its program files and
 * their state.
 */
#include "gatecraft/model/Manage_KorvoCoreKinds.h"

#include <QDir>
#include <QFileInfo>

#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/model/Rt_LogicAnalyser.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "platform/StringList.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

namespace {

// Just the exact spelling "True" counts; "true", "1" and an empty value all give false.
bool IsTrue(const QString& Value) {
    return Value == QStringLiteral("True");
}

// "32" gives 32. Text that is not a whole decimal number, such as "32k", or one too large for 32
// bits, gives 0 and raises nothing.
int32_t DecimalOrZero(const QString& Value) {
    bool ok = false;
    const int32_t number = Value.toInt(&ok);
    return ok ? number : 0;
}

// Walks the entries of the parameter string in order, so a later entry overwrites an
// earlier one of the same name.
template <class F> void ForEachEntry(const QString& Parameters, F&& Visit) {
    TParameterList list;
    ParseParameters(Parameters, list);
    for (int i = 0; i < list.Count(); ++i) {
        const TParameter& entry = list.GetState_ParameterByIndex(i);
        Visit(entry.Name, entry.Value);
    }
}

// What another core exported, for the kinds' comparisons; a missing key never matches.
class TOtherExport {
public:
    // The other core is exported and parsed once, here; the checks below then work on the parsed
    // list and do not ask the core again.
    explicit TOtherExport(const InterfacePtr<IKorvoCore>& Other) {
        ParseParameters(Other->Export_ToParameterString(), FList);
    }
    bool Has(const QString& Key) const { return FList.GetState_ParameterByName(Key) != nullptr; }
    bool Text(const QString& Key, const QString& Expected) const {
        const TParameter* entry = FList.GetState_ParameterByName(Key);
        return entry && SameText(entry->Value, Expected);
    }
    QString Value(const QString& Key) const {
        const TParameter* entry = FList.GetState_ParameterByName(Key);
        return entry ? entry->Value : QString();
    }
    bool Boolean(const QString& Key, bool Expected) const {
        // Both must hold: the entry can be read as a Boolean, and it equals the expected value. An
        // entry that cannot be read fails even when false is expected.
        bool value = false;
        return FList.GetState_ParameterAsBoolean(Key, value) && value == Expected;
    }
    // Has is needed because a missing key has an empty value, which DecimalOrZero turns into 0;
    // without it a missing size would match an expected 0.
    bool Integer(const QString& Key, int32_t Expected) const {
        return Has(Key) && DecimalOrZero(Value(Key)) == Expected;
    }

private:
    TParameterList FList;
};

QString Flag(bool B) {
    return GetStringFromBoolean(B);
}

void Set(QString& Text, const char* Key, const QString& Value) {
    SetState_ParameterInString(Text, QString::fromLatin1(Key), Value);
}

bool IsOneOf(const QString& Name, std::initializer_list<const char*> Names) {
    for (const char* candidate : Names)
        if (SameText(Name, QString::fromLatin1(candidate))) return true;
    return false;
}

} // namespace

// ---- Memory ----

void TKorvoCore_Memory::Import(const QString& Parameters) {
    // Keys that are absent leave their fields untouched, so importing into a core that was filled
    // before merges the new values with the old ones.
    TKorvoCore::Import(Parameters);
    // The two file keys share one field, so when both are present the one that comes later in the
    // string wins.
    ForEachEntry(Parameters, [this](const QString& Name, const QString& Value) {
        if (SameText(Name, QStringLiteral("Memory_Type")))
            FMemoryType = Value;
        else if (SameText(Name, QStringLiteral("Memory_Use")))
            FMemoryUse = Value;
        else if (SameText(Name, QStringLiteral("Memory_ByteIndex")))
            FByteIndex = Value;
        else if (SameText(Name, QStringLiteral("Memory_HalfIndex")))
            FHalfIndex = Value;
        else if (SameText(Name, QStringLiteral("Memory_ContentFile")) ||
                 SameText(Name, QStringLiteral("Memory_ProgramFile")))
            FHexFileName = Value;
        else if (SameText(Name, QStringLiteral("Memory_EnablePin")))
            FEnablePin = IsTrue(Value);
        else if (SameText(Name, QStringLiteral("Memory_ResetPin")))
            FResetPin = IsTrue(Value);
        else if (SameText(Name, QStringLiteral("Memory_ByteWrites")))
            FByteWrites = IsTrue(Value);
        else if (SameText(Name, QStringLiteral("Memory_PreloadDone")))
            FPreloadDone = IsTrue(Value);
        else if (SameText(Name, QStringLiteral("Memory_ClockEdge")) && Value == QStringLiteral("Falling"))
            FClockEdgeFalling = true;
    });
    // A name that is no file as given is tried in the folder of the FPGA project. With the project
    // /work/top.prj and the name rom.hex, /work/rom.hex is taken if it exists. If it does not, the
    // name stays as it was, so it is still exported and compared.
    if (!FHexFileName.isEmpty() && !QFileInfo(FHexFileName).isFile()) {
        const QString besideProject = QDir(QFileInfo(FFPGAProjectPath).path()).filePath(FHexFileName);
        if (!FFPGAProjectPath.isEmpty() && QFileInfo(besideProject).isFile()) FHexFileName = besideProject;
    }
}

QString TKorvoCore_Memory::Export_ToParameterString() {
    QString text = TKorvoCore::Export_ToParameterString();
    Set(text, "Memory_Type", FMemoryType);
    Set(text, "Memory_Use", FMemoryUse);
    Set(text, "Memory_ByteIndex", FByteIndex);
    Set(text, "Memory_HalfIndex", FHalfIndex);
    // One field goes out under both names, as Import accepts either and MatchesOtherCore asks for
    // both.
    Set(text, "Memory_ContentFile", FHexFileName);
    Set(text, "Memory_ProgramFile", FHexFileName);
    Set(text, "Memory_EnablePin", Flag(FEnablePin));
    Set(text, "Memory_ResetPin", Flag(FResetPin));
    Set(text, "Memory_ByteWrites", Flag(FByteWrites));
    Set(text, "Memory_PreloadDone", Flag(FPreloadDone));
    Set(text, "Memory_ClockEdge", FClockEdgeFalling ? QStringLiteral("Falling") : QStringLiteral("Rising"));
    return text;
}

bool TKorvoCore_Memory::SupportsParameter(const QString& Name) {
    // Lists fewer names than GetParameterValue answers: the byte and half indexes, for instance,
    // have a value there but are not reported as supported here.
    return TKorvoCore::SupportsParameter(Name) ||
           IsOneOf(Name, {"Memory_Type", "Memory_Use", "Memory_ContentFile", "Memory_ProgramFile",
                          "Memory_EnablePin", "Memory_ResetPin", "Memory_ClockEdge"});
}

QString TKorvoCore_Memory::GetParameterValue(const QString& Name) {
    QString value = TKorvoCore::GetParameterValue(Name);
    // An empty answer from the base class is taken as "not known there", and only then are this
    // kind's own keys tried.
    if (!value.isEmpty()) return value;
    // Names outside the list end here with an empty string, which spares them the building of a
    // whole export.
    if (!IsOneOf(Name, {"Memory_Type", "Memory_Use", "Memory_ByteIndex", "Memory_HalfIndex",
                        "Memory_ContentFile", "Memory_ProgramFile", "Memory_EnablePin", "Memory_ResetPin",
                        "Memory_ByteWrites", "Memory_PreloadDone", "Memory_ClockEdge"}))
        return QString();
    // Naming the class bypasses the virtual call, so a sized memory does not build its longer
    // export just to look up a key that belongs to this class.
    GetState_ParameterFromString(TKorvoCore_Memory::Export_ToParameterString(), Name, value);
    return value;
}

bool TKorvoCore_Memory::MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) {
    if (!TKorvoCore::MatchesOtherCore(Other)) return false;
    const TOtherExport other(Other);
    // Each key has to be present, so a core of another kind, which exports no Memory_Type, fails
    // at the first line. The clock edge needs its own check for presence: it is reduced to "is it
    // Falling", and a missing key would otherwise pass for a rising edge.
    return other.Text(QStringLiteral("Memory_Type"), FMemoryType) &&
           other.Text(QStringLiteral("Memory_Use"), FMemoryUse) &&
           other.Text(QStringLiteral("Memory_ByteIndex"), FByteIndex) &&
           other.Text(QStringLiteral("Memory_HalfIndex"), FHalfIndex) &&
           other.Text(QStringLiteral("Memory_ContentFile"), FHexFileName) &&
           other.Text(QStringLiteral("Memory_ProgramFile"), FHexFileName) &&
           other.Boolean(QStringLiteral("Memory_EnablePin"), FEnablePin) &&
           other.Boolean(QStringLiteral("Memory_ResetPin"), FResetPin) &&
           other.Boolean(QStringLiteral("Memory_ByteWrites"), FByteWrites) &&
           other.Boolean(QStringLiteral("Memory_PreloadDone"), FPreloadDone) &&
           other.Has(QStringLiteral("Memory_ClockEdge")) &&
           (other.Value(QStringLiteral("Memory_ClockEdge")) == QStringLiteral("Falling")) ==
               FClockEdgeFalling;
}

QString TKorvoCore_Memory::Export_CoreGenParametersToString() {
    // The generation text uses names of its own: Memory_Type goes out as ModuleType and
    // Memory_PreloadDone as PreloadDonePin. The entries are appended with a leading bar to what
    // the base class returns.
    QString text = TKorvoCore::Export_CoreGenParametersToString();
    text += QStringLiteral("|BusFormat=BusFormatParen");
    text += QStringLiteral("|ModuleType=") + FMemoryType;
    // The two indexes are left out when empty, so the generator never gets a key without a value
    // for them.
    if (!FByteIndex.isEmpty()) text += QStringLiteral("|ByteIndex=") + FByteIndex;
    if (!FHalfIndex.isEmpty()) text += QStringLiteral("|HalfIndex=") + FHalfIndex;
    text += QStringLiteral("|EnablePin=") + Flag(FEnablePin);
    text += QStringLiteral("|ResetPin=") + Flag(FResetPin);
    text += QStringLiteral("|ByteWrites=") + Flag(FByteWrites);
    text += QStringLiteral("|PreloadDonePin=") + Flag(FPreloadDone);
    // The sense is turned round here: the field says falling and the key says rising, so a core
    // with FClockEdgeFalling false writes the flag for true.
    text += QStringLiteral("|ClockEdgeIsRising=") + Flag(!FClockEdgeFalling);
    return text;
}

// ---- Sized memories ----

TKorvoCore_SizedMemory::TKorvoCore_SizedMemory(std::vector<TSizeKey> Keys)
    : FKeys(std::move(Keys))
    , FSizes(FKeys.size(), 0) {}

// Each pair holds the name in the parameter string and the name in the generation text. A key's
// place in this list is also the place of its value in FSizes, and the values start at 0.
TKorvoCore_SinglePortMemory::TKorvoCore_SinglePortMemory()
    : TKorvoCore_SizedMemory({{"Memory_Depth", "Depth"}, {"Memory_Width", "Width"}}) {}

// The order of the pairs is the order in which the sizes appear in the generation text. The
// methods of the sized memory loop over the list, so a further size needs only another pair here.
TKorvoCore_DualPortMemory::TKorvoCore_DualPortMemory()
    : TKorvoCore_SizedMemory({{"Memory_DepthA", "DepthA"},
                              {"Memory_WidthA", "WidthA"},
                              {"Memory_DepthB", "DepthB"},
                              {"Memory_WidthB", "WidthB"}}) {}

void TKorvoCore_SizedMemory::Import(const QString& Parameters) {
    // The string is walked a second time for the sizes, which the base import passes over. For a
    // single port memory "Memory_Width=32" sets FSizes[1] to 32, and a value that is no number
    // sets it to 0.
    TKorvoCore_Memory::Import(Parameters);
    ForEachEntry(Parameters, [this](const QString& Name, const QString& Value) {
        for (size_t i = 0; i < FKeys.size(); ++i)
            if (SameText(Name, QString::fromLatin1(FKeys[i].Parameter))) FSizes[i] = DecimalOrZero(Value);
    });
}

QString TKorvoCore_SizedMemory::Export_ToParameterString() {
    QString text = TKorvoCore_Memory::Export_ToParameterString();
    for (size_t i = 0; i < FKeys.size(); ++i)
        Set(text, FKeys[i].Parameter, QString::number(FSizes[i]));
    return text;
}

bool TKorvoCore_SizedMemory::SupportsParameter(const QString& Name) {
    if (TKorvoCore_Memory::SupportsParameter(Name)) return true;
    for (const TSizeKey& key : FKeys)
        if (SameText(Name, QString::fromLatin1(key.Parameter))) return true;
    return false;
}

QString TKorvoCore_SizedMemory::GetParameterValue(const QString& Name) {
    const QString value = TKorvoCore_Memory::GetParameterValue(Name);
    if (!value.isEmpty()) return value;
    // A size that was never imported answers "0" and not an empty string, so a caller can tell it
    // from an unknown name.
    for (size_t i = 0; i < FKeys.size(); ++i)
        if (SameText(Name, QString::fromLatin1(FKeys[i].Parameter))) return QString::number(FSizes[i]);
    return QString();
}

bool TKorvoCore_SizedMemory::MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) {
    if (!TKorvoCore_Memory::MatchesOtherCore(Other)) return false;
    const TOtherExport other(Other);
    // Single and dual port memories never match each other, as the one exports Memory_Depth and
    // the other Memory_DepthA, and a missing key fails in Integer.
    for (size_t i = 0; i < FKeys.size(); ++i)
        if (!other.Integer(QString::fromLatin1(FKeys[i].Parameter), FSizes[i])) return false;
    return true;
}

QString TKorvoCore_SizedMemory::Export_CoreGenParametersToString() {
    QString text = TKorvoCore_Memory::Export_CoreGenParametersToString();
    // A single port memory of depth 1024 and width 32 adds "|Depth=1024|Width=32".
    for (size_t i = 0; i < FKeys.size(); ++i)
        text += QStringLiteral("|%1=%2").arg(QString::fromLatin1(FKeys[i].Generation)).arg(FSizes[i]);
    return text;
}

// ---- Clock manager ----

namespace {
// The tables belong together by index: the operation read under ClkB_Operation, index 1, goes to
// the generator as ClockB_Operation. Both, and FOperations, are walked with a fixed count of 4.
const char* const cClockOperationKeys[4] = {"ClkA_Operation", "ClkB_Operation", "ClkC_Operation",
                                            "ClkD_Operation"};
const char* const cClockGenerationKeys[4] = {"ClockA_Operation", "ClockB_Operation", "ClockC_Operation",
                                             "ClockD_Operation"};
} // namespace

void TKorvoCore_ClockManager::Import(const QString& Parameters) {
    TKorvoCore::Import(Parameters);
    // The frequency is kept as text, just as it was written, and may arrive under either of two
    // names; the later entry wins. The number of clocks falls to 0 when its text is not a number.
    ForEachEntry(Parameters, [this](const QString& Name, const QString& Value) {
        if (SameText(Name, QStringLiteral("Clk_Count")))
            FClockCount = DecimalOrZero(Value);
        else if (SameText(Name, QStringLiteral("Clk_InputFreq_MHz")) ||
                 SameText(Name, QStringLiteral("CLK_FREQ_MHZ")))
            FInputFrequency = Value;
        for (int i = 0; i < 4; ++i)
            if (SameText(Name, QString::fromLatin1(cClockOperationKeys[i]))) FOperations[i] = Value;
    });
}

QString TKorvoCore_ClockManager::Export_ToParameterString() {
    QString text = TKorvoCore::Export_ToParameterString();
    Set(text, "Clk_Count", QString::number(FClockCount));
    Set(text, "Clk_InputFreq_MHz", FInputFrequency);
    Set(text, "CLK_FREQ_MHZ", FInputFrequency);
    // All four operations are exported whatever the clock count, and the frequency goes out under
    // both of its names, so a reader that knows one of them finds it.
    for (int i = 0; i < 4; ++i)
        Set(text, cClockOperationKeys[i], FOperations[i]);
    return text;
}

bool TKorvoCore_ClockManager::SupportsParameter(const QString& Name) {
    // Of the clock manager's own keys only the four operations are reported as supported; the
    // count and the frequency can still be read through GetParameterValue.
    return TKorvoCore::SupportsParameter(Name) ||
           IsOneOf(Name, {cClockOperationKeys[0], cClockOperationKeys[1], cClockOperationKeys[2],
                          cClockOperationKeys[3]});
}

QString TKorvoCore_ClockManager::GetParameterValue(const QString& Name) {
    const QString value = TKorvoCore::GetParameterValue(Name);
    if (!value.isEmpty()) return value;
    if (SameText(Name, QStringLiteral("Clk_Count"))) return QString::number(FClockCount);
    if (SameText(Name, QStringLiteral("Clk_InputFreq_MHz")) || SameText(Name, QStringLiteral("CLK_FREQ_MHZ")))
        return FInputFrequency;
    for (int i = 0; i < 4; ++i)
        if (SameText(Name, QString::fromLatin1(cClockOperationKeys[i]))) return FOperations[i];
    return QString();
}

bool TKorvoCore_ClockManager::MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) {
    if (!TKorvoCore::MatchesOtherCore(Other)) return false;
    const TOtherExport other(Other);
    if (!other.Integer(QStringLiteral("Clk_Count"), FClockCount)) return false;
    // The second name of the frequency is looked at only when the first is missing. If the first
    // is there with another value, the cores differ, whatever the second says.
    const bool frequency = other.Has(QStringLiteral("Clk_InputFreq_MHz"))
                               ? SameText(other.Value(QStringLiteral("Clk_InputFreq_MHz")), FInputFrequency)
                               : other.Text(QStringLiteral("CLK_FREQ_MHZ"), FInputFrequency);
    if (!frequency) return false;
    // Only clocks in use are compared: with a count of 2, ClkA and ClkB must agree while ClkC and
    // ClkD may differ. The limit of 4 protects the tables from a larger imported count.
    for (int i = 0; i < 4 && i < FClockCount; ++i)
        if (!other.Text(QString::fromLatin1(cClockOperationKeys[i]), FOperations[i])) return false;
    return true;
}

QString TKorvoCore_ClockManager::Export_CoreGenParametersToString() {
    QString text = TKorvoCore::Export_CoreGenParametersToString();
    text += QStringLiteral("|ModuleType=ClockManager");
    text += QStringLiteral("|Clock_Count=") + QString::number(FClockCount);
    text += QStringLiteral("|Clock_InputFrequency=") + FInputFrequency;
    // Unlike the comparison, this writes all four operations, even those beyond the clock count.
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("|%1=").arg(QString::fromLatin1(cClockGenerationKeys[i])) + FOperations[i];
    return text;
}

// ---- Processor ----

namespace {

// The quote character lets a path that contains a comma stay whole: "a,b.hex",c.hex gives two
// files, not three. JoinFileList uses the same two characters, so its result can be split again
// here.
QStringList SplitFileList(const QString& Text) {
    TStringList list;
    list.SetDelimiter(u',');
    list.SetQuoteChar(u'"');
    list.SetDelimitedText(Text);
    QStringList files;
    for (int i = 0; i < list.Count(); ++i)
        files << list.Strings(i);
    return files;
}

QString JoinFileList(const QStringList& Files) {
    TStringList list;
    list.SetDelimiter(u',');
    list.SetQuoteChar(u'"');
    list.AddStrings(Files);
    return list.DelimitedText();
}

} // namespace

void TKorvoCore_Processor::Import(const QString& Parameters) {
    TKorvoCore::Import(Parameters);
    QString configurator, configuration;
    const bool hasConfigurator =
        GetState_ParameterFromString(Parameters, QStringLiteral("ConfiguratorName"), configurator);
    const bool hasConfiguration =
        GetState_ParameterFromString(Parameters, QStringLiteral("ConfigurationParameters"), configuration);
    // Cleared first, so an import that lacks either of the two keys leaves no device name from an
    // earlier import behind.
    FDeviceName.clear();
    // The lookup returned only the value, so the key is put in front again for the service, which
    // gets a parameter text.
    if (hasConfigurator && hasConfiguration)
        FDeviceName = DesignServices().ConfiguratorDeviceName(
            configurator.trimmed(), QStringLiteral("ConfigurationParameters=") + configuration.trimmed());
}

QString TKorvoCore_Processor::GetHexFilename() {
    // The list is collected once and then kept, until UpdateHexFileState drops it.
    if (!FHexFileName.isEmpty()) return FHexFileName;
    // Without an embedded project, or while it is not open, the answer is empty and nothing is
    // cached, so a later call tries again once the project is open.
    if (GetEmbeddedProjectPath().isEmpty() || !GetOpenEmbeddedProject()) return QString();
    const InterfacePtr<IProject> project = GetEmbeddedProject();
    const auto memories = DesignServices().ProgramMemories(project);
    if (!memories) return QString();
    QStringList files;
    // Program files that do not exist on disk are left out, so the list holds what was there when
    // it was built.
    for (const TEmbeddedMemoryInfo& memory : *memories)
        if (QFileInfo(memory.ProgramFile).isFile()) files << memory.ProgramFile;
    FHexFileName = JoinFileList(files);
    return FHexFileName;
}

// Works out once how the program files stand against the embedded project's sources and keeps the
// answer in FHexFileState. No existing file gives missing, a newer source or .abs file gives out
// of date, and anything else gives up to date.
TFlowState TKorvoCore_Processor::GetHexFileState() {
    if (FHexFileState != cHexFileState_NotEvaluated) return TFlowState(FHexFileState);
    FHexFileState = cHexFileState_Missing;
    QStringList existing;
    // The files are checked again although GetHexFilename filtered them, because its list may be
    // cached and a file may have been deleted since.
    for (const QString& file : SplitFileList(GetHexFilename()))
        if (QFileInfo(file).isFile()) existing << file;
    if (existing.isEmpty()) return TFlowState(FHexFileState);
    FHexFileState = cHexFileState_UpToDate;
    const InterfacePtr<IProject> project = GetOpenEmbeddedProject();
    // With no open project there is nothing to compare the files with, so existing files count as
    // up to date.
    if (!project) return TFlowState(FHexFileState);
    // True when the source is newer than at least one program file, so the oldest file decides.
    // With files from 10:00 and 12:00, a source from 11:00 gives true. Equal times do not count as
    // newer.
    const auto newerThanAny = [&](const QString& Source) {
        const QDateTime time = QFileInfo(Source).lastModified();
        for (const QString& file : existing)
            if (time > QFileInfo(file).lastModified()) return true;
        return false;
    };
    // Sources that are listed in the project but not on disk are passed over, as they have no time
    // to compare.
    for (const QString& source : GetProjectDocumentsOfKinds(EmbeddedSourceKinds(), project))
        if (QFileInfo(source).isFile() && newerThanAny(source)) FHexFileState = cHexFileState_OutOfDate;
    if (FHexFileState == cHexFileState_UpToDate) {
        // The .abs file takes the project's base name: Boot.prj gives Boot.abs. The folder and the
        // name are joined directly, so the folder's text has to end with a separator.
        const QString abs = GetProjectOutputFolder(project) +
                            QFileInfo(GetEmbeddedProjectPath()).completeBaseName() + QStringLiteral(".abs");
        if (QFileInfo(abs).isFile() && newerThanAny(abs)) FHexFileState = cHexFileState_OutOfDate;
    }
    return TFlowState(FHexFileState);
}

void TKorvoCore_Processor::UpdateHexFileState() {
    TKorvoCore::UpdateHexFileState();
    // Makes the next GetHexFilename ask for the program memories again; otherwise a file created
    // since the last look would not be noticed.
    FHexFileName.clear();
}

void TKorvoCore_Processor::DownloadProgramMemory(const InterfacePtr<IKorvoDevice>& Device) {
    IKorvoDesignServices& services = DesignServices();
    // Without the download service the call does nothing and reports nothing.
    if (!services.HasMemoryDownloadService()) return;
    services.DownloadEmbeddedProgram(GetEmbeddedProject(), Device);
}

// ---- Logic analyser ----

TKorvoCore_LogicAnalyser::TKorvoCore_LogicAnalyser()
    : FConfiguration(std::make_unique<TLogicAnalyser_Configuration>()) {}

// Defined here, where TLogicAnalyser_Configuration is a complete type, which the unique_ptr needs
// in order to delete it.
TKorvoCore_LogicAnalyser::~TKorvoCore_LogicAnalyser() = default;

// Built from the current capture width on each call, so the reference changes when an import
// changes the width.
QString TKorvoCore_LogicAnalyser::GetLibraryReference() {
    return QStringLiteral("LAX") + LogicAnalyserCaptureWidthText(FConfiguration->CaptureWidthIndex());
}

void TKorvoCore_LogicAnalyser::Import(const QString& Parameters) {
    TKorvoCore::Import(Parameters);
    // Reset before loading, so signal sets from an earlier import do not survive, and a string
    // without ConfigurationParameters leaves the reset configuration.
    FConfiguration->ResetConfiguration();
    ForEachEntry(Parameters, [this](const QString& Name, const QString& Value) {
        if (SameText(Name, QStringLiteral("ConfigurationParameters")))
            FConfiguration->LoadFromParameterText(Value);
    });
}

bool TKorvoCore_LogicAnalyser::SupportsParameter(const QString& Name) {
    // The names of signal sets depend on the configuration, so they are looked up rather than
    // listed. The test is for null and not for empty: a signal with an empty name is still
    // supported.
    return TKorvoCore::SupportsParameter(Name) ||
           IsOneOf(Name, {"CaptureWidth", "MemorySize", "ExtAddrWidth"}) || !SignalSetValue(Name).isNull();
}

QString TKorvoCore_LogicAnalyser::GetParameterValue(const QString& Name) {
    const QString value = TKorvoCore::GetParameterValue(Name);
    if (!value.isEmpty()) return value;
    const TLogicAnalyser_Configuration& c = *FConfiguration;
    if (SameText(Name, QStringLiteral("CaptureWidth")))
        return LogicAnalyserCaptureWidthText(c.CaptureWidthIndex());
    if (SameText(Name, QStringLiteral("MemorySize"))) return LogicAnalyserMemorySizeText(c.MemorySizeIndex());
    if (SameText(Name, QStringLiteral("ExtAddrWidth"))) return QString::number(c.ExtAddrWidth());
    return SignalSetValue(Name);
}

QString TKorvoCore_LogicAnalyser::SignalSetValue(const QString& Name) const {
    // A found name answers a non-null text, even when the value is empty.
    const auto found = [](const QString& Value) { return Value.isNull() ? QStringLiteral("") : Value; };
    const TLogicAnalyser_SignalSetList& sets = FConfiguration->SignalSets();
    // Sets and signals are numbered from 0: "Set0" gives the name of the first set, "Set0_Signal3"
    // the name of its fourth signal and "Style_Set0_Signal3" that signal's style. A number past
    // the end gives the null string that SupportsParameter reads as unknown.
    for (int32_t i = 0; i < sets.Count(); ++i) {
        const TLogicAnalyser_SignalSet& set = sets.Set(i);
        if (SameText(Name, QStringLiteral("Set%1").arg(i))) return found(set.Name());
        for (int32_t j = 0; j < set.SignalCount(); ++j)
            if (SameText(Name, QStringLiteral("Set%1_Signal%2").arg(i).arg(j)))
                return found(set.Signal(j).Name);
        for (int32_t j = 0; j < set.SignalCount(); ++j)
            if (SameText(Name, QStringLiteral("Style_Set%1_Signal%2").arg(i).arg(j)))
                return found(set.Signal(j).Style);
    }
    return QString();
}

bool TKorvoCore_LogicAnalyser::MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) {
    if (!TKorvoCore::MatchesOtherCore(Other)) return false;
    InterfacePtr<ILogicAnalyserCore> analyser;
    // A core that offers no logic analyser interface is judged by the base comparison alone.
    // Otherwise the two configurations are compared directly and not through exported text.
    if (!Supports(Other, analyser)) return true;
    const TLogicAnalyser_Configuration& a = *FConfiguration;
    const TLogicAnalyser_Configuration& b = analyser->GetLogicAnalyserCore()->Configuration();
    if (a.CaptureWidthIndex() != b.CaptureWidthIndex() || a.MemorySizeIndex() != b.MemorySizeIndex())
        return false;
    // The width of the external address matters only when the capture memory is external; with
    // another memory size a difference in it is ignored.
    if (LogicAnalyserMemorySizeText(a.MemorySizeIndex()) == QStringLiteral("ExternalMemory") &&
        a.ExtAddrWidth() != b.ExtAddrWidth())
        return false;
    if (a.SignalSets().Count() != b.SignalSets().Count()) return false;
    // Sets and signals are compared place by place, so the same signals in another order do not
    // match. The counts are checked first, which keeps the indexes valid on both sides.
    for (int32_t i = 0; i < a.SignalSets().Count(); ++i) {
        const TLogicAnalyser_SignalSet& setA = a.SignalSets().Set(i);
        const TLogicAnalyser_SignalSet& setB = b.SignalSets().Set(i);
        if (!SameText(setA.Name(), setB.Name()) || setA.SignalCount() != setB.SignalCount()) return false;
        for (int32_t j = 0; j < setA.SignalCount(); ++j)
            if (!SameText(setA.Signal(j).Name, setB.Signal(j).Name) ||
                !SameText(setA.Signal(j).Style, setB.Signal(j).Style))
                return false;
    }
    return true;
}

// ---- Custom instrument ----

void TKorvoCore_CustomInstrument::Import(const QString& Parameters) {
    TKorvoCore::Import(Parameters);
    // Stored trimmed, so blanks around the text make no difference when the exports of two
    // instruments are compared.
    ForEachEntry(Parameters, [this](const QString& Name, const QString& Value) {
        if (SameText(Name, QStringLiteral("ConfigurationParameters")))
            FConfigurationParameters = Value.trimmed();
    });
}

QString TKorvoCore_CustomInstrument::Export_ToParameterString() {
    QString text = TKorvoCore::Export_ToParameterString();
    Set(text, "ConfigurationParameters", FConfigurationParameters);
    return text;
}

bool TKorvoCore_CustomInstrument::MatchesOtherCore(const InterfacePtr<IKorvoCore>& Other) {
    if (!TKorvoCore::MatchesOtherCore(Other)) return false;
    const TOtherExport other(Other);
    // A core that exports no configuration counts as matching here, whereas a missing key makes a
    // memory or a clock manager differ.
    if (!other.Has(QStringLiteral("ConfigurationParameters"))) return true;
    // An exact comparison, in which upper and lower case differ, unlike the text comparisons of
    // the memories.
    return other.Value(QStringLiteral("ConfigurationParameters")) == FConfigurationParameters;
}

} // namespace gatecraft
