/*
 * Turns the file names of an output folder and an output's stored settings into one text of
 * Key=Value entries parted by bars. BuildOutputParameters looks the output up in a table, fills
 * the fields of the matching builder and runs it; BuildOpenParameters does the same with the
 * Marisk builder and no stored settings. The builders share the protected helpers of
 * TParametersBuilder, which read Files and Existing, so the fields must be set before a build
 * method runs. OutputType also serves as an index into small arrays, which therefore follow the
 * order of TLegacyOutputType.
 */
#include "atlasdesk/projects/PcbOutputParameters.h"

#include <memory>

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/StringList.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The part after the last dot, in the file's own case: board.v2.gtl gives gtl, while
// WithoutExtension gives board.v2.
QString ExtensionOf(const QString& File) {
    return QFileInfo(File).suffix();
}

QString WithoutExtension(const QString& File) {
    return QFileInfo(File).completeBaseName();
}

// The first-character test turns away signs and leading blanks that toInt would take, so +5 and -0
// fail while 007 counts as 7. Empty text already fails at ok, before at(0) is reached.
bool IsNumberInRange(const QString& Digits, int Low, int High) {
    bool ok = false;
    const int n = Digits.toInt(&ok);
    return ok && !Digits.isEmpty() && Digits.at(0).isDigit() && n >= Low && n <= High;
}

// Built at the first call and shared afterwards. The names are upper case and without the dot;
// ApertureFiles compares them without regard to case and adds _LIB for the macro files.
const QStringList& ApertureExtensions() {
    static const QStringList list = [] {
        QStringList l{QStringLiteral("ATL")};
        for (int i = 1; i <= 30; ++i)
            l << QStringLiteral("A%1").arg(i);
        l << QStringLiteral("ABL") << QStringLiteral("ATO") << QStringLiteral("ABO") << QStringLiteral("ATP")
          << QStringLiteral("ABP") << QStringLiteral("ATS") << QStringLiteral("ABS");
        for (int i = 1; i <= 16; ++i)
            l << QStringLiteral("AP%1").arg(i);
        l << QStringLiteral("AG1") << QStringLiteral("AKO");
        for (int i = 1; i <= 16; ++i)
            l << QStringLiteral("AM%1").arg(i);
        l << QStringLiteral("AD1");
        return l;
    }();
    return list;
}

// Case matters here: TXT anywhere in the extension counts, and so do TX1 to TX20 taken whole, but
// txt does not.
bool IsDrillReport(const QString& Extension) {
    if (Extension.contains(QLatin1String("TXT"))) return true;
    for (int i = 1; i <= 20; ++i)
        if (Extension == QStringLiteral("TX%1").arg(i)) return true;
    return false;
}

// Searches the whole file name and not just its extension, again with regard to case.
bool ContainsDrillReportText(const QString& File) {
    if (File.contains(QLatin1String("TXT"))) return true;
    for (int i = 1; i <= 20; ++i)
        if (File.contains(QStringLiteral("TX%1").arg(i))) return true;
    return false;
}

QString WithoutTrailingComma(QString S) {
    if (S.endsWith(u',')) S.chop(1);
    return S;
}

// The bar goes in front of an entry unless the text is still empty, so the text begins without
// one. The literals appended later carry their own bar and rely on an entry standing before them.
void AddEntry(QString& Parameters, const QString& Key, const QString& Value) {
    Parameters += (Parameters.isEmpty() ? QString() : QStringLiteral("|")) + Key + u'=' + Value;
}

} // namespace

// Takes the extension in either case. A numbered stem needs a whole number in its range after it:
// GM16 passes, GM17 and GM do not. The short stem G does not catch GM17, because the rest, M17, is
// no number.
bool IsGerberLayerExtension(const QString& Extension) {
    const QString e = Extension.toUpper();
    auto numbered = [&](const QString& Stem, int Low, int High) {
        return e.startsWith(Stem) && IsNumberInRange(e.mid(Stem.size()), Low, High);
    };
    if (numbered(QStringLiteral("GD"), 0, 99999) || numbered(QStringLiteral("GG"), 0, 99999)) return true;
    if (numbered(QStringLiteral("GM"), 1, 16) || numbered(QStringLiteral("G"), 1, 30)) return true;
    if (numbered(QStringLiteral("GP"), 1, 16)) return true;
    static const QStringList named{"GTL", "GBL", "GTO", "GBO", "GTP", "GBP", "GTS",
                                   "GBS", "GDG", "GKO", "GDD", "GML", "GCL", "GBR"};
    return named.contains(e);
}

// Asks about Existing alone: entries that a build method has just appended to its result are not
// seen here.
bool TParametersBuilder::Has(const QString& Key) const {
    QString value;
    return GetState_ParameterFromString(Existing, Key, value);
}

QString TParametersBuilder::ExistingValue(const QString& Key) const {
    QString value;
    GetState_ParameterFromString(Existing, Key, value);
    return value;
}

// The report names are matched anywhere in the file name and in this exact case. With Status
// Report.TXT, drill.TXT and board.GTL in that order the answer is drill, or board when
// WithoutDrillReports is set.
QString TParametersBuilder::BaseName(bool WithoutDrillReports) const {
    for (const QString& file : Files) {
        bool report = false;
        for (const char* text : {"Testpoint Report for", "Status Report", "Pick Place for", "odb"})
            report = report || file.contains(QLatin1String(text));
        if (report || (WithoutDrillReports && ContainsDrillReportText(file))) continue;
        return WithoutExtension(file);
    }
    return QString();
}

// Lists extensions with their dot, not file names: board.GTL adds .GTL. The key is written even
// when no file matches.
QString TParametersBuilder::GerberFiles() const {
    TStringList extensions;
    for (const QString& file : Files)
        if (IsGerberLayerExtension(ExtensionOf(file))) extensions.Add(u'.' + ExtensionOf(file));
    return QStringLiteral("|GerberFiles=") + extensions.CommaText();
}

// One search serves both keys: ATL belongs to ApertureFiles and ATL_LIB to ApertureMacroFiles.
QString TParametersBuilder::ApertureFiles(bool Macros) const {
    QString list;
    const QString suffix = Macros ? QStringLiteral("_LIB") : QString();
    for (const QString& file : Files) {
        const QString extension = ExtensionOf(file);
        for (const QString& aperture : ApertureExtensions())
            if (extension.compare(aperture + suffix, Qt::CaseInsensitive) == 0) {
                // The comma follows the entry, and the last one is cut off at the end: .ATL,.A1,
                // becomes .ATL,.A1
                list += u'.' + extension + u',';
                break;
            }
    }
    return (Macros ? QStringLiteral("|ApertureMacroFiles=") : QStringLiteral("|ApertureFiles=")) +
           WithoutTrailingComma(list);
}

// For ODB the rules are a file named exactly RUL; for the other outputs RUL is an extension in
// either case. Without such a file the entry is left out, not written as False.
QString TParametersBuilder::DRCFlag() const {
    for (const QString& file : Files) {
        const bool rules = OutputType == eLegacyOutput_ODB
                               ? QFileInfo(file).fileName() == QLatin1String("RUL")
                               : ExtensionOf(file).compare(QLatin1String("RUL"), Qt::CaseInsensitive) == 0;
        if (rules) return QStringLiteral("|DRCRulesFile=True");
    }
    return QString();
}

// Writes whole file names, unlike GerberFiles. Reports that share the TXT extension are dropped by
// name, so Base has to be the name used in the Pick Place report, or that report would be listed
// as a drill file.
QString TParametersBuilder::NCDrillFiles(const QString& Base) const {
    QString list;
    for (const QString& file : Files) {
        const QString name = QFileInfo(file).fileName();
        const QString extension = ExtensionOf(file);
        if (!IsDrillReport(extension)) continue;
        if (name.compare(QLatin1String("Status Report.TXT"), Qt::CaseInsensitive) == 0) continue;
        if (name.compare(QStringLiteral("Pick Place for ") + Base + QStringLiteral(".txt"),
                         Qt::CaseInsensitive) == 0)
            continue;
        if (QStringList{"DRR", "DRL", "LDP"}.contains(extension, Qt::CaseInsensitive)) continue;
        list += name + u',';
    }
    return QStringLiteral("|NCDrillFiles=") + WithoutTrailingComma(list);
}

// The first IPC file wins. With none the key is still written, with an empty value.
QString TParametersBuilder::IPCFile() const {
    for (const QString& file : Files)
        if (ExtensionOf(file).compare(QLatin1String("IPC"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("|IPCFile=") + QFileInfo(file).fileName();
    return QStringLiteral("|IPCFile=");
}

// Appends to the stored text what it lacks. With nothing stored, Gerber as the output, BasePath
// C:/Out, no separate folder and board.GTL as the one file, the result is
// IsMariskPCB=True|BaseExportPath=C:/Out|BaseFileName=board|ODB=False|GerberFiles=.GTL|ApertureFiles=|ApertureMacroFiles=
QString TMariskParametersBuilder::BuildParameters() {
    if (OutputType == eLegacyOutput_None) return QString();
    QString result = Existing;
    if (!Has(QStringLiteral("IsMariskPCB")))
        AddEntry(result, QStringLiteral("IsMariskPCB"), QStringLiteral("True"));
    // ODB and Gerber share the key ODB, written as True and False, so a stored entry of either one
    // counts for both.
    const QString ownKey = OutputType <= eLegacyOutput_Gerber    ? QStringLiteral("ODB")
                           : OutputType == eLegacyOutput_NCDrill ? QStringLiteral("NCDrill")
                                                                 : QStringLiteral("IPC356D");
    // The output's own key marks a text that was completed before. It goes back without a look at
    // the files, so later changes in the folder do not alter it.
    if (Has(ownKey)) return result;
    if (!Has(QStringLiteral("BaseExportPath"))) result += QStringLiteral("|BaseExportPath=") + BasePath;
    if (SeparateFolder) {
        // Indexed by OutputType; the empty first text stands for eLegacyOutput_None, which has
        // returned above.
        static const char* paths[] = {"", "|ODBPath=", "|GerberPath=", "|NCDrillPath=", "|IPCPath="};
        result += QLatin1String(paths[OutputType]) + SubPath;
        if (!Has(QStringLiteral("SeparateFolder"))) result += QStringLiteral("|SeparateFolder=True");
    }
    QString base = BaseName(true);
    // A drill output without a usable file name goes without BaseFileName, while the others borrow
    // the name of the document or the PCB.
    if (base.isEmpty() && OutputType != eLegacyOutput_NCDrill)
        base = WithoutExtension(Document ? DocumentPath : PcbPath);
    if (!Has(QStringLiteral("BaseFileName")) &&
        (OutputType == eLegacyOutput_Gerber || OutputType == eLegacyOutput_NCDrill) && !base.isEmpty())
        result += QStringLiteral("|BaseFileName=") + base;
    switch (OutputType) {
    case eLegacyOutput_ODB:
        return result + QStringLiteral("|ODB=True") + DRCFlag();
    case eLegacyOutput_Gerber:
        return result + QStringLiteral("|ODB=False") + GerberFiles() + ApertureFiles(false) +
               ApertureFiles(true) + DRCFlag();
    case eLegacyOutput_NCDrill:
        return result + QStringLiteral("|NCDrill=True") + NCDrillFiles(base) +
               QStringLiteral("|LDPFile=True");
    default:
        return result + QStringLiteral("|IPC356D=True") + IPCFile();
    }
}

// Starts a fresh text and reads neither Existing nor SeparateFolder, so the file entries describe
// the folder as Files gives it now. Drill reports may supply the base name here, and PcbPath steps
// in when no file does.
QString TMariskParametersBuilder::BuildOpenParameters() {
    if (OutputType == eLegacyOutput_None) return QString();
    QString base = BaseName(false);
    if (base.isEmpty()) base = WithoutExtension(PcbPath);
    const QString result = QStringLiteral("IsMariskPCB=True|BaseExportPath=") + OpenBasePath;
    switch (OutputType) {
    case eLegacyOutput_ODB:
        return result + QStringLiteral("|ODB=True") + DRCFlag();
    case eLegacyOutput_Gerber:
        return result + QStringLiteral("|ODB=False|BaseFileName=") + base + GerberFiles() +
               ApertureFiles(false) + ApertureFiles(true) + DRCFlag();
    case eLegacyOutput_NCDrill:
        return result + QStringLiteral("|NCDrill=True|BaseFileName=") + base + NCDrillFiles(base) +
               QStringLiteral("|LDPFile=True");
    default:
        return result + QStringLiteral("|IPC356D=True") + IPCFile();
    }
}

QString TULKOParametersBuilder::MergedList(const QString& Key, const QStringList& Extensions) const {
    QString list = u'|' + Key + u'=' + ExistingValue(Key);
    for (const QString& file : Files) {
        const QString name = QFileInfo(file).fileName();
        if (!Extensions.contains(ExtensionOf(file), Qt::CaseInsensitive) || list.contains(name)) continue;
        // A trailing = means that the list has no value yet, so its first name gets no comma.
        if (!list.endsWith(u'=')) list += u',';
        list += name;
    }
    return list;
}

// Builds a new text and copies over the stored values it asks for by key; other stored entries are
// dropped unless Existing itself is returned.
QString TULKOParametersBuilder::BuildParameters() {
    if (OutputType == eLegacyOutput_None) return QString();
    // Both parts are members and outlive the call, so each run that gets this far sets them anew
    // and keeps nothing of an earlier Existing.
    NCDrillPart = Has(QStringLiteral("NCDrillFiles"))
                      ? QStringLiteral("|NCDrill=True|NCDrillFiles=") +
                            ExistingValue(QStringLiteral("NCDrillFiles")) + QStringLiteral("|LDPFile=False")
                      : QString();
    GerberPart.clear();
    if (Has(QStringLiteral("GerberFiles"))) {
        GerberPart = QStringLiteral("|ODB=False|GerberFiles=") + ExistingValue(QStringLiteral("GerberFiles"));
        if (Has(QStringLiteral("ApertureFiles")))
            GerberPart += QStringLiteral("|ApertureFiles=") + ExistingValue(QStringLiteral("ApertureFiles"));
    }
    // A stored ODB key is enough, whatever its value: the stored text goes back untouched.
    if (OutputType == eLegacyOutput_ODB && Has(QStringLiteral("ODB"))) return Existing;
    QString result = QStringLiteral("IsMariskPCB=False");
    result +=
        QStringLiteral("|BaseExportPath=") +
        (Has(QStringLiteral("BaseExportPath")) ? ExistingValue(QStringLiteral("BaseExportPath")) : BasePath);
    if (SeparateFolder) {
        static const char* keys[] = {"", "ODBPath", "GerberPath", "NCDrillPath", "IPCPath"};
        const QString key = QLatin1String(keys[OutputType]);
        // A stored folder wins over SubPath. In the Marisk builder SubPath is appended without
        // asking for a stored one.
        result += u'|' + key + u'=' + (Has(key) ? ExistingValue(key) : SubPath);
        if (!Has(QStringLiteral("SeparateFolder"))) result += QStringLiteral("|SeparateFolder=True");
    }
    switch (OutputType) {
    case eLegacyOutput_ODB:
        return result + QStringLiteral("|ODB=True");
    case eLegacyOutput_Gerber:
        return result + QStringLiteral("|ODB=False") + MergedList(QStringLiteral("GerberFiles"), {"GBR"}) +
               MergedList(QStringLiteral("ApertureFiles"), {"APA", "APR"}) + GerberPart;
    case eLegacyOutput_NCDrill:
        return result + NCDrillPart + QStringLiteral("|NCDrill=True") +
               MergedList(QStringLiteral("NCDrillFiles"), {"DRL"}) + QStringLiteral("|LDPFile=False");
    // Test points would end here with the common entries alone; the table in BuildOutputParameters
    // pairs no ULKO output with them.
    default:
        return result;
    }
}

QString BuildOutputParameters(int32_t Category, const QString& OutputName, const QString& BasePath,
                              const QString& Existing, const QStringList& Files, IServerDocument* Document,
                              const QString& PcbPath, const QString& DocumentPath, bool SeparateFolder,
                              const QString& SubFolder) {
    // Category and name must both match, the name in either case. Test points stand under category
    // 4 and, with a longer name, under category 3.
    static const struct {
        int32_t Category;
        const char* Name;
        bool Ulko;
        uint8_t Type;
    } outputs[] = {
        {4, "ODB", false, eLegacyOutput_ODB},
        {4, "Gerber", false, eLegacyOutput_Gerber},
        {4, "NC Drill", false, eLegacyOutput_NCDrill},
        {4, "Test Points", false, eLegacyOutput_TestPoints},
        {3, "Test Points For Assembly", false, eLegacyOutput_TestPoints},
        {4, "ULKO ODB", true, eLegacyOutput_ODB},
        {4, "ULKO Gerber", true, eLegacyOutput_Gerber},
        {4, "ULKO NC Drill", true, eLegacyOutput_NCDrill},
    };
    for (const auto& o : outputs) {
        if (o.Category != Category || OutputName.compare(QLatin1String(o.Name), Qt::CaseInsensitive) != 0)
            continue;
        // The base class has a virtual destructor, so this pointer frees either kind of builder
        // properly.
        std::unique_ptr<TParametersBuilder> builder;
        if (o.Ulko)
            builder = std::make_unique<TULKOParametersBuilder>();
        else
            builder = std::make_unique<TMariskParametersBuilder>();
        builder->OutputType = o.Type;
        builder->BasePath = BasePath;
        builder->SubPath = SubFolder;
        builder->SeparateFolder = SeparateFolder;
        builder->DocumentPath = DocumentPath;
        builder->PcbPath = PcbPath;
        builder->Document = Document;
        builder->Files = Files;
        builder->Existing = Existing;
        return builder->BuildParameters();
    }
    return QString();
}

QString BuildOpenParameters(uint8_t OutputType, IServerDocument* Document, const QString& PcbPath,
                            const QString& BasePath, const QStringList& Files) {
    if (OutputType == eLegacyOutput_None) return QString();
    // The Marisk builder is the one that overrides BuildOpenParameters; the base version returns
    // an empty text.
    TMariskParametersBuilder builder;
    builder.OutputType = OutputType;
    builder.Document = Document;
    builder.PcbPath = PcbPath;
    builder.OpenBasePath = BasePath;
    builder.Files = Files;
    return builder.BuildOpenParameters();
}

} // namespace atlasdesk
