// The notification classes scripts make: each constructor gives its kind's interface, and a
// script's broadcast reaches the client's listeners with what the script put into it.
#include <gtest/gtest.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/BroadcastingClient.h"

using namespace script_bindings;

namespace notification_bindings_test {

// What a listener of the client heard, one line a notification, by the interfaces it asked.
class TListener : public TInterfacedObject<INotificationHandlerImpl> {
public:
    // Notes one line for a notification, chosen by the first interface in the chain that the
    // object answers. The order therefore matters for an object that answers several, and a new
    // kind has to stand before any more general one it also answers. An object that answers none
    // of them is noted as plain.
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        IInterface* n = platform_detail::AsIInterface(ANotification.Get());
        // The texts go into one arg call together, so a '%1' inside a file name is not taken for a
        // place to fill; separate calls would replace it.
        if (const auto d = QueryInterfacePtr<IDocumentNotification>(n))
            Heard << QStringLiteral("document %1 %2 %3 %4")
                         .arg(d->GetCode())
                         .arg(d->GetServerDocument() ? u"doc"_qs : u"nil"_qs, d->GetOldFileName(),
                              d->GetVcsRevisionString());
        else if (const auto v = QueryInterfacePtr<IVCSNotification>(n))
            Heard << QStringLiteral("vcs %1 %2 %3")
                         .arg(v->GetCode())
                         .arg(v->GetFileNames(), v->GetVcsRevisionString());
        else if (const auto s = QueryInterfacePtr<ISoftDesignNotification>(n))
            Heard << QStringLiteral("soft %1 %2 %3")
                         .arg(s->GetCode())
                         .arg(s->GetBoardUniqueIds(0), s->GetFirmwareVersions(0));
        else if (const auto m = QueryInterfacePtr<IModuleNotification>(n))
            Heard << QStringLiteral("module %1 %2").arg(m->GetCode()).arg(m->GetModuleName());
        else if (const auto f = QueryInterfacePtr<IFastCrossSelectNotification>(n))
            Heard << QStringLiteral("cross %1 %2 %3")
                         .arg(f->GetCode())
                         .arg(f->GetState_SourceKind(), f->GetState_ObjectDesignator());
        else if (const auto r = QueryInterfacePtr<IDocumentRequest>(n)) {
            // The result is noted before it is changed, so the line holds the 5 the script passed
            // to Create and not the 99 set next.
            Heard << QStringLiteral("request %1 %2").arg(r->GetCode()).arg(r->GetRequestResult());
            // The script reads this value from its own variable after the broadcast, which shows
            // that the listener was given the script's object itself and had finished before the
            // broadcast returned.
            r->SetRequestResult(99);
        } else if (const auto p = QueryInterfacePtr<IVarnoxPortalNotification>(n))
            Heard << QStringLiteral("portal %1 %2").arg(p->GetCode()).arg(p->GetApplicationName());
        else if (const auto w = QueryInterfacePtr<IViewNotification>(n))
            Heard << QStringLiteral("view %1").arg(w->GetCode());
        else if (const auto y = QueryInterfacePtr<ISystemNotification>(n))
            Heard << QStringLiteral("system %1").arg(y->GetCode());
        else
            Heard << QStringLiteral("plain");
    }
    // Keeps the lines in the order of arrival, which the case compares as a whole list.
    QStringList Heard;
};

// Sends notifications made by the script's constructors through a client to one listener, then
// compares two results: what the script wrote, and what the listener noted. The handler and the
// client must be in place before the script runs, because its broadcasts go out during the run.
TEST(NotificationBindings, ScriptsBroadcastEveryKindAndTheListenerHearsWhatTheyPutIn) {
    RegisterScriptBindings();
    InterfacePtr<testing_support::TBroadcastingClient> client(new testing_support::TBroadcastingClient);
    InterfacePtr<TListener> listener(new TListener);
    client->RegisterNotificationHandler(InterfacePtr<INotificationHandler>(listener.Get()));
    // The script's Client is the one set here.
    SetClient(client.Get());
    const TScriptRun run = RunScript(uR"(
var N;
begin
  Client.BroadcastNotification(TDocumentNotification.Create(1, nil));
  Client.BroadcastNotification(TDocumentNotification.CreateForRename(2, nil, 'old.txt'));
  Client.BroadcastNotification(TDocumentNotification.CreateForVCSStatusChange(3, nil, 'r42'));
  Client.BroadcastNotification(TVCSNotification.Create(4, 'a.pas'));
  Client.BroadcastNotification(TVCSNotification.CreateForStatusChanged(5, 'b.pas', 'r7'));
  N := TSoftDesignNotification.Create(6);
  N.AddBoardUniqueId('BOARD-1');
  N.AddFirmwareVersion('1.2');
  Write(N.GetBoardUniqueIdCount, N.GetCode, ' ');
  Client.BroadcastNotification(N);
  Client.BroadcastNotification(TModuleNotification.Create('Quillrun', 7));
  Client.BroadcastNotification(TFastCrossSelectNotification.CreateBatch(8, 'SCH'));
  Client.BroadcastNotification(TFastCrossSelectNotification.Create(9, 'Part', 'R1', 'PCB', True, '',
    eLibIdentifierKind_Any, '', ''));
  N := TDocumentRequest.Create(10, 5, nil);
  Client.BroadcastNotification(N);
  Write(N.GetRequestResult);
  Client.BroadcastNotification(TVarnoxPortalNotification.Create(11, 'Rackmere'));
  Client.BroadcastNotification(TViewNotification.Create(12));
  Client.BroadcastNotification(TSystemNotification.Create(13));
  Client.BroadcastNotification(TNotificationWithCode.Create(14));
  Write(' ', TMessagesNotification.Create(15).GetCode, TDocumentFormNotification.Create(16).GetCode);
end.)"_qs);
    // The client and the listener belong to this case, so they are detached before the checks and
    // later scripts do not broadcast to them.
    SetClient(nullptr);
    client->UnregisterNotificationHandler(InterfacePtr<INotificationHandler>(listener.Get()));
    EXPECT_EQ(run.Error, QString());
    // The pieces are written without separators: one board id and code 6 give "16", the request's
    // changed result gives "99", and the codes 15 and 16 of the last two notifications give
    // "1516".
    EXPECT_EQ(run.Output, u"16 99 1516"_qs);
    // Fourteen broadcasts make fourteen lines; codes 15 and 16 are missing because those two were
    // created but not sent. A text the constructor was not given stays empty, so "document 1 nil"
    // ends in two blanks, and the batch form of the cross select has a source kind but no
    // designator. TNotificationWithCode answers none of the listener's interfaces and is heard as
    // plain.
    EXPECT_EQ(
        listener->Heard,
        QStringList({u"document 1 nil  "_qs, u"document 2 nil old.txt "_qs, u"document 3 nil  r42"_qs,
                     u"vcs 4 a.pas "_qs, u"vcs 5 b.pas r7"_qs, u"soft 6 BOARD-1 1.2"_qs,
                     u"module 7 Quillrun"_qs, u"cross 8 SCH "_qs, u"cross 9 PCB R1"_qs, u"request 10 5"_qs,
                     u"portal 11 Rackmere"_qs, u"view 12"_qs, u"system 13"_qs, u"plain"_qs}));
    // A document notification's data are its properties too.
    const TScriptRun read = RunScript(uR"(var N; begin
  N := TDocumentNotification.CreateForRename(21, nil, 'was.pas');
  Write(N.Code, ' ', N.OldFileName, ' ', N.ServerDocument = nil, ' [', N.VcsRevisionString, ']');
end.)"_qs);
    EXPECT_EQ(read.Error, QString());
    // The brackets make the empty revision visible: CreateForRename takes an old file name but no
    // revision.
    EXPECT_EQ(read.Output, u"21 was.pas True []"_qs);
    // A value that is not a document is refused before a notification is made.
    EXPECT_EQ(
        binding_test_support::ErrorMessage(RunScript(u"begin TDocumentNotification.Create(1, 5); end."_qs)),
        u"Interface not supported"_qs);
}

} // namespace notification_bindings_test
