// ClientAPIReg_imp: the client routines every script of the scripting plug-in sees: the
// server of the active document, server processes run with parameters gathered in one
// process-wide parameter buffer (entries "Name=Value" joined by " | ") and their answers
// read back from it, message and confirmation boxes, the wait cursor, starting programs,
// the modifier keys, system error texts, and the current document's file name and saving.
//
// The buffer holds at most cParameterBufferSize bytes, its terminator included: an addition
// or a process's answer that would not fit is a script error and leaves the buffer as it
// was. A string value may not hold "|", which would add entries of its own.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace quillrun {

inline constexpr int32_t cParameterBufferSize = 32768;

// Registers the 31 routines into this module's registry; a second call does nothing.
void Register_ClientAPIReg_imp();

// The buffer's text as the routines left it (tests and the host's processes read it so).
QByteArray ParameterBufferText();

// The routines themselves, for the other engines that offer them to their scripts. They
// raise EScriptError where a script would get a run-time error.
namespace client_api {
QString GetActiveServerName();
bool CheckActiveServer(const QString& AServerName, const QString& AServerCaption, bool AWithDialog);
void RunProcess(const QString& Command);
void GetCurrentWindowHandle(int64_t& Value);
void ResetParameters();
void AddIntegerParameter(const QString& Name, int32_t Value);
void AddWordParameter(const QString& Name, int64_t Value);
void AddLongIntParameter(const QString& Name, int32_t Value);
void AddSingleParameter(const QString& Name, float Value);
void AddStringParameter(const QString& Name, const QString& Value);
void AddColorParameter(const QString& Name, int32_t Red, int32_t Green, int32_t Blue);
void GetIntegerParameter(const QString& Name, int32_t& Value);
void GetWordParameter(const QString& Name, uint16_t& Value);
void GetLongIntParameter(const QString& Name, int32_t& Value);
void GetSingleParameter(const QString& Name, float& Value);
void GetStringParameter(const QString& Name, QString& Value);
void GetColorParameter(const QString& Name, int32_t& Red, int32_t& Green, int32_t& Blue);
void ShowInfoBox(const QString& S);
void ShowWarningBox(const QString& S);
void ShowErrorBox(const QString& S);
void SetCursorBusy();
void ResetCursor();
void ConfirmNoYesBox(const QString& S, int32_t& Value);
void ConfirmNoYesCancelBox(const QString& S, int32_t& Value);
int32_t RunApplication(const QString& CommandLine);
int32_t ControlKeyDown();
int32_t ShiftKeyDown();
int32_t AltKeyDown();
QString GetErrorMessage(int32_t ErrorNumber);
QString GetCurrentDocumentFileName();
bool SaveCurrentDocument();
} // namespace client_api

} // namespace quillrun
