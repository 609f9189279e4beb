// The name routines that scripts reach in the running program: the parameter names that
// carry a component's supplier links, with the supplier objects a script makes (the
// integrated-library module's supplier manager, named by its import preferences), the flash writer's
// routines, and the routines on VHDL names and identifiers. A DelphiScript file run by the scripting module
// shows what each call gave; run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/TestSupport.h"

namespace host_name_routines {

struct TCall {
    const char* Expression;
    const char* Result;
};

// Each call and what it gives, in the script's own text of the result.
const TCall cCalls[] = {
    {"SupplierManager = nil", "False"},
    {"EncodeSupplierNameParameterName(0)", "Supplier 1"},
    {"DecodeSupplierNameParameterName('supplier 12')", "11"},
    {"DecodeSupplierNameParameterName('Supplier x')", "-1"},
    {"DecodeSupplierNameParameterName('Manufacturer 2')", "-1"},
    {"EncodeSupplierPartNumberParameterName(2)", "Supplier Part Number 3"},
    {"DecodeSupplierCurrencyParameterName('Supplier Currency 3')", "2"},
    {"EncodeManufacturerNameParameterName(-1)", "DigiKey Manufacturer"},
    {"EncodeManufacturerPartNumberParameterName(1)", "Manufacturer Part Number 2"},
    {"EncodeSupplierStockParameterName(-1)", "DigiKey Stock"},
    {"EncodeSupplierUnitPriceParameterName(0)", "Supplier Unit Price 1"},
    {"EncodeSupplierSubtotalParameterName(-1)", "DigiKey Subtotal"},
    {"EncodeSupplierOrderQtyParameterName(4)", "Supplier Order Qty 5"},
    {"EncodeSupplierCurrencyParameterName(0)", "Supplier Currency 1"},
    // The integrated-library module's import preferences (the user's defaults) name them.
    {"GetEncodedParameterName('Manufacturer', 1)", "Manufacturer 2"},
    {"GetEncodedParameterName('Stock', 0)", "Supplier Stock 1"},
    {"ChangeEncodedParameterIndex('Manufacturer Part Number 3', 2, 1)", "Manufacturer Part Number 2"},
    {"ChangeEncodedParameterIndex('Manufacturer Part Number 3', 0, 1)", "Manufacturer Part Number 3"},
    {"IsEncodedParameterForSourceRelationship(1, 'Supplier Part Number 2')", "True"},
    {"IsEncodedParameterForSourceRelationship(0, '')", "False"},
    {"IsCompulsorySourceRelationshipAttribute(eSourceRelationship_SupplierPartNumber)", "True"},
    {"IsCompulsorySourceRelationshipAttribute(eSourceRelationship_Pricing)", "False"},
    {"cComponentLinkURLParameterName", "ComponentLink%dURL"},
    {"TSearchStatistics.Create(25, 3, 'Farnell').SearchResultCount", "3"},
    {"TSearchError.Create('timed out', 'Newark').ErrorMessage", "timed out"},
    // The flash writer's routines: a missing device link is no download.
    {"DownloadProjectToFlash(nil)", "False"},
    {"FixVHDLIdentifier('my signal')", "my_signal"},
    {"FixVHDLIdentifier('a.-b')", "a_MINUSb"},
    {"FixVHDLIdentifier('3state')", "X_3state"},
    {"FixVHDLIdentifier('+5V')", "PLUS5V"},
    {"FixVHDLIdentifier('data[3]')", "data_3"},
    {"FixVHDLIdentifier('___')", "X"},
    {"FixVHDLIdentifier('')", "UNDEFINED"},
    {"GetLocalSignalNameFromSignalName('top/u1/CLK')", "CLK"},
    {"GetGroupSignalNameFromSignalName('top/u1/CLK')", "top/u1"},
    {"GetGroupSignalNameFromSignalName('CLK')", "CLK"},
};

QString Script() {
    QString body;
    for (const TCall& c : cCalls)
        body +=
            QStringLiteral("  Say('%1', %2);\n")
                .arg(QString::fromLatin1(c.Expression).replace(u'\'', u"''"_qs), QLatin1String(c.Expression));
    return QStringLiteral("var R;\n\nprocedure Say(Name, Value);\nbegin\n  R := R + Name + ' = ' + "
                          "VarToStr(Value) + #10;\nend;\n\nprocedure Main;\nbegin\n  R := '';\n%1"
                          "  ShowInfo(R, 'Names');\nend;\n")
        .arg(body);
}

} // namespace host_name_routines

using namespace host_name_routines;

TEST(HostNameRoutinesChild, DISABLED_AScriptComputesSupplierLinkAndVhdlNames) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("nameroutines"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";
    const QString script =
        testing_support::WriteFile(folder + QStringLiteral("/Names.pas"), Script().toUtf8());
    host.Send("Quillrun:RunScriptFile",
              QStringLiteral("FileName=") + script + QStringLiteral("|ProcName=Main"));
    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.Shown.join(u'\n').toStdString();
    QStringList wanted;
    for (const TCall& c : cCalls)
        wanted << QLatin1String(c.Expression) + QStringLiteral(" = ") + QLatin1String(c.Result);
    EXPECT_EQ(dialogs.Shown[0].toStdString(),
              (QStringLiteral("Names: ") + wanted.join(u'\n') + u'\n').toStdString());
}

TEST(HostNameRoutinesRun, AScriptComputesSupplierLinkAndVhdlNamesInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostNameRoutinesChild.DISABLED_AScriptComputesSupplierLinkAndVhdlNames"), QString());
}
