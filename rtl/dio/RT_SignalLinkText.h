// Signal link managers and their links in the text form of form files, so that a form
// reader reads them back:
//
//   object SignalLinkManager1: TSignalLinkManager
//     AutoPolling = True
//     PollingInterval = 250
//     OnPoll = SignalLinkManager1Poll
//     object U1_LEDS_7_4: TOutputIOSignalLink
//       CompoundSignalName = 'U1:LEDS[7..4],U2:SW[1..0]'
//       Value = 43
//       OnChange = LedsChange
//     end
//   end
//
// One item per line, indented by two blanks per level. Strings are quoted with "'" ("''"
// inside), characters outside printable ASCII are written #<code> between the quoted runs,
// and "+" at the end of a line continues a string on the next. Integers are decimal; events
// name their handler. Links are stored nested inside their manager; "InitValue" of older
// forms is read (it sets the value) and never written.
#pragma once

#include <QString>

#include "platform/Exception.h"

class QObject;
class TSignalLinkManager;

// Text that does not read back: what is wrong and on which line.
RACKMERE_DECLARE_EXCEPTION(ESignalLinkTextError, Exception)

// The manager and the links it hands out as its children: those owned by ARoot (the form
// being written; the manager's owner when nil).
QString WriteSignalLinkManagerText(TSignalLinkManager& AManager, QObject* ARoot = nullptr);

// Creates the manager and its links in AOwner from text written so, then tells the manager
// the form is loaded. On any error nothing stays created and ESignalLinkTextError (or the
// ESignalLinkError of a structure text that cannot be used, with its line) is raised.
TSignalLinkManager* ReadSignalLinkManagerText(const QString& AText, QObject* AOwner);
