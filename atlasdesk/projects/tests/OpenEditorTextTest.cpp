// The open C document's text that the workspace module reads from the editor holding it:
// installed when the module starts, asked of the editor's text document.
#include <gtest/gtest.h>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/projects/ProjectCSources.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/TextDocumentInterfacesStubs.h"

using namespace atlasdesk;

namespace {

// A text editor's open document that records each read of its text.
class TRecordingTextDocument : public TInterfacedObject<IServerDocumentStub, ITextDocumentStub> {
public:
    explicit TRecordingTextDocument(QString AText)
        : Text(std::move(AText)) {}
    QString GetText() override {
        ++Reads;
        return Text;
    }
    QString Text;
    int Reads = 0;
};

// A client whose open documents are the recording editor's (with text) and a plain one.
class TTextEditorClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        if (Path == QLatin1String("/p/open.c")) return Editor.Get();
        if (Path == QLatin1String("/p/plain.c")) return Plain.Get();
        return nullptr;
    }
    InterfacePtr<TRecordingTextDocument> Editor{new TRecordingTextDocument(QStringLiteral("int unsaved;"))};
    InterfacePtr<IServerDocument> Plain{new TInterfacedObject<IServerDocumentStub>};
};

} // namespace

TEST(OpenDocumentText, TheModuleAsksTheOpenEditorForItsText) {
    const TOpenDocumentText before = SetOpenDocumentText(nullptr);
    {
        const InterfacePtr<IServerModule> module =
            TServerModule::Make<TAtlasdeskServerModule>(InterfacePtr<IClient>());
    }
    const TOpenDocumentText installed = SetOpenDocumentText(before);
    ASSERT_TRUE(installed) << "installed when the module starts";

    const InterfacePtr<TTextEditorClient> client(new TTextEditorClient);
    SetClient(client.Get());
    struct TCase {
        const char* Path;
        bool Given;
    };
    for (const TCase& c :
         {TCase{"/p/open.c", true}, TCase{"/p/plain.c", false}, TCase{"/p/closed.c", false}}) {
        QString text = QStringLiteral("left alone");
        EXPECT_EQ(installed(QString::fromLatin1(c.Path), text), c.Given) << c.Path;
        EXPECT_EQ(text, c.Given ? QStringLiteral("int unsaved;") : QStringLiteral("left alone")) << c.Path;
    }
    EXPECT_EQ(client->Editor->Reads, 1);
    SetClient(nullptr);
}
