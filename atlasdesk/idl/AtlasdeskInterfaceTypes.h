// The workspace's own types as its interface declarations (atlasdesk/idl/*.idl) name them.
// An IDL type is one word, and the generated interfaces stand outside the module's
// namespace: so each model class, pointer and list they pass gets a one-word name here,
// and the plain records they pass are declared here whole (a stub takes them by value).
#pragma once

#include <QString>
#include <QStringList>

class TProcessCall;

namespace atlasdesk {

class TProject;
class TSourceDocument;

// What a state procedure answers: Enabled, Checked, Visible, Caption and ImageFile, from
// the launcher's defaults.
struct TProcessState {
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    QString Caption;
    QString ImageFile;
};

// A predefined output as the report processes see it: its name, caption and category,
// the process that runs it and the name of the generator that owns it.
struct TReportOutput {
    QString Name;
    QString Caption;
    QString Category;
    // A process name, optionally followed by "|" and its parameter text.
    QString ProcessForRun;
    QString GeneratorName;
};

} // namespace atlasdesk

// A `var` parameter of a class type is a reference to it; P... names are pointers.
using TAtlasProject = atlasdesk::TProject;
using PAtlasProject = atlasdesk::TProject*;
using TAtlasDocument = atlasdesk::TSourceDocument;
using PAtlasDocument = atlasdesk::TSourceDocument*;
using TAtlasProcessState = atlasdesk::TProcessState;
using TAtlasReportOutput = atlasdesk::TReportOutput;
