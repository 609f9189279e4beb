// The signal model as the HDL netlist writers read it: through the document's IDocument,
// its signal manager and the signal interfaces; and the writer the HDL editor's preference
// chooses.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/HDLNetlistWriters.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Modules.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/DesignBuilder.h"
#include "testing/FakePennantPreferences.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// The signal adapters answer with this code (E_UNEXPECTED) both for an index out of range and for
// an object whose model has been rebuilt.
constexpr uint32_t cSignalCallFailed = 0x8000FFFFu;

// Two interfaces on one object need not be the same pointer, so objects are compared by this
// number, which the tests below also match with the model's SerialId. A null object gives 0.
int64_t IdentityOf(IDMObject* Object) {
    return Object ? int64_t(reinterpret_cast<intptr_t>(Object->DM_ObjectAdress())) : 0;
}

// A sheet of a driven bus slice, a joiner into a second bus, a power net and a placed
// child sheet.
class SignalInterfaces : public ::testing::Test {
protected:
    // The initialisers follow the order of the members: Sheet refers to a document made by Design,
    // so Design has to come first. Document is declared last and so is released before the design
    // goes.
    SignalInterfaces()
        : Design(eIdProjectFPGA)
        , Sheet(Design.Sheet(QStringLiteral("Top.SchDoc"))) {
        Design.PlacedPin(Sheet, "U1-1", eElectricOutput);
        Design.PlacedPin(Sheet, "U2-1", eElectricInput);
        Design.Item(Sheet, eIdPort, "CLK", 0, 0, eElectricInput);
        // One output pin drives an input pin and the port CLK. This is the net that becomes the
        // one-bit signal PortSignal_CLK, which the later tests look up by name.
        Design.Wire(Sheet, "U1-1 U2-1 CLK");
        Design.BusJoiner(Sheet, "J1", "X[0..3]", "X[4..7]");
        Design.Item(Sheet, eIdPort, "DIN[0..7]", 0, 0, eElectricInput);
        Design.Item(Sheet, eIdNetLabel, "DOUT[0..7]");
        // The joiner's two ends go to separate nets, DIN and DOUT. Nothing but J1 connects these,
        // which gives the model a bridging sub-net that belongs to no net.
        Design.Wire(Sheet, "J1-A DIN[0..7]");
        Design.Wire(Sheet, "J1-B DOUT[0..7]");
        Design.Item(Sheet, eIdPowerObject, "GND");
        Design.PlacedPin(Sheet, "U1-2", eElectricPassive);
        Design.Wire(Sheet, "GND U1-2");
        Design.SheetSymbol(Sheet, QStringLiteral("S1"), QStringLiteral("Child.SchDoc"));
        // The signal model is built from what is on the sheet at this moment, so the compile has
        // to follow the last item placed.
        Sheet.CompileModel();
        Document = ModelObjectInterface<IDocument>(&Sheet);
    }

    TSignalManager& Model() { return Sheet.SignalManager(); }

    testing_support::TDesignBuilder Design;
    TSourceDocument& Sheet;
    InterfacePtr<IDocument> Document;
};

} // namespace

TEST_F(SignalInterfaces, TheManagerListsWhatTheModelHolds) {
    InterfacePtr<ISignalManager> manager = Document->DM_SignalManager();
    ASSERT_TRUE(manager);
    // Fatal because the loop below uses the interface's count to index the model's own list; a
    // larger count would read past its end.
    ASSERT_EQ(manager->DM_SignalCount(), int32_t(Model().Signals.size()));
    ASSERT_GT(manager->DM_SignalCount(), 0);
    for (int32_t i = 0; i < manager->DM_SignalCount(); ++i)
        EXPECT_EQ(manager->DM_Signals(i)->DM_Prefix(), Model().Signals[size_t(i)]->Name);
    EXPECT_EQ(manager->DM_SubNetCount(), int32_t(Model().SubNets.size()));
    // CLK and DIN[0..7] were placed as ports. DOUT[0..7] is only a net label and GND a power
    // object, so neither is counted.
    EXPECT_EQ(manager->DM_EntityPortCount(), 2);
    EXPECT_LE(manager->DM_InstanceKindCount(), manager->DM_InstanceCount());
    // A marker that is not null, so that the null checked afterwards must have been written by the
    // failing call. The index passed equals the count, which is the first one out of range.
    ISignal* out = reinterpret_cast<ISignal*>(1);
    EXPECT_EQ(static_cast<uint32_t>(manager->Raw_DM_Signals(manager->DM_SignalCount(), &out)),
              cSignalCallFailed);
    EXPECT_EQ(out, nullptr);

    bool bridge = false;
    for (int32_t i = 0; i < manager->DM_SubNetCount(); ++i) {
        InterfacePtr<ISubNet> subNet = manager->DM_SubNets(i);
        EXPECT_EQ(subNet->DM_SignalLinkCount(), 0);
        // Success with a null net is a proper answer here, so the Raw_ form is used to see the
        // code and the pointer separately.
        INet* net = reinterpret_cast<INet*>(1);
        EXPECT_EQ(subNet->Raw_DM_Net(&net), S_OK);
        if (!net) {
            bridge = true;
            // The two label nodes are the two ends of the joiner.
            EXPECT_EQ(subNet->DM_NetLabelNodeCount(), 2);
        } else {
            // The raw call hands over a reference that no InterfacePtr holds, so it has to be
            // released by hand or the net's interface would leak.
            net->_Release();
        }
    }
    EXPECT_TRUE(bridge) << "the joiner's bridge sub-net has no net";

    for (int32_t i = 0; i < manager->DM_InstanceCount(); ++i) {
        InterfacePtr<IInstance> instance = manager->DM_Instances(i);
        // The negations turn both pointers into booleans, so inequality means exactly one is set;
        // an instance with neither fails as well.
        EXPECT_NE(!instance->DM_Part(), !instance->DM_SheetSymbol())
            << "a part or a sheet symbol, never both";
        // The type of a placed sheet is its child's file name without the extension: Child.SchDoc
        // gives Child.
        if (instance->DM_Designator() == "S1") {
            EXPECT_EQ(instance->DM_InstanceType(), "Child");
        }
    }
}

TEST_F(SignalInterfaces, LinksAndBitsHandOutTheirNodes) {
    InterfacePtr<ISignalManager> manager = Document->DM_SignalManager();
    // The signal is looked up by name because its place in the list is not something the test
    // wants to depend on.
    TSignal* clock = nullptr;
    for (TSignal* signal : Model().Signals)
        if (signal->Name == "PortSignal_CLK") clock = signal;
    ASSERT_NE(clock, nullptr);
    InterfacePtr<ISignal> signal = ModelObjectInterface<ISignal>(clock);
    // The port's and the output's links to themselves, and the output's link onto the port.
    ASSERT_EQ(signal->DM_DriverBitCount(0), 3);
    // Counts the links seen over all three drivers. A driver without target links would skip the
    // inner loop and its checks, so the total is tested afterwards to show that they ran.
    int32_t linked = 0;
    for (int32_t i = 0; i < 3; ++i) {
        InterfacePtr<ISignalNode> driver = signal->DM_DriverBits(0, i);
        ASSERT_TRUE(driver) << "a driver entry is handed out as its driving node";
        EXPECT_TRUE(driver->DM_IsDriver());
        for (int32_t t = 0; t < driver->DM_TargetLinkCount(); ++t, ++linked) {
            InterfacePtr<ISignalLink> link = driver->DM_TargetLinks(t);
            ASSERT_TRUE(link) << "a node's target entry is the link";
            // The way from driver to link and back has to end at the same node. Identities are
            // compared because the two interface pointers may differ.
            EXPECT_EQ(IdentityOf(link->DM_DriverNode().Get()), IdentityOf(driver.Get()));
            InterfacePtr<ISignalNode> target = link->DM_TargetNode();
            // Fatal, since the next line asks for the link at index 0. A target must know its
            // driver links too, so the connection can be followed from both ends.
            ASSERT_GT(target->DM_DriverLinkCount(), 0);
            EXPECT_TRUE(target->DM_DriverLinks(0));
        }
    }
    EXPECT_GT(linked, 0);
    EXPECT_GT(signal->DM_TargetBitCount(0), 0);
    for (int32_t i = 0; i < signal->DM_TargetBitCount(0); ++i)
        EXPECT_TRUE(signal->DM_TargetBits(0, i));
    int32_t count = -1;
    // Valid bits run from 0 to the width less one, so for this signal bit 1 is the first that
    // fails.
    EXPECT_EQ(static_cast<uint32_t>(signal->Raw_DM_DriverBitCount(1, &count)), cSignalCallFailed)
        << "a one-bit signal has no bit 1";
    EXPECT_TRUE(signal->DM_PrimaryNode()) << "made for its driving port";
    EXPECT_EQ(signal->DM_PowerName(), QString());

    // The port as IEntityPort answers as the same ISignalNode.
    InterfacePtr<IEntityPort> port = manager->DM_EntityPorts(0);
    // The port is asked for its node interface at run time, and equal names and descriptions show
    // that both speak for one object.
    InterfacePtr<ISignalNode> asNode;
    ASSERT_TRUE(Supports(port, asNode));
    EXPECT_EQ(asNode->DM_GetName(), port->DM_GetName());
    EXPECT_EQ(asNode->DM_GetDescription(), port->DM_GetDescription());
    // Both ports on the sheet were placed as inputs, so this holds whichever of them is listed
    // first.
    EXPECT_EQ(asNode->DM_Direction(), eSignalInput);
}

// The signal objects answer IDMObject as objects of their kind and document that have no
// location, parameters, editor handles or compiler indexes; the descriptors are their own.
TEST_F(SignalInterfaces, SignalObjectsAnswerAsObjectsOfTheirKindWithoutPlace) {
    InterfacePtr<ISignalManager> manager = Document->DM_SignalManager();
    InterfacePtr<ISubNet> subNet = manager->DM_SubNets(0);
    // Sub-nets and nodes are taken at index 0 on both sides. The identity check in the loop
    // confirms that the interfaces keep the model's order.
    TSubNet* modelSubNet = Model().SubNets[0];
    TSignalNode* modelNode = modelSubNet->Nodes[0];
    TSignal* modelSignal = nullptr;
    for (TSignal* signal : Model().Signals)
        if (signal->Name == "PortSignal_CLK") modelSignal = signal;
    ASSERT_NE(modelSignal, nullptr);
    InterfacePtr<ISignalNode> node = subNet->DM_Nodes(0);
    InterfacePtr<ISignal> signal = ModelObjectInterface<ISignal>(modelSignal);
    // The node from DM_DriverBits is a temporary that goes at the end of this statement; the link
    // holds a reference of its own and stays usable.
    InterfacePtr<ISignalLink> link = signal->DM_DriverBits(0, 0)->DM_TargetLinks(0);
    ASSERT_TRUE(link);
    // The pointers are borrowed from the InterfacePtrs above, which have to outlive the table. The
    // link has no model object to compare with, so its Model is null and the checks that need one
    // are skipped. A node's kind is read from its ObjectId, because not all nodes are of one kind.
    struct TCase {
        IDMObject* Object;
        TAbstractObject* Model;
        int32_t Kind;
    };
    for (const TCase& c :
         {TCase{subNet.Get(), modelSubNet, eIdSubNet}, TCase{node.Get(), modelNode, modelNode->ObjectId},
          TCase{signal.Get(), modelSignal, eIdSignal}, TCase{link.Get(), nullptr, eIdSignalLink}}) {
        SCOPED_TRACE(c.Kind);
        if (c.Model) {
            EXPECT_EQ(IdentityOf(c.Object), c.Model->SerialId());
        }
        EXPECT_EQ(c.Object->DM_ObjectKindString(), GetObjectKindName(c.Kind));
        EXPECT_EQ(c.Object->DM_ImageIndex(), GetObjectKindImageIndex(c.Kind));
        if (c.Model) {
            EXPECT_EQ(c.Object->DM_LongDescriptorString(), c.Model->GetLongDescriptor());
            // The short descriptor is compared with the model's long one on purpose: for these
            // objects the two are the same text.
            EXPECT_EQ(c.Object->DM_ShortDescriptorString(), c.Model->GetLongDescriptor());
        }
        EXPECT_EQ(c.Object->DM_FullCrossProbeString(),
                  "ObjectKind=" + GetObjectKindName(c.Kind) + "|PrimaryId=");
        // -9999 is the answer for an object without a location, and callers must not take it for a
        // coordinate; the text form says Unknown.
        EXPECT_EQ(c.Object->DM_LocationX(), -9999);
        EXPECT_EQ(c.Object->DM_LocationY(), -9999);
        EXPECT_EQ(c.Object->DM_LocationString(), QStringLiteral("Unknown"));
        EXPECT_EQ(c.Object->DM_ParameterCount(), 0);
        // With a parameter count of 0 even index 0 is out of range, and it gives an empty pointer,
        // not an exception.
        EXPECT_FALSE(c.Object->DM_Parameters(0));
        EXPECT_EQ(c.Object->DM_NetIndex_SubNet(), -1);
        EXPECT_EQ(c.Object->DM_SheetIndex_Physical(), -1);
        EXPECT_EQ(c.Object->DM_PCBObjectHandle(), 0);
        EXPECT_EQ(c.Object->DM_SCHObjectHandle(), nullptr);
        EXPECT_FALSE(c.Object->DM_IsInferredObject());
        EXPECT_TRUE(c.Object->DM_ValidForNavigation());
        EXPECT_EQ(c.Object->DM_OwnerDocumentName(), Sheet.FileName());
        EXPECT_EQ(IdentityOf(c.Object->DM_OwnerDocument().Get()), Sheet.SerialId());
        EXPECT_FALSE(c.Object->DM_VHDLEntity());
    }
    EXPECT_EQ(signal->DM_LongDescriptorString(), QStringLiteral("PortSignal_CLK"));
    // Where a connective is asked for (a navigation), a stand-in answers as its object.
    TSignalObjectFace face(*modelNode);
    // The face is an object of its own on the stack, yet it reports the serial number and
    // descriptor of the node it was made from.
    EXPECT_EQ(IdentityOf(ModelObjectInterface<IDMObject>(&face).Get()), modelNode->SerialId());
    EXPECT_EQ(face.GetLongDescriptor(), modelNode->GetLongDescriptor());
    // A sub-net has no name to show, so its descriptor falls back to the name of its kind.
    EXPECT_EQ(modelSubNet->GetLongDescriptor(), GetObjectKindName(eIdSubNet));
    EXPECT_EQ(modelNode->GetOwnerDocumentFullPath(), Sheet.FullPath());
}

TEST_F(SignalInterfaces, ThePreviousBuildsInterfacesFailAfterTheNext) {
    InterfacePtr<ISignalManager> manager = Document->DM_SignalManager();
    InterfacePtr<ISignal> signal = manager->DM_Signals(0);
    InterfacePtr<ISubNet> subNet = manager->DM_SubNets(0);
    InterfacePtr<ISignalNode> node = subNet->DM_Nodes(0);
    // The rebuild replaces the signals, sub-nets and nodes. The three interfaces above are still
    // held and can be called, but what they stood for is gone, so they must fail and not read
    // freed objects.
    Sheet.BuildSignalModel();
    // Text set beforehand shows that the failing call empties its output as well as returning the
    // code.
    QString text = QStringLiteral("kept?");
    EXPECT_EQ(static_cast<uint32_t>(signal->Raw_DM_Prefix(&text)), cSignalCallFailed);
    EXPECT_TRUE(text.isEmpty());
    int32_t count = 0;
    EXPECT_EQ(static_cast<uint32_t>(subNet->Raw_DM_NodeCount(&count)), cSignalCallFailed);
    EXPECT_EQ(static_cast<uint32_t>(node->Raw_DM_GetName(&text)), cSignalCallFailed);
    // The manager was also taken before the rebuild, but it reads the document's current model, so
    // callers may keep it and ask it again for signals.
    EXPECT_GT(manager->DM_SignalCount(), 0) << "the manager itself lives on";
}

namespace {

// The netlist writer of the tests: one line per signal the interfaces show, with its
// declaration, nodes and driving bits.
void WriteSignalList(const InterfacePtr<IDocument>& Document, const QString& FileName, const char* Language) {
    // Works through interfaces alone, as a real netlist writer has to. The language goes on the
    // first line, so a test can tell from the file which of the two writers was called.
    InterfacePtr<ISignalManager> manager = Document->DM_SignalManager();
    QByteArray text = QByteArray(Language) + '\n';
    for (int32_t i = 0; i < manager->DM_SignalCount(); ++i) {
        InterfacePtr<ISignal> signal = manager->DM_Signals(i);
        text += signal->DM_Prefix().toUtf8() + ' ' + QByteArray::number(signal->DM_Width()) + ' ' +
                QByteArray::number(signal->DM_NamerCount()) + '\n';
    }
    // The writer returns nothing, so an exception is its only way to report a file that cannot be
    // opened or was written in part.
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("write");
}

// Used both to install the fake module and to remove it, so the two cannot drift apart.
QString PreferenceFolderModule() {
    return SpecialFolder_VarnoxSystem() + QStringLiteral("Pennant.so");
}

} // namespace

TEST_F(SignalInterfaces, TheHDLNetlistGoesToTheWriterThePreferenceChooses) {
    // The order of the stages matters. The built-in VHDL writer is tried before the test's writers
    // replace it, and the case without the HDL editor comes before its module is loaded, since the
    // process keeps the module from then on.
    const QString folder = testing_support::MakeTempDir(QStringLiteral("hdl"));
    ASSERT_TRUE(Sheet.WriteHDLNetlist(folder + QStringLiteral("/top.net")))
        << "the VHDL writer's own netlist";
    // The caller asks for top.net, but the file written is top.VHD: the extension follows the
    // language chosen.
    EXPECT_TRUE(testing_support::ReadFile(folder + QStringLiteral("/top.VHD")).contains("Entity Top Is"));

    SetVHDLNetlistWriter(
        [](const InterfacePtr<IDocument>& D, const QString& F) { WriteSignalList(D, F, "VHDL"); });
    SetVerilogNetlistWriter(
        [](const InterfacePtr<IDocument>& D, const QString& F) { WriteSignalList(D, F, "Verilog"); });
    // The writers are set for the whole process. The destructor takes them out again even when an
    // ASSERT ends the test early, so later tests do not write through these lambdas.
    struct TUninstall {
        ~TUninstall() {
            SetVHDLNetlistWriter({});
            SetVerilogNetlistWriter({});
        }
    } uninstall;

    // Without the HDL editor: VHDL.
    ASSERT_TRUE(Sheet.WriteHDLNetlist(folder + QStringLiteral("/top.net")));
    // The expected text is built from the model itself, with the node count where the writer used
    // DM_NamerCount. It matches only if the interfaces show the signals in the same order and with
    // the same figures.
    QByteArray expected = "VHDL\n";
    for (TSignal* signal : Model().Signals)
        expected += signal->Name.toUtf8() + ' ' + QByteArray::number(signal->GetWidth()) + ' ' +
                    QByteArray::number(qsizetype(signal->Nodes.size())) + '\n';
    EXPECT_EQ(testing_support::ReadFile(folder + QStringLiteral("/top.VHD")), expected);

    // With the HDL editor's preference.
    // The editor's module is looked for in the program's System folder; the copy goes once
    // it is loaded (the process keeps it).
    HMODULE pennant =
        testing_support::InstallAndLoadFakeModule(QStringLiteral("Pennant"), PreferenceFolderModule());
    // Declared before the load is checked, so the copy is removed even if loading failed. The
    // rmdir call succeeds only on an empty folder, so a System folder that holds anything else
    // stays.
    struct TRemoveCopy {
        ~TRemoveCopy() {
            QFile::remove(PreferenceFolderModule());
            QDir().rmdir(SpecialFolder_VarnoxSystem());
        }
    } removeCopy;
    ASSERT_TRUE(pennant) << LastModuleError().toStdString();
    // The export is found by name and comes without a type, so this cast has to match the
    // function's real signature; the compiler cannot check it.
    auto setPreference = reinterpret_cast<void (*)(const char*, const char*)>(
        GetProcAddress(pennant, "FakePennant_SetPreference"));
    ASSERT_TRUE(setPreference);
    // A null value takes the preference away again, whereas an empty string is a value of its own,
    // tried below. This guard needs the module's function, which works after the file is deleted
    // because the module stays loaded.
    struct TForget {
        void (*Set)(const char*, const char*);
        ~TForget() { Set("UseVHDLForCompilation", nullptr); }
    } forget{setPreference};
    // Of these values only false, in either case, selects Verilog; True and the empty string both
    // give VHDL, which is thus the default.
    for (auto [value, extension, language] :
         {std::tuple{"false", ".V", "Verilog"}, std::tuple{"FALSE", ".V", "Verilog"},
          std::tuple{"True", ".VHD", "VHDL"}, std::tuple{"", ".VHD", "VHDL"}}) {
        setPreference("UseVHDLForCompilation", value);
        // The value goes in front of the file name, so "false" writes falsetop.V and "True" writes
        // Truetop.VHD, and the rounds do not read one another's output.
        const QString name = folder + u'/' + QString::fromLatin1(value) + QStringLiteral("top.net");
        ASSERT_TRUE(Sheet.WriteHDLNetlist(name));
        const QString written = folder + u'/' + QString::fromLatin1(value) + QStringLiteral("top") +
                                QString::fromLatin1(extension);
        EXPECT_TRUE(testing_support::ReadFile(written).startsWith(QByteArray(language) + '\n'))
            << value << " gives " << extension;
    }
    // Checked after all the writes, so a run that left the model's reporting switched off would
    // show here.
    EXPECT_TRUE(Model().ReportViolations);
}
