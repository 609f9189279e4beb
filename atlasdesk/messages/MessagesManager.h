// The workspace's one list of messages. Compilers, searches, checkers and scripts of every
// module add to it through IMessagesManager; each change is announced to the client's
// listeners with a messages notification, which is all the Messages panel follows.
#pragma once

#include <vector>

#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

// Codes of the messages notification.
enum TMessagesNotificationCode : int32_t {
    cMessagesAdd = 0,
    cMessagesReplaceLast = 1,
    cMessagesFullUpdate = 2,
    cMessagesClearAll = 3,
    cMessagesReplaceLastOfSameClass = 4,
};

inline const char* const cMsgOption_ReplaceLastMsgIfSameClass = "ReplaceLastMessageIfSameClass";
inline const char* const cMsgOption_ReplaceLastMsgOfSameClass = "ReplaceLastMessageOfSameClass";

// One message; only the manager writes it (IMessageItemWriter), everyone else reads it
// through IMessageItem.
class TMessageItem : public TInterfacedObject<IMessageItemWriter> {
public:
    struct TValues {
        QString MsgClass, Text, Source, Document;
        TDateTime MsgDateTime;
        int32_t ImageIndex = -1;
        QString UserId, CallBackProcess, CallBackParameters, CallBackProcess2, CallBackParameters2;
        QString HelpFileName, HelpFileID;
        int32_t MsgIndex = 0;
    };

    QString GetMsgClass() override { return FValues.MsgClass; }
    QString GetText() override { return FValues.Text; }
    QString GetSource() override { return FValues.Source; }
    QString GetDocument() override { return FValues.Document; }
    TDateTime GetMsgDateTime() override { return FValues.MsgDateTime; }
    int32_t GetImageIndex() override { return FValues.ImageIndex; }
    QString GetUserId() override { return FValues.UserId; }
    QString GetCallBackProcess() override { return FValues.CallBackProcess; }
    QString GetCallBackParameters() override { return FValues.CallBackParameters; }
    QString GetCallBackProcess2() override { return FValues.CallBackProcess2; }
    QString GetCallBackParameters2() override { return FValues.CallBackParameters2; }
    QString GetHelpFileName() override { return FValues.HelpFileName; }
    QString GetHelpFileID() override { return FValues.HelpFileID; }
    int32_t GetMsgIndex() override { return FValues.MsgIndex; }

    void SetMsgClass(const QString& Value) override { FValues.MsgClass = Value; }
    void SetText(const QString& Value) override { FValues.Text = Value; }
    void SetSource(const QString& Value) override { FValues.Source = Value; }
    void SetDocument(const QString& Value) override { FValues.Document = Value; }
    void SetMsgDateTime(TDateTime Value) override { FValues.MsgDateTime = Value; }
    void SetImageIndex(int32_t Value) override { FValues.ImageIndex = Value; }
    void SetUserId(const QString& Value) override { FValues.UserId = Value; }
    void SetCallBackProcess(const QString& Value) override { FValues.CallBackProcess = Value; }
    void SetCallBackParameters(const QString& Value) override { FValues.CallBackParameters = Value; }
    void SetCallBackProcess2(const QString& Value) override { FValues.CallBackProcess2 = Value; }
    void SetCallBackParameters2(const QString& Value) override { FValues.CallBackParameters2 = Value; }
    void SetHelpFileName(const QString& Value) override { FValues.HelpFileName = Value; }
    void SetHelpFileID(const QString& Value) override { FValues.HelpFileID = Value; }
    void SetMsgIndex(int32_t Value) override { FValues.MsgIndex = Value; }

    // Everything but the number, which the manager gives once.
    void Write(const TValues& Values);

private:
    TValues FValues;
};

// How a new message goes into the list.
enum TMessageAddMode : int { eAddMode_Append, eAddMode_ReplaceLast, eAddMode_ReplaceLastOfClass };

class TMessagesManager : public TInterfacedObject<IMessagesManagerImpl> {
public:
    void AddMessage(const QString& MessageClass, const QString& MessageText, const QString& MessageSource,
                    const QString& MessageDocument, const QString& MessageCallBackProcess,
                    const QString& MessageCallBackParameters, int32_t ImageIndex,
                    bool ReplaceLastMessageIfSameClass) override;
    void AddMessageParametric(char* MessageParams, char* MessageCallBackParameters) override;
    void ClearMessages() override;
    void ClearMessagesOfClass(const QString& AMsgClass) override;
    void ClearMessagesForDocument(const QString& DocumentPath) override;
    void ClearMessageByIndex(int32_t AIndex) override;
    void BeginUpdate() override { ++FUpdateDepth; }
    void EndUpdate() override;
    int32_t MessagesCount() override { return static_cast<int32_t>(FMessages.size()); }
    InterfacePtr<IMessageItem> Messages(int32_t Index) override;

    // The whole add, with the second call-back and the values only the parametric form
    // reaches (user id, help file and topic).
    void Add(TMessageItem::TValues Values, TMessageAddMode Mode);

private:
    void Notify(int32_t Code);

    std::vector<InterfacePtr<TMessageItem>> FMessages; // oldest first
    int32_t FUpdateDepth = 0;
    int32_t FMessageCounter = 0;
};

// Message classes, document names and process names are one when they differ only in the
// case of ASCII letters.
bool SameAsciiText(const QString& A, const QString& B);

} // namespace atlasdesk
