#include "rtl/device/Rt_VHDL.h"


#include "rtl/device/Rt_ModuleBinder.h"
#include "platform/WholeFile.h"

namespace {

TBoundModule FAnalyzer("Analyzer.so", TModuleSearch::SearchOrder);
TBoundModule FElaborator("Elaborator.so", TModuleSearch::SearchOrder);
TBoundModule FGenerator("Generator.so", TModuleSearch::SearchOrder);
TBoundModule FSimulator("Simulator.so", TModuleSearch::SearchOrder);

template <class I> InterfacePtr<I> BindTool(TBoundModule& AModule, const char* AExport) {
    if (!AModule.Handle()) return nullptr;
    return CallInterfaceExport<I>(AModule.Export(AExport));
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

InterfacePtr<IAnalyzer> VHDLAnalyzer() {
    return BindTool<IAnalyzer>(FAnalyzer, "AnaApi_GetAnalyzerInterface");
}
InterfacePtr<IElaborator> VHDLElaborator() {
    return BindTool<IElaborator>(FElaborator, "ElaApi_GetElaboratorInterface");
}
InterfacePtr<IGenerator> VHDLGenerator() {
    return BindTool<IGenerator>(FGenerator, "GenApi_GetGeneratorInterface");
}
InterfacePtr<ISimulator> VHDLSimulator() {
    return BindTool<ISimulator>(FSimulator, "SimApi_GetSimulatorInterface");
}

void UnloadVHDLAnalyzer() {
    FAnalyzer.Unload();
}
void UnloadVHDLElaborator() {
    FElaborator.Unload();
}
void UnloadVHDLGenerator() {
    FGenerator.Unload();
}
void UnloadVHDLSimulator() {
    FSimulator.Unload();
}

std::vector<std::unique_ptr<TVHDLLibraryUnit>> VHDLLibrary_GetActiveUnits(const QString& ALibraryFileName) {
    QByteArray data;
    QString error;
    if (!ReadWholeFile(ALibraryFileName, data, error))
        throw EFileError(QObject::tr("Cannot read the VHDL library '%1': %2").arg(ALibraryFileName, error));
    if (data.size() < 4)
        throw EConvertError(QObject::tr("The VHDL library '%1' has no unit count").arg(ALibraryFileName));
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(data[i])); };
    const uint32_t count = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    // The units follow the count's line break; lines end in CR LF or LF.
    QList<QByteArray> lines = data.mid(6).split('\n');
    std::vector<std::unique_ptr<TVHDLLibraryUnit>> units;
    for (uint32_t i = 0; i < count; ++i) {
        if (static_cast<qsizetype>(i) >= lines.size())
            throw EConvertError(QObject::tr("The VHDL library '%1' announces %2 units but holds %3")
                                    .arg(ALibraryFileName)
                                    .arg(count)
                                    .arg(i));
        QByteArray line = lines[static_cast<qsizetype>(i)];
        if (line.endsWith('\r')) line.chop(1);
        const QString text = QString::fromUtf8(line);
        auto unit = std::make_unique<TVHDLLibraryUnit>();
        const qsizetype bar1 = text.indexOf(u'|');
        const qsizetype bar2 = bar1 < 0 ? -1 : text.indexOf(u'|', bar1 + 1);
        const qsizetype bar3 = bar2 < 0 ? -1 : text.indexOf(u'|', bar2 + 1);
        if (bar1 < 0) {
            unit->Column1 = text;
        } else {
            unit->Column1 = text.left(bar1);
            if (bar2 < 0) {
                unit->Column2 = text.mid(bar1 + 1);
            } else {
                unit->Column2 = text.mid(bar1 + 1, bar2 - bar1 - 1);
                unit->Column3 = bar3 < 0 ? text.mid(bar2 + 1) : text.mid(bar2 + 1, bar3 - bar2 - 1);
                if (bar3 >= 0) unit->Column4 = text.mid(bar3 + 1);
            }
        }
        units.push_back(std::move(unit));
    }
    return units;
}

bool SplitSignalNameIntoParts(const QString& AName, QString& Prefix, QString& Suffix) {
    Prefix = AName;
    Suffix.clear();
    const qsizetype slash = AName.indexOf(u'/');
    if (slash < 0) return false;
    Prefix = AName.left(slash);
    Suffix = AName.mid(slash + 1);
    return true;
}

void GetGroupAndLocalSignalNameFromSignalName(const QString& AName, QString& AGroupName,
                                              QString& ALocalName) {
    AGroupName.clear();
    ALocalName = AName;
    const qsizetype slash = AName.lastIndexOf(u'/');
    if (slash < 0) return;
    AGroupName = AName.left(slash);
    ALocalName = AName.mid(slash + 1);
}

QString GetLocalSignalNameFromSignalName(const QString& AName) {
    const qsizetype slash = AName.lastIndexOf(u'/');
    return slash < 0 ? AName : AName.mid(slash + 1);
}

QString GetGroupSignalNameFromSignalName(const QString& AName) {
    const qsizetype slash = AName.lastIndexOf(u'/');
    return slash < 0 ? AName : AName.left(slash);
}

QString FixVHDLIdentifier(const QString& S) {
    if (S.isEmpty()) return u"UNDEFINED"_qs;
    QString source = S;
    const QChar first = S.at(0);
    if (!IsAsciiLetter(first) && first != u'+' && first != u'-') source.prepend(u"X_"_qs);
    QString result;
    const auto lastIsUnderscore = [&] { return !result.isEmpty() && result.back() == u'_'; };
    for (const QChar c : source) {
        if (IsAsciiLetter(c) || IsAsciiDigit(c))
            result += c;
        else if (c == u'+')
            result += u"PLUS"_qs;
        else if (c == u'-')
            result += u"MINUS"_qs;
        else if (!lastIsUnderscore())
            result += u'_';
    }
    if (lastIsUnderscore()) result.chop(1);
    return result.isEmpty() ? u"UNDEFINED"_qs : result;
}
