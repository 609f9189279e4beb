// Portal XML beside libxml2 on the same text: a result of 10^5 contacts (about 50 MB; set
// RACKMERE_BENCH_CONTACTS for another count) parsed into the element tree and read into
// objects, and written back as text; libxml2's xmlReadMemory and xmlDocDumpFormatMemory on
// the same bytes. Each case reports its megabytes per second.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "rtl/controls/design/SystemXML.h"
#include "rtl/portal/PortalClasses.h"

namespace {

int ContactCount() {
    const int count = qEnvironmentVariableIntValue("RACKMERE_BENCH_CONTACTS");
    return count > 0 ? count : 100000;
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

void SetBytes(benchmark::State& State) {
    State.SetBytesProcessed(int64_t(State.iterations()) * Document().size());
    State.counters["MB"] = double(Document().size()) / 1e6;
}

void BM_PortalParseAndRead(benchmark::State& State) {
    const QByteArray& bytes = Document();
    for (auto _ : State) {
        TXMLStringSerializer input;
        input.SetBytes(bytes);
        TXMLElement root;
        root.ReadFrom(input);
        InterfacePtr<IPortalObject> result = CreatePortalObject(QStringLiteral("TResult_GetPRT_Contacts"));
        PortalObjectOf(result.Get())->ReadFrom(root);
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
