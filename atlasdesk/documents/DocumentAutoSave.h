// Auto-save: module state that copies every modified document of every running server
// module into the recovery folder each period, keeping older copies as versions. The
// period counts from the end of a run; a document that fails is reported and the others
// are still saved; the timer keeps running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "rtl/binding/ClientServer.h"

class TRepeatClock;

namespace atlasdesk {

// Stores both and restarts the timer (none while disabled or the period is not positive).
void SetAutoSave(bool Enabled, int32_t PeriodMs);
void GetAutoSave(bool& Enabled, int32_t& PeriodMs);
void RestartAutoSaveTimer();
// Disables auto-save and frees its timer (the module's unload).
void StopAutoSave();
// Whether the timer runs.
bool AutoSaveTimerActive();
// The auto-save as the workspace preferences set it ("Create recovery", "Recovery
// interval" in minutes).
void StartAutoSaveFromPreferences();

// One run over every document of every server module; answers the documents that could
// not be copied, each with its reason (also reported through the report hook).
QStringList AutoSaveAllDocuments();
// Copies one modified document; false when it is not modified or the save failed. The
// document keeps its name, modified flag and ownership whatever happens.
bool AutoSaveDocument(const InterfacePtr<IServerDocument>& Document);

// The copy's file in the recovery folder: the document's name with a short hash of its
// folder before the extension, so that two documents of one name in two folders never
// share a copy ("Sheet1.SchDoc" in "/a" gives "Sheet1.1c2d3e4f.SchDoc").
QString RecoveryFileName(const QString& RecoveryFolder, const QString& DocumentPath);

// Tests step the timer themselves; nullptr puts the QTimer back.
void SetAutoSaveClock(std::unique_ptr<TRepeatClock> Clock);
// Where failures go (the warning log when unset); returns the previous hook.
using TAutoSaveReportHook = std::function<void(const QString& Message)>;
TAutoSaveReportHook SetAutoSaveReportHook(TAutoSaveReportHook Hook);

} // namespace atlasdesk
