// The workspace's own types as its interface declarations (rtl/idl/Atlasdesk*.idl) name them.
// An IDL type is one word, and the generated interfaces stand outside the module's
// namespace: so each model class, pointer and list they pass gets a one-word name here,
// and the plain records they pass are declared here whole (a stub takes them by value).
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"

class IComponent;
class TProcessCall;

namespace atlasdesk {

class TComponentMappings;
class TConnective;
class TPart;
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
    // Why an entry that is off cannot run; the menus show it beside the greyed entry.
    QString Reason;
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

// What the annotation file holds for one part.
struct TPhysicalDesignatorRecord {
    bool Found = false;
    bool Locked = false;
    QString Designator;
};

// The two sides of a comparison: each a project, a document, or a document with its project.
struct TCompareSides {
    TSourceDocument* DocumentA = nullptr;
    TSourceDocument* DocumentB = nullptr;
    TProject* ProjectA = nullptr;
    TProject* ProjectB = nullptr;
};

} // namespace atlasdesk

// A `var` parameter of a class type is a reference to it; P... names are pointers.
using TAtlasProject = atlasdesk::TProject;
using PAtlasProject = atlasdesk::TProject*;
using TAtlasDocument = atlasdesk::TSourceDocument;
using PAtlasDocument = atlasdesk::TSourceDocument*;
using PAtlasConnective = atlasdesk::TConnective*;
using TAtlasProcessState = atlasdesk::TProcessState;
using TAtlasReportOutput = atlasdesk::TReportOutput;
using TAtlasCompareSides = atlasdesk::TCompareSides;
using TAtlasProjectList = std::vector<atlasdesk::TProject*>;
using TAtlasPartList = std::vector<atlasdesk::TPart*>;
using TAtlasComponentList = std::vector<InterfacePtr<IComponent>>;
using TAtlasDesignatorRecords = std::vector<atlasdesk::TPhysicalDesignatorRecord>;
using TAtlasComponentMappingsOwner = std::unique_ptr<atlasdesk::TComponentMappings>;
