// Portal XML: any bytes parse into a tree, or give one EPortalServiceError that names its line.
// A tree whose root names a registered portal class reads into a new object of that class, and
// what the object writes parses again.
#include "fuzz/FuzzSupport.h"
#include "rtl/controls/design/SystemXML.h"
#include "rtl/portal/PortalClasses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool registered = [] {
        RegisterXMLSerializerClasses();
        RegisterPortalClasses();
        return true;
    }();
    (void)registered;
    TXMLStringSerializer input;
    input.SetBytes(fuzz::Bytes(Data, Size));
    TXMLElement root;
    try {
        root.ReadFrom(input);
    } catch (const EPortalServiceError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("XML Parse error ( ")) &&
                    e.Message().contains(QStringLiteral(" ) in line : ")));
        return 0;
    }
    const TSerializableClass& cls = FindSerializableClass(root.Name(), TPortalSerializable::StaticClass());
    InterfacePtr<IPortalObject> object = NewPortalObjectOfClass(cls);
    TXMLElement out(root.Name());
    if (object) {
        PortalObjectOf(object.Get())->ReadFrom(root);
        PortalObjectOf(object.Get())->WriteTo(out);
    }
    // Whatever was read writes as text that reads back.
    const QString tree = XMLElementToText(root);
    const QString written = XMLElementToText(out);
    try {
        ParseXMLDocument(tree);
        ParseXMLDocument(written);
    } catch (const EPortalServiceError&) {
        fuzz::Check(false);
    }
    return 0;
}
