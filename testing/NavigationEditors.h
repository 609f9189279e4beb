// Editors for navigation tests: server documents of the "SCH", "PCB" and other editor
// modules that highlight (IHighlightedDocument) and show physical views (channel instances
// by name), each writing every call it gets, in order, into one log shared by the test:
// "<file name> <call> <argument>". With RecognisesNothing a document takes every object
// handed to it and counts none.
//
// TNavigationClient is the model tests' editor client with such documents: it opens them
// by kind, shows them (with the focus, which makes the document's view the current one, or
// without) and logs "open", "show" and "show-nofocus" lines into the same log.
#pragma once

#include <QStringList>

#include "rtl/idl/AtlasdeskDocumentInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace navigation_testing {

inline const char* const cHighlightMethodNames[] = {"Filter", "Zoom",    "Select",    "Graph",
                                                    "Dim",    "Thicken", "ZoomCursor"};

// An object as the log names it: its short descriptor, "nil" for none.
inline QString LogName(const InterfacePtr<IDMObject>& Object) {
    return Object ? Object->DM_ShortDescriptorString() : QStringLiteral("nil");
}

class TNavigationEditor;

// The one view of an editor document, as the client's current view hands it out.
class TNavigationEditorView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    explicit TNavigationEditorView(IServerDocument* AOwner)
        : FOwner(AOwner) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FOwner; }

private:
    IServerDocument* FOwner; // the document owns its view
};

class TNavigationEditor : public TInterfacedExtends<fake_editors::TFakeServerDocument,
                                                    IHighlightedDocumentStub, IPhysicalInstanceEditorStub> {
public:
    TNavigationEditor(QStringList& ALog, const QString& APath, const QString& AKind)
        : TInterfacedExtends(APath, AKind)
        , FLog(ALog) {}

    // What an editor of either interface answers of its document.
    QString GetFileName() override { return Path; }
    QString GetKind() override { return Kind; }
    LongBool GetIsShown() override { return Shown ? -1 : 0; }
    void SetIsShown(LongBool Value) override { Shown = Value != 0; }
    InterfacePtr<IServerModule> GetServerModule() override {
        return OwnerModule ? InterfacePtr<IServerModule>(OwnerModule) : Module;
    }
    LongBool DoFileLoad() override { return -1; }
    LongBool GetModified() override { return 0; }
    int32_t GetCount() override { return 1; }
    InterfacePtr<IServerDocumentView> GetView(int32_t) override { return View(); }
    bool OwnsFile() override { return false; }
    InterfacePtr<IServerDocumentView> View() {
        if (!FView)
            FView = InterfacePtr<IServerDocumentView>(
                new TNavigationEditorView(static_cast<fake_editors::TFakeServerDocument*>(this)));
        return FView;
    }

    void HL_Begin() override {
        Objects = 0;
        Log(QStringLiteral("HL_Begin"));
    }
    void HL_End() override { Log(QStringLiteral("HL_End")); }
    void HL_HighlightMethod_Add(THighlightMethod Method) override {
        Log(QStringLiteral("HL_HighlightMethod_Add ") + cHighlightMethodNames[Method]);
    }
    void HL_HighlightMethod_Remove(THighlightMethod Method) override {
        Log(QStringLiteral("HL_HighlightMethod_Remove ") + cHighlightMethodNames[Method]);
    }
    void HL_Register_DMObject(const InterfacePtr<IDMObject>& Object) override {
        Register("DMObject", Object);
    }
    void HL_Register_NetItem(const InterfacePtr<INetItem>& Object) override { Register("NetItem", Object); }
    void HL_Register_Net(const InterfacePtr<INet>& Object) override { Register("Net", Object); }
    void HL_Register_Bus(const InterfacePtr<IBus>& Object) override { Register("Bus", Object); }
    void HL_Register_Part(const InterfacePtr<IPart>& Object) override { Register("Part", Object); }
    void HL_Register_Component(const InterfacePtr<IComponent>& Object) override {
        Register("Component", Object);
    }
    void HL_Register_VHDLEntity(const InterfacePtr<IVHDLEntity>& Object) override {
        Register("VHDLEntity", Object);
    }
    void HL_Register_Area(const TRect& Area) override {
        Log(QStringLiteral("HL_Register_Area %1 %2 %3 %4")
                .arg(Area.Left)
                .arg(Area.Top)
                .arg(Area.Right)
                .arg(Area.Bottom));
    }
    int32_t HL_ObjectCount() override { return Objects; }
    void HL_SetHighlightedNet(const InterfacePtr<INet>& Net) override {
        HighlightedNet = Net;
        Log(QStringLiteral("HL_SetHighlightedNet ") + LogName(Net));
    }
    InterfacePtr<INet> HL_GetHighlightedNet() override { return HighlightedNet; }

    // The channel instances it can show, and the one it shows (empty: the logical sheet).
    void RefreshPhysicalViews() override { Log(QStringLiteral("RefreshPhysicalViews")); }
    int32_t GetPhysicalViewCount() override { return int32_t(Views.size()); }
    QString GetPhysicalViewName(int32_t Index) override { return Views.at(Index); }
    void SelectPhysicalView(char* RoomName) override {
        ShownView = QString::fromUtf8(RoomName);
        Log(QStringLiteral("SelectPhysicalView ") + ShownView);
    }
    QString GetCurrentPhysicalViewName() override { return ShownView; }

    // The module that made the document, which outlives it; nil for a document a test made.
    IServerModule* OwnerModule = nullptr;
    bool RecognisesNothing = false;
    int32_t Objects = 0;
    InterfacePtr<INet> HighlightedNet;
    QStringList Views;
    QString ShownView;

private:
    void Log(const QString& Line) { FLog << Path.section(u'/', -1) + u' ' + Line; }
    void Register(const char* What, const InterfacePtr<IDMObject>& Object) {
        if (!RecognisesNothing) ++Objects;
        Log(QStringLiteral("HL_Register_") + QLatin1String(What) + u' ' + LogName(Object));
    }
    QStringList& FLog;
    InterfacePtr<IServerDocumentView> FView;
};

class TNavigationClient : public fake_editors::TFakeEditorClient {
public:
    explicit TNavigationClient(QStringList& ALog)
        : FLog(ALog) {
        DocumentKinds = {{"SCHDOC", "SCH"},
                         {"PCBDOC", "PCB"},
                         {"HARNESS", "HARNESS"},
                         {"ANNOTATION", "Annotation"},
                         {"PRJPCB", "PCBPROJECT"}};
    }
    // An editor of the document, open and not shown; its kind from the path unless given.
    TNavigationEditor& Open(const QString& Path, const QString& Kind = QString()) {
        auto editor = InterfacePtr<TNavigationEditor>(
            new TNavigationEditor(FLog, Path, Kind.isEmpty() ? GetDocumentKindFromDocumentPath(Path) : Kind));
        Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(editor.Get()));
        return *editor;
    }
    TNavigationEditor* Editor(const QString& Path) {
        InterfacePtr<IServerDocument> document = GetDocumentByPath(Path);
        return document ? static_cast<TNavigationEditor*>(
                              static_cast<fake_editors::TFakeServerDocument*>(document.Get()))
                        : nullptr;
    }
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& AFileName) override {
        FLog << QStringLiteral("open ") + AFileName.section(u'/', -1);
        return InterfacePtr<IServerDocument>(
            static_cast<fake_editors::TFakeServerDocument*>(&Open(AFileName, AKind)));
    }
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        FLog << QStringLiteral("show ") + ADocument->GetFileName().section(u'/', -1);
        ADocument->SetIsShown(-1);
        if (TNavigationEditor* editor = Editor(ADocument->GetFileName())) Current = editor->View();
    }
    void ShowDocumentDontFocus(const InterfacePtr<IServerDocument>& ADocument) override {
        FLog << QStringLiteral("show-nofocus ") + ADocument->GetFileName().section(u'/', -1);
        ADocument->SetIsShown(-1);
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return Current; }
    // The editor whose view is current: the user's editor.
    void SetCurrent(TNavigationEditor* Editor) { Current = Editor ? Editor->View() : nullptr; }
    InterfacePtr<IServerDocumentView> Current;

private:
    QStringList& FLog;
};

} // namespace navigation_testing

// In the host's tests (where the host's client is seen), the "SCH", "PCB" or any other
// in-process module of hosttest::TRecordingModule whose documents are these editors,
// logging into the test's events.
#if __has_include("rackmere/client/CommandLineClient.h")
#include "testing/HostTestSupport.h"

namespace navigation_testing {

class TNavigationEditorModule : public hosttest::TRecordingModule {
public:
    TNavigationEditorModule(const InterfacePtr<IClient>& AClient, const QString& AName,
                            hosttest::TEvents& AEvents)
        : TRecordingModule(AClient, AName, AEvents)
        , FEvents(AEvents) {}
    // The editor of the path among the module's documents; nil when none.
    TNavigationEditor* Editor(const QString& Path) {
        for (int32_t i = 0; i < GetDocumentCount(); ++i) {
            const InterfacePtr<IServerDocument> document = GetDocuments(i);
            if (document && document->GetFileName().compare(Path, Qt::CaseInsensitive) == 0)
                return static_cast<TNavigationEditor*>(
                    static_cast<fake_editors::TFakeServerDocument*>(document.Get()));
        }
        return nullptr;
    }

protected:
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override {
        auto* editor = new TNavigationEditor(FEvents.Lines, FileName, Kind);
        editor->OwnerModule = static_cast<IServerModuleImpl*>(this);
        return InterfacePtr<IServerDocument>(static_cast<fake_editors::TFakeServerDocument*>(editor));
    }

private:
    hosttest::TEvents& FEvents;
};

} // namespace navigation_testing
#endif
