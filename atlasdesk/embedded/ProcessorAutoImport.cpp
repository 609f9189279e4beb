/*
 * Reads and writes the import switches of a memory configuration and derives sizes and interrupts
 * from the bus design. The switches live in two places: in the configuration text, on an
 * AUTOIMPORT line with one key per kind, and in the project's options, under a name made from the
 * record kind. A missing switch counts as off in the text but as on in the options. The two
 * conversions at the end turn option texts and pin parameters into values and keep no state
 * between calls.
 */
#include "atlasdesk/embedded/ProcessorAutoImport.h"

#include <QRegularExpression>
#include <QStringList>

#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

QString AutoImportKey(uint8_t Kind) {
    if (Kind == eRecordKind_KorvoCore) return QStringLiteral("AutoImport_Memory");
    if (Kind == eRecordKind_Peripheral) return QStringLiteral("AutoImport_Peripherals");
    // An empty key marks a kind without a switch in the text; the reader then answers false and
    // the writer returns the text unchanged.
    return QString();
}

bool IsAutoImportLine(const QString& Line) {
    QString record;
    return GetState_ParameterFromString(Line, QStringLiteral("Record"), record) &&
           record.compare(QLatin1String("AUTOIMPORT"), Qt::CaseInsensitive) == 0;
}

QString FPGAOptionName(uint8_t Kind) {
    return QStringLiteral("AutomaticallyImportFromFPGA_") + GetRecordKindName(Kind);
}

} // namespace

bool GetAutoImportRecordFlag(const QString& Text, uint8_t Kind) {
    const QString key = AutoImportKey(Kind);
    if (key.isEmpty()) return false;
    for (const QString& line : Text.split(u'\n'))
        if (IsAutoImportLine(line)) {
            // The first AUTOIMPORT line decides, even when it lacks the key; later ones are not
            // read.
            TParameterList parameters;
            parameters.SetState_FromString(line);
            bool value = false;
            return parameters.GetState_ParameterAsBoolean(key, value) && value;
        }
    return false;
}

QString SetAutoImportRecordFlag(const QString& Text, uint8_t Kind, bool Value) {
    const QString key = AutoImportKey(Kind);
    if (key.isEmpty()) return Text;
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines)
        if (IsAutoImportLine(line)) {
            // The line is parsed and rebuilt rather than replaced, so its other keys, such as the
            // switch of the other kind, are kept.
            TParameterList parameters;
            parameters.SetState_FromString(line);
            parameters.SetState_SetParameter(QStringLiteral("Record"), QStringLiteral("AUTOIMPORT"));
            parameters.SetState_SetParameter(key, Value ? QStringLiteral("True") : QStringLiteral("False"));
            line = parameters.GetState_ToString();
            return lines.join(u'\n');
        }
    QString text = Text;
    // Makes the new record start on a line of its own. An empty text with the memory switch turned
    // on becomes "Record=AUTOIMPORT|AutoImport_Memory=True" and a line break.
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
    return text + QStringLiteral("Record=AUTOIMPORT|") + key + u'=' +
           (Value ? QStringLiteral("True") : QStringLiteral("False")) + u'\n';
}

bool GetAutoImportFromFPGA(const InterfacePtr<IProject>& Project, uint8_t Kind) {
    const InterfacePtr<IOptionsStorage> options = Project ? Project->DM_OptionsStorage() : nullptr;
    if (!options) return true;
    const QString value = options->GetExternalParameterValue(QStringLiteral("EDE"), FPGAOptionName(Kind),
                                                             QStringLiteral("True"));
    bool result = true;
    // The value goes through a parameter list to use its boolean reading, which has to cover the
    // default "True" as well as the "-1" and "0" that the setter below stores.
    TParameterList parameters;
    parameters.SetState_AddParameter(QStringLiteral("V"), value);
    parameters.GetState_ParameterAsBoolean(QStringLiteral("V"), result);
    return result;
}

void SetAutoImportFromFPGA(const InterfacePtr<IProject>& Project, uint8_t Kind, bool Value) {
    if (const InterfacePtr<IOptionsStorage> options = Project ? Project->DM_OptionsStorage() : nullptr)
        options->ModifyExternalParameter(QStringLiteral("EDE"), FPGAOptionName(Kind),
                                         Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

std::optional<int64_t> BusMemorySize(const QString& PortCaption, const QString& Options) {
    // The caption selects both the option's name and how its value is read. "SD" looks up
    // SDRAMOption_MemorySize and expects a number; a caption other than these four looks up
    // Option_MemorySize and expects one of the texts below.
    QString prefix;
    if (PortCaption.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("SRAM");
    else if (PortCaption.compare(QLatin1String("SD"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("SDRAM");
    else if (PortCaption.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("FLASH");
    else if (PortCaption.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("USB");
    QString value;
    if (!GetState_ParameterFromString(Options, prefix + QStringLiteral("Option_MemorySize"), value))
        return std::nullopt;
    if (prefix.isEmpty()) {
        // The position gives the size, so the order must stay: "1 MB (256K x 32-bit)" is at index
        // 10 and gives 1 << 20, 1048576 bytes. A text that is not listed gives no size.
        static const char* const texts[] = {
            "1 KB (256 x 32-bit)",    "2 KB (512 x 32-bit)",   "4 KB (1K x 32-bit)",
            "8 KB (2K x 32-bit)",     "16 KB (4K x 32-bit)",   "32 KB (8K x 32-bit)",
            "64 KB (16K x 32-bit)",   "128 KB (32K x 32-bit)", "256 KB (64K x 32-bit)",
            "512 KB (128K x 32-bit)", "1 MB (256K x 32-bit)",  "2 MB (512K x 32-bit)",
            "4 MB (1M x 32-bit)",     "8 MB (2M x 32-bit)",    "16 MB (4M x 32-bit)",
            "32 MB (8M x 32-bit)",    "64 MB (16M x 32-bit)",  "128 MB (32M x 32-bit)"};
        for (int k = 0; k < int(std::size(texts)); ++k)
            if (value.compare(QLatin1String(texts[k]), Qt::CaseInsensitive) == 0)
                return int64_t(1) << (10 + k);
        return std::nullopt;
    }
    bool ok = false;
    int v = value.trimmed().toInt(&ok);
    if (!ok) v = 0; // not an integer counts as 0
    struct TRange {
        const char* Prefix;
        int Shift, Count;
    };
    // Shift is the smallest size as a power of two, and each further index doubles it. SRAM index
    // 3 gives 1 << 13, 8192 bytes, and its last index, 14, gives 16 MB. FLASH and USB accept index
    // 0 alone, for 32 MB and 512 KB. An index out of range gives no size.
    static const TRange ranges[] = {{"SRAM", 10, 15}, {"SDRAM", 23, 5}, {"FLASH", 25, 1}, {"USB", 19, 1}};
    for (const TRange& r : ranges)
        if (prefix == QLatin1String(r.Prefix)) {
            if (v < 0 || v >= r.Count) return std::nullopt;
            return int64_t(1) << (r.Shift + v);
        }
    return std::nullopt;
}

QString InterruptsFromPeripheralPins(ISch_Component* Peripheral, const QString& ProcessorDesignator) {
    QStringList items;
    const auto text = [](ISch_BasicContainer* Pin, const QString& Name) {
        const InterfacePtr<ISch_Parameter> parameter = sch::FindParameterByName(Pin, Name);
        return parameter ? parameter->GetState_Text() : QString();
    };
    static const QRegularExpression range(QStringLiteral(R"(\[\s*(\d+)\s*\.\.\s*(\d+)\s*\])"));
    static const QRegularExpression number(QStringLiteral(R"((\d+)$)"));
    for (const InterfacePtr<ISch_BasicContainer>& pin :
         sch::ChildObjects(Peripheral, sch::ePin, sch::eIterateFirstLevel, ISch_Pin::IID)) {
        // Just the text "Level" leaves the E out; a pin without the parameter gets it as well. The
        // minus is put in front of the E, so such a pin with negative polarity on interrupt 5
        // reads -E5.
        QString kind =
            text(pin.Get(), QStringLiteral("IntKind")).compare(QLatin1String("Level"), Qt::CaseInsensitive) ==
                    0
                ? QString()
                : QStringLiteral("E");
        if (text(pin.Get(), QStringLiteral("IntPolarity"))
                .compare(QLatin1String("Negative"), Qt::CaseInsensitive) == 0)
            kind.prepend(u'-');
        // The wiring is looked up per processor, under a parameter name that contains its
        // designator.
        const QString wired = QStringLiteral("Proc::") + ProcessorDesignator;
        QStringList values;
        const QRegularExpressionMatch bused =
            range.match(QueryInterfacePtr<ISch_Pin>(pin.Get())->GetState_Name());
        if (bused.hasMatch()) {
            const int a = bused.captured(1).toInt(), b = bused.captured(2).toInt();
            // For a pin name with [3..0] and processor U1 this reads Proc::U1~0 to Proc::U1~3, in
            // rising order whichever way the range is written.
            for (int bit = std::min(a, b); bit <= std::max(a, b); ++bit)
                values << text(pin.Get(), wired + u'~' + QString::number(bit));
        } else {
            values << text(pin.Get(), wired);
        }
        for (const QString& value : values) {
            if (value.compare(QLatin1String("Not connected"), Qt::CaseInsensitive) == 0) continue;
            // The interrupt number is the run of digits that ends the value: INT_I12 gives 12. A
            // missing parameter reads as an empty text, has no digits and adds nothing.
            const QRegularExpressionMatch digits = number.match(value.trimmed());
            if (digits.hasMatch()) items << kind + digits.captured(1);
        }
    }
    return items.join(u',');
}

} // namespace atlasdesk
