/*
 * Builds vendor flow and stage objects from a class name and a list of variant arguments. One
 * table pairs each class name with its parameter names and a lambda that converts the arguments
 * and calls the constructor. CreateVendorStage searches that table, compares the number of
 * arguments with the parameter names, and then runs the lambda. The lambdas read arguments by
 * index without a check of their own, so the count check has to come first. The two templates
 * produce the entries for constructors that share a signature.
 */
#include "rtl/korvo/Rt_VendorFlowFactory.h"

#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/korvo/Rt_ActelFPGA.h"
#include "rtl/korvo/Rt_AlteraFPGA.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"

namespace {

// Index must lie inside the list, because QVariantList::at does not recover from a bad one.
// CreateVendorStage ensures this by checking the count first; code that calls Create straight from
// the table has to do the same.
QString Text(const QVariantList& Arguments, int Index) {
    return Arguments.at(Index).toString();
}

// Follows QVariant's rules for text: an empty string, "0" and "false" in any case give false, and
// other text gives true, so "no" counts as true.
bool Flag(const QVariantList& Arguments, int Index) {
    return Arguments.at(Index).toBool();
}

// A flow or stage whose constructor takes only the driver.
template <class T> TVendorStageConstructor DriverOnly(const char* ClassName) {
    // The lambda ignores its argument list: a single parameter name, the driver, means that no
    // arguments are wanted.
    return {
        QLatin1String(ClassName),
        {QStringLiteral("AKorvoDriver")},
        [](const QVariantList&, IKorvoDriver* driver) { return InterfacePtr<IProcessFlow>(new T(driver)); }};
}

// An Actel stage: the Designer program's path and the flow's output extension.
template <class T> TVendorStageConstructor ActelStage(const char* ClassName) {
    // Callers list the driver last, but these constructors take it first, so the lambda reorders:
    // the driver, then argument 0 (the path), then argument 1 (the extension).
    return {QLatin1String(ClassName),
            {QStringLiteral("ADesignerPath"), QStringLiteral("AOutputExt"), QStringLiteral("AKorvoDriver")},
            [](const QVariantList& a, IKorvoDriver* driver) {
                return InterfacePtr<IProcessFlow>(new T(driver, Text(a, 0), Text(a, 1)));
            }};
}

} // namespace

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. A name list does two jobs: its size less one is the argument count CreateVendorStage
// demands, and its text goes into the error message. Change names and indexes together:
// TFlowStage_Download lists five names, so four arguments are wanted and its lambda reads indexes
// 0 to 3.
const std::vector<TVendorStageConstructor>& VendorStageConstructors() {
    static const std::vector<TVendorStageConstructor> constructors = {
        {QStringLiteral("TFlowStage_VendorProcess"),
         {"AInputExt", "AOutputExt", "AReportExts", "AName", "ACaption", "ADescription", "AnApplicationName",
          "AnApplicationPath", "ADriver"},
         [](const QVariantList& a, IKorvoDriver* driver) {
             // All eight arguments are texts, so the compiler would not notice two swapped
             // indexes; their order has to match the name list above.
             return InterfacePtr<IProcessFlow>(
                 new TFlowStage_VendorProcess(Text(a, 0), Text(a, 1), Text(a, 2), Text(a, 3), Text(a, 4),
                                              Text(a, 5), Text(a, 6), Text(a, 7), driver));
         }},
        {QStringLiteral("TFlowStage_Download"),
         {"AFileExt", "ACaption", "ADescription", "AResetBeforeDownload", "ADriver"},
         [](const QVariantList& a, IKorvoDriver* driver) {
             // AResetBeforeDownload is the fourth name, hence index 3, and the one argument here
             // read as a boolean.
             return InterfacePtr<IProcessFlow>(
                 new TFlowStage_Download(Text(a, 0), Text(a, 1), Text(a, 2), Flag(a, 3), driver));
         }},
        {QStringLiteral("TFlowStage_DownloadCPLD"),
         {"AResetBeforeDownload", "ADriver"},
         [](const QVariantList& a, IKorvoDriver* driver) {
             return InterfacePtr<IProcessFlow>(new TFlowStage_DownloadCPLD(Flag(a, 0), driver));
         }},
        {QStringLiteral("TFlowStage_DownloadFPGA"),
         {"AFileExt", "ADriver"},
         [](const QVariantList& a, IKorvoDriver* driver) {
             return InterfacePtr<IProcessFlow>(new TFlowStage_DownloadFPGA(Text(a, 0), driver));
         }},
        DriverOnly<TProcessFlow_XilinxFPGA>("TProcessFlow_XilinxFPGA"),
        DriverOnly<TProcessFlow_XilinxCPLD>("TProcessFlow_XilinxCPLD"),
        DriverOnly<TFlowStage_Xilinx_Build>("TFlowStage_Xilinx_Build"),
        DriverOnly<TFlowStage_Xilinx_Fit>("TFlowStage_Xilinx_Fit"),
        DriverOnly<TFlowStage_Xilinx_MakeJedec>("TFlowStage_Xilinx_MakeJedec"),
        DriverOnly<TFlowStage_Xilinx_Map>("TFlowStage_Xilinx_Map"),
        DriverOnly<TFlowStage_Xilinx_PlaceAndRoute>("TFlowStage_Xilinx_PlaceAndRoute"),
        DriverOnly<TFlowStage_Xilinx_Trace>("TFlowStage_Xilinx_Trace"),
        DriverOnly<TFlowStage_Xilinx_GenerateProgrammingFile>("TFlowStage_Xilinx_GenerateProgrammingFile"),
        DriverOnly<TFlowStage_Xilinx_GeneratePromFile>("TFlowStage_Xilinx_GeneratePromFile"),
        DriverOnly<TFlowStage_Xilinx_GenerateSerialVectorFile>("TFlowStage_Xilinx_GenerateSerialVectorFile"),
        DriverOnly<TFlowStage_Xilinx_McsToSVF>("TFlowStage_Xilinx_McsToSVF"),
        DriverOnly<TFlowStage_Xilinx_MakeEraseSVF>("TFlowStage_Xilinx_MakeEraseSVF"),
        DriverOnly<TProcessFlow_AlteraFPGA>("TProcessFlow_AlteraFPGA"),
        DriverOnly<TProcessFlow_AlteraCPLD>("TProcessFlow_AlteraCPLD"),
        {QStringLiteral("TFlowStage_Altera_MakeScriptFile"),
         {"APLDFlow", "AKorvoDriver"},
         [](const QVariantList& a, IKorvoDriver* driver) {
             // The order is turned round here: APLDFlow is argument 0 for the caller but follows
             // the driver in the constructor.
             return InterfacePtr<IProcessFlow>(new TFlowStage_Altera_MakeScriptFile(driver, Flag(a, 0)));
         }},
        DriverOnly<TFlowStage_Altera_QuartusMap>("TFlowStage_Altera_QuartusMap"),
        DriverOnly<TFlowStage_Altera_QuartusFit>("TFlowStage_Altera_QuartusFit"),
        // A Translate stage cannot be passed by name: a timing stage made alone reads no
        // TimeQuest option (the device family still selects TimeQuest).
        {QStringLiteral("TFlowStage_Altera_QuartusTan"),
         {"MakeScriptFile_Stage", "AKorvoDriver"},
         [](const QVariantList&, IKorvoDriver* driver) {
             // The caller must still pass one value for MakeScriptFile_Stage, since the name
             // counts towards the wanted number, but the value is not read.
             return InterfacePtr<IProcessFlow>(new TFlowStage_Altera_QuartusTan(driver, nullptr));
         }},
        DriverOnly<TFlowStage_Altera_QuartusAsm>("TFlowStage_Altera_QuartusAsm"),
        DriverOnly<TFlowStage_Altera_QuartusSVF>("TFlowStage_Altera_QuartusSVF"),
        DriverOnly<TFlowStage_Altera_GeneratePofFile>("TFlowStage_Altera_GeneratePofFile"),
        DriverOnly<TProcessFlow_ACTEL_ProASICPlus>("TProcessFlow_ACTEL_ProASICPlus"),
        DriverOnly<TProcessFlow_ACTELFPGA>("TProcessFlow_ACTELFPGA"),
        DriverOnly<TProcessFlow_ACTELCPLD>("TProcessFlow_ACTELCPLD"),
        {QStringLiteral("TFlowStage_ACTEL_VendorProcess"),
         {"AInputExt", "AOutputExt", "AReportExts", "AName", "ACaption", "ADescription", "AnApplicationName",
          "AnApplicationPath", "ADriver"},
         [](const QVariantList& a, IKorvoDriver* driver) {
             return InterfacePtr<IProcessFlow>(
                 new TFlowStage_ACTEL_VendorProcess(Text(a, 0), Text(a, 1), Text(a, 2), Text(a, 3),
                                                    Text(a, 4), Text(a, 5), Text(a, 6), Text(a, 7), driver));
         }},
        ActelStage<TFlowStage_ACTEL_TranslateDesign>("TFlowStage_ACTEL_TranslateDesign"),
        ActelStage<TFlowStage_ACTEL_MapDesign>("TFlowStage_ACTEL_MapDesign"),
        ActelStage<TFlowStage_ACTEL_FitDesign>("TFlowStage_ACTEL_FitDesign"),
        ActelStage<TFlowStage_ACTEL_TimingRpt>("TFlowStage_ACTEL_TimingRpt"),
        ActelStage<TFlowStage_ACTEL_CreateSTAPLFile>("TFlowStage_ACTEL_CreateSTAPLFile"),
    };
    return constructors;
}

// Searches the table in order, ignoring case in the class name, and makes a new object on each
// successful call. Both kinds of bad request end in an exception, not in a null result.
InterfacePtr<IProcessFlow> CreateVendorStage(const QString& ClassName, const QVariantList& Arguments,
                                             IKorvoDriver* ADriver) {
    for (const TVendorStageConstructor& constructor : VendorStageConstructors()) {
        if (constructor.ClassName.compare(ClassName, Qt::CaseInsensitive) != 0) continue;
        // The driver's name is dropped by position, so it may be spelled ADriver or AKorvoDriver.
        // Three names on an Actel stage give 2; the single name of a driver-only class gives 0,
        // which requires an empty list.
        const qsizetype wanted = constructor.ParameterNames.size() - 1;
        // Too many arguments are refused as well as too few. The message lists the expected names
        // without the driver and uses the table's spelling of the class.
        if (Arguments.size() != wanted)
            throw EVendorStageError(
                QStringLiteral("%1.Create takes %2 arguments before ADriver (%3), not %4")
                    .arg(constructor.ClassName)
                    .arg(wanted)
                    .arg(constructor.ParameterNames.mid(0, wanted).join(QStringLiteral(", ")))
                    .arg(Arguments.size()));
        return constructor.Create(Arguments, ADriver);
    }
    // Reached when the loop finds no match; the name is quoted as the caller wrote it.
    throw EVendorStageError(QStringLiteral("No vendor stage class is named \"%1\"").arg(ClassName));
}
