// Portal XML beside libxml2 on the same text: a result of 10^5 contacts (about 50 MB; set
// RACKMERE_BENCH_CONTACTS for another count) parsed into the element tree and read into
// objects, and written back as text; libxml2's xmlReadMemory and xmlDocDumpFormatMemory on
// the same bytes. Each case reports its megabytes per second. The bundles (the video
// training's and the parts library's class information, the parts library's deletion bundle),
// each of 10^4 records over all its lists (RACKMERE_BENCH_BUNDLE_RECORDS), are read and written
// the same way; every portal case also reports its records per second, to set beside the
// contacts' rate.
#include <benchmark/benchmark.h>

#include <map>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "rtl/controls/design/SystemXML.h"
#include "rtl/portal/PortalClasses.h"

namespace {

int CountFromEnvironment(const char* Name, int Default) {
    const int count = qEnvironmentVariableIntValue(Name);
    return count > 0 ? count : Default;
}

int ContactCount() {
    return CountFromEnvironment("RACKMERE_BENCH_CONTACTS", 100000);
}

InterfacePtr<IPortalObject> MakeResult() {
    InterfacePtr<IPortalObject> result = CreatePortalObject(QStringLiteral("TResult_GetPRT_Contacts"));
    const TPortalClassInfo* contactClass = FindPortalClass(QStringLiteral("TPRT_Contact"));
    const TPortalClassInfo* resultClass = FindPortalClass(QStringLiteral("TResult_GetPRT_Contacts"));
    const TPortalFieldInfo* records = nullptr;
    for (const TPortalFieldInfo& f : resultClass->Fields)
        if (f.Add) records = &f;
    for (int i = 0; i < ContactCount(); ++i) {
        InterfacePtr<IPortalObject> contact = CreatePortalObject(QStringLiteral("TPRT_Contact"));
        // About 500 bytes a contact: a few of its texts, some flags and its dates; the rest absent.
        int texts = 0;
        for (const TPortalFieldInfo& f : contactClass->Fields) {
            if (!f.Set) continue;
            if (f.Kind == pfkText)
                f.Set(contact.Get(), texts++ % 4 == 0
                                         ? QStringLiteral("%1 %2 & co").arg(QLatin1String(f.Element)).arg(i)
                                         : NilMarker());
            else if (f.Kind == pfkBoolean)
                f.Set(contact.Get(),
                      QVariant::fromValue<uint8_t>(texts % 2 ? uint8_t(i % 2) : cPortalAbsentBoolean));
            else if (f.Kind == pfkDateTime)
                f.Set(contact.Get(), 39585.5 + i % 1000);
        }
        records->Add(result.Get(), InterfacePtr<IInterface>(contact));
    }
    return result;
}

QString WriteResult(IPortalObject* Result) {
    TXMLElement root(QStringLiteral("Result_GetPRT_Contacts"));
    PortalObjectOf(Result)->WriteTo(root);
    return XMLElementToText(root);
}

const QByteArray& Document() {
    static const QByteArray document = [] {
        RegisterPortalClasses();
        return WriteResult(MakeResult().Get()).toUtf8();
    }();
    return document;
}

// Parses the text into the element tree and reads a new result of the class from it.
InterfacePtr<IPortalObject> ReadResult(const QByteArray& Bytes, const QString& ClassName) {
    TXMLStringSerializer input;
    input.SetBytes(Bytes);
    TXMLElement root;
    root.ReadFrom(input);
    InterfacePtr<IPortalObject> result = CreatePortalObject(ClassName);
    PortalObjectOf(result.Get())->ReadFrom(root);
    return result;
}

void SetCounts(benchmark::State& State, const QByteArray& Text, int Records) {
    State.SetBytesProcessed(int64_t(State.iterations()) * Text.size());
    State.SetItemsProcessed(int64_t(State.iterations()) * Records);
    State.counters["MB"] = double(Text.size()) / 1e6;
}

void SetBytes(benchmark::State& State) {
    SetCounts(State, Document(), ContactCount());
}

int ClassInfoRecordCount() {
    return CountFromEnvironment("RACKMERE_BENCH_BUNDLE_RECORDS", 10000);
}

// A bundle's lists: its own, or those of the results it nests (one each).
std::vector<std::pair<const TPortalFieldInfo*, InterfacePtr<IPortalObject>>>
BundleLists(const InterfacePtr<IPortalObject>& Bundle) {
    std::vector<std::pair<const TPortalFieldInfo*, InterfacePtr<IPortalObject>>> lists;
    for (const TPortalFieldInfo& f : FindPortalClass(Bundle->GetClassName())->Fields) {
        if (f.Add) lists.emplace_back(&f, Bundle);
        if (!f.Nested) continue;
        const InterfacePtr<IPortalObject> nested = f.Nested(Bundle.Get());
        for (const TPortalFieldInfo& n : FindPortalClass(nested->GetClassName())->Fields)
            if (n.Add) lists.emplace_back(&n, nested);
    }
    return lists;
}

// The records spread evenly over the bundle's lists, each with its texts, numbers and dates set.
InterfacePtr<IPortalObject> MakeBundle(const QString& ClassName) {
    InterfacePtr<IPortalObject> bundle = CreatePortalObject(ClassName);
    const auto lists = BundleLists(bundle);
    for (int i = 0; i < ClassInfoRecordCount(); ++i) {
        const auto& [list, owner] = lists[size_t(i) % lists.size()];
        const QString itemClass = QString::fromLatin1(list->ItemClass);
        InterfacePtr<IPortalObject> record = CreatePortalObject(itemClass);
        for (const TPortalFieldInfo& f : FindPortalClass(itemClass)->Fields) {
            if (f.Kind == pfkText)
                f.Set(record.Get(), QStringLiteral("%1 %2").arg(QLatin1String(f.Element)).arg(i));
            else if (f.Kind == pfkInteger)
                f.Set(record.Get(), int32_t(i));
            else if (f.Kind == pfkDouble)
                f.Set(record.Get(), i * 0.5);
            else if (f.Kind == pfkDateTime)
                f.Set(record.Get(), 39585.5 + i % 1000);
        }
        list->Add(owner.Get(), InterfacePtr<IInterface>(record));
    }
    return bundle;
}

// The bundles measured, by class: the video training's class information, the parts library's,
// and the parts library's deletion bundle (one GUID a record).
const QByteArray& BundleDocument(const QString& ClassName) {
    static std::map<QString, QByteArray> documents;
    auto found = documents.find(ClassName);
    if (found == documents.end()) {
        RegisterPortalClasses();
        TXMLElement root(QStringLiteral("Bundle"));
        PortalObjectOf(MakeBundle(ClassName).Get())->WriteTo(root);
        found = documents.emplace(ClassName, XMLElementToText(root).toUtf8()).first;
    }
    return found->second;
}

QString BundleClass(const benchmark::State& State) {
    static const QString classes[] = {QStringLiteral("TDLS_ClassInfo"), QStringLiteral("TULB_ClassInfo"),
                                      QStringLiteral("TResult_ZUD_DeleteRecords")};
    return classes[State.range(0)];
}

void BM_BundleParseAndRead(benchmark::State& State) {
    const QString cls = BundleClass(State);
    const QByteArray& bytes = BundleDocument(cls);
    for (auto _ : State) {
        InterfacePtr<IPortalObject> result = ReadResult(bytes, cls);
        benchmark::DoNotOptimize(result.Get());
    }
    SetCounts(State, bytes, ClassInfoRecordCount());
    State.SetLabel(cls.toStdString());
}
BENCHMARK(BM_BundleParseAndRead)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BundleWrite(benchmark::State& State) {
    const QString cls = BundleClass(State);
    InterfacePtr<IPortalObject> result = ReadResult(BundleDocument(cls), cls);
    for (auto _ : State) {
        TXMLElement root(QStringLiteral("Bundle"));
        PortalObjectOf(result.Get())->WriteTo(root);
        const QByteArray text = XMLElementToText(root).toUtf8();
        benchmark::DoNotOptimize(text.data());
    }
    SetCounts(State, BundleDocument(cls), ClassInfoRecordCount());
    State.SetLabel(cls.toStdString());
}
BENCHMARK(BM_BundleWrite)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PortalParseAndRead(benchmark::State& State) {
    const QByteArray& bytes = Document();
    for (auto _ : State) {
        InterfacePtr<IPortalObject> result = ReadResult(bytes, QStringLiteral("TResult_GetPRT_Contacts"));
        benchmark::DoNotOptimize(result.Get());
    }
    SetBytes(State);
}
BENCHMARK(BM_PortalParseAndRead)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PortalWrite(benchmark::State& State) {
    TXMLStringSerializer input;
    input.SetBytes(Document());
    TXMLElement root;
    root.ReadFrom(input);
    InterfacePtr<IPortalObject> result = CreatePortalObject(QStringLiteral("TResult_GetPRT_Contacts"));
    PortalObjectOf(result.Get())->ReadFrom(root);
    for (auto _ : State) {
        const QByteArray text = WriteResult(result.Get()).toUtf8();
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(State);
}
BENCHMARK(BM_PortalWrite)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Libxml2Read(benchmark::State& State) {
    const QByteArray& bytes = Document();
    for (auto _ : State) {
        xmlDocPtr doc =
            xmlReadMemory(bytes.constData(), int(bytes.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    SetBytes(State);
}
BENCHMARK(BM_Libxml2Read)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Libxml2Dump(benchmark::State& State) {
    const QByteArray& bytes = Document();
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
    for (auto _ : State) {
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpFormatMemory(doc, &text, &size, 1);
        benchmark::DoNotOptimize(text);
        xmlFree(text);
    }
    xmlFreeDoc(doc);
    SetBytes(State);
}
BENCHMARK(BM_Libxml2Dump)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
