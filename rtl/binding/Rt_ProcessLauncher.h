// Running server processes: a module asks another for work by sending the process name
// "Server:Process" and a parameter string through the host's process launcher.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Exception.h"
#include "platform/WinTypes.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/util/Rt_Param.h"

// A parameter buffer that cannot be handed to a process as it stands.
RACKMERE_DECLARE_EXCEPTION(EProcessMessageError, Exception)

// Runs the process through the client's IProcessLauncher; nothing happens without a client.
// Parameters is a zero-terminated parameter string in a buffer of Capacity bytes into which
// the process may write its answer (terminator included); with a Capacity of 0 nothing is
// written back. Raises EProcessMessageError when Parameters is not terminated within
// Capacity (or is null with a Capacity), ESafecallException when the client has no launcher
// or the launcher fails. The buffer is always left terminated within Capacity.
void SendProcessMessage(const QString& Process, char* Parameters, int32_t Capacity,
                        const InterfacePtr<IServerDocumentView>& Context);

// Runs the process with the parameter list, written once into a buffer of Capacity bytes;
// when the process answers, Parameters becomes the answer (read back once). Raises
// EProcessMessageError when the parameters do not fit Capacity, and as above.
void SendProcessMessage(const QString& Process, TParameterList& Parameters, int32_t Capacity,
                        const InterfacePtr<IServerDocumentView>& Context);

// Runs the process on a private copy of the parameters with the client's current view as
// context; whatever the process writes back is dropped and the caller's text is unchanged.
void SendProcessMessageToCurrentView(const QString& Process, const QString& Parameters);

// The host's named popup menu (IGUIManager.ShowTreeAsPopup) at the mouse. A menu the host
// fails to show, or whose entry fails, is reported in a warning and never thrown into the
// caller's event handling; false then.
bool ShowHostPopupMenu(const QString& TreeID);

// The client's main window, the owner of dialogs; 0 without a client.
HWND GetClientMainWindowHandle();

// The user's application-data folder of the maker's products, created when missing.
QString ApplicationDataFolder();
