/*
 * Keeps the message list, oldest first, and announces its changes to the client's listeners. Both
 * public ways of adding fill a set of values and end in Add, which appends, overwrites the newest
 * message or drops an earlier one of the same class. Numbers come from a counter that rises with
 * each new item and returns to zero only in ClearMessages, so a number is not a position.
 * Notifications pass through Notify, which is silent while an update block is open; the outermost
 * EndUpdate then sends one full update.
 */
#include "atlasdesk/messages/MessagesManager.h"

#include <algorithm>

#include "platform/Exception.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

// Folds only A to Z, by adding 32 ('A' is 65, 'a' is 97), so the answer does not depend on the
// locale. Accented letters that differ in case stay different.
bool SameAsciiText(const QString& A, const QString& B) {
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode(), b = B[i].unicode();
        if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
        if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
        if (a != b) return false;
    }
    return true;
}

namespace {

// A number gives that number, an empty value 0; anything else, and no value at all, -1.
int32_t ImageIndexValue(bool Present, const QString& Value) {
    if (!Present) return -1;
    if (Value.trimmed().isEmpty()) return 0;
    bool ok = false;
    const int32_t number = Value.trimmed().toInt(&ok);
    return ok ? number : -1;
}

// Takes either separator, as one path may mix them: "C:\lib/a.vhd" gives "a.vhd". A path with
// neither comes back whole, and one that ends in a separator gives an empty name.
QString FileNamePart(const QString& Path) {
    const qsizetype at = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    return at < 0 ? Path : Path.mid(at + 1);
}

} // namespace

// The item's number is put back after the copy, since the values built for an add carry 0 there
// and would wipe it.
void TMessageItem::Write(const TValues& Values) {
    const int32_t index = FValues.MsgIndex;
    FValues = Values;
    FValues.MsgIndex = index;
}

void TMessagesManager::AddMessage(const QString& MessageClass, const QString& MessageText,
                                  const QString& MessageSource, const QString& MessageDocument,
                                  const QString& MessageCallBackProcess,
                                  const QString& MessageCallBackParameters, int32_t ImageIndex,
                                  bool ReplaceLastMessageIfSameClass) {
    TMessageItem::TValues values;
    values.MsgClass = MessageClass;
    values.Text = MessageText;
    values.Source = MessageSource;
    values.Document = MessageDocument;
    values.CallBackProcess = MessageCallBackProcess;
    values.CallBackParameters = MessageCallBackParameters;
    values.ImageIndex = ImageIndex;
    Add(std::move(values), ReplaceLastMessageIfSameClass ? eAddMode_ReplaceLast : eAddMode_Append);
}

void TMessagesManager::AddMessageParametric(char* MessageParams, char* MessageCallBackParameters) {
    TParameterList parameters;
    parameters.SetState_FromString(QString::fromUtf8(MessageParams ? MessageParams : ""));
    TMessageItem::TValues values;
    const auto read = [&](const char* Name, QString& Value) {
        parameters.GetState_ParameterAsString(QString::fromLatin1(Name), Value);
    };
    read("Class", values.MsgClass);
    read("Text", values.Text);
    read("Source", values.Source);
    read("Document", values.Document);
    read("CallBackProcess", values.CallBackProcess);
    read("CallBackProcess2", values.CallBackProcess2);
    read("UserId", values.UserId);
    read("HelpFileName", values.HelpFileName);
    read("HelpTopic", values.HelpFileID);
    QString image;
    const bool hasImage = parameters.GetState_ParameterAsString(QStringLiteral("ImageIndex"), image);
    values.ImageIndex = ImageIndexValue(hasImage, image);
    const auto isTrue = [&](const char* Name) {
        QString value;
        return parameters.GetState_ParameterAsString(QString::fromLatin1(Name), value) &&
               SameAsciiText(value, QStringLiteral("True"));
    };
    TMessageAddMode mode = eAddMode_Append;
    if (isTrue(cMsgOption_ReplaceLastMsgIfSameClass)) mode = eAddMode_ReplaceLast;
    // Read after the other, so it wins when both are set.
    if (isTrue(cMsgOption_ReplaceLastMsgOfSameClass)) mode = eAddMode_ReplaceLastOfClass;
    // The call-back parameters come apart from the parameter string, and both call-backs get the
    // same ones.
    values.CallBackParameters = values.CallBackParameters2 =
        QString::fromUtf8(MessageCallBackParameters ? MessageCallBackParameters : "");
    Add(std::move(values), mode);
}

void TMessagesManager::Add(TMessageItem::TValues Values, TMessageAddMode Mode) {
    InterfacePtr<TMessageItem> item;
    int32_t code = cMessagesAdd;
    if (Mode == eAddMode_ReplaceLast && !FMessages.empty() &&
        SameAsciiText(FMessages.back()->GetMsgClass(), Values.MsgClass)) {
        // The item itself is reused, so it keeps its place and number, and whoever holds a pointer
        // to it sees the new values.
        item = FMessages.back();
        code = cMessagesReplaceLast;
    } else if (Mode == eAddMode_ReplaceLastOfClass && !FMessages.empty()) {
        for (auto it = FMessages.rbegin(); it != FMessages.rend(); ++it)
            if (SameAsciiText((*it)->GetMsgClass(), Values.MsgClass)) {
                // A reverse iterator's base lies one past its element, so the base of the next one
                // is the element itself. With classes A, B, A, an incoming A drops the third
                // message and is then appended under a new number.
                FMessages.erase(std::next(it).base());
                break;
            }
        code = cMessagesReplaceLastOfSameClass;
    }
    if (!item) {
        item = InterfacePtr<TMessageItem>(new TMessageItem);
        FMessages.push_back(item);
        item->SetMsgIndex(++FMessageCounter);
    }
    // Stamped here for replaced messages too, so a time given by the caller does not survive.
    Values.MsgDateTime = TDateTime::Now();
    item->Write(Values);
    // Comes last, so that a listener reading the list finds the item in place and filled.
    Notify(code);
}

void TMessagesManager::ClearMessages() {
    FMessages.clear();
    FMessageCounter = 0;
    Notify(cMessagesClearAll);
}

void TMessagesManager::ClearMessagesOfClass(const QString& AMsgClass) {
    std::erase_if(FMessages, [&](const InterfacePtr<TMessageItem>& Item) {
        return SameAsciiText(Item->GetMsgClass(), AMsgClass);
    });
    Notify(cMessagesFullUpdate);
}

void TMessagesManager::ClearMessagesForDocument(const QString& DocumentPath) {
    const QString name = FileNamePart(DocumentPath);
    std::erase_if(FMessages, [&](const InterfacePtr<TMessageItem>& Item) {
        return SameAsciiText(Item->GetDocument(), name);
    });
    Notify(cMessagesFullUpdate);
}

// AIndex is the message's number, not its position. The search runs from the newest and removes
// one item at most.
void TMessagesManager::ClearMessageByIndex(int32_t AIndex) {
    for (auto it = FMessages.rbegin(); it != FMessages.rend(); ++it)
        if ((*it)->GetMsgIndex() == AIndex) {
            FMessages.erase(std::next(it).base());
            break;
        }
    Notify(cMessagesFullUpdate);
}

void TMessagesManager::EndUpdate() {
    // With nested blocks only the last EndUpdate brings the depth to 0 and announces; inner ones
    // just count down.
    if (--FUpdateDepth == 0) Notify(cMessagesFullUpdate);
}

// Index is a position from 0, unlike the number ClearMessageByIndex takes.
InterfacePtr<IMessageItem> TMessagesManager::Messages(int32_t Index) {
    if (Index < 0 || Index >= MessagesCount())
        throw Exception(QStringLiteral("Message position %1 is outside the list of %2 messages")
                            .arg(Index)
                            .arg(MessagesCount()));
    return InterfacePtr<IMessageItem>(FMessages[size_t(Index)]);
}

void TMessagesManager::Notify(int32_t Code) {
    if (FUpdateDepth != 0) return;
    // Without a client the list still changes, and nobody is told.
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(
            static_cast<IMessagesNotification*>(new TMessagesNotification(Code))));
}

} // namespace atlasdesk
