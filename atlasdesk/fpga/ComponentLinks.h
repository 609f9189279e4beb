// The links of a board project's FPGA components to their FPGA projects and
// configurations: the schematic component keeps the FPGA project's path (relative to its
// own document) as its sheet part file name and the configuration's name as its target
// file name; the compiled model reads the path back as the part's sub-project.
#pragma once

#include <QString>

namespace atlasdesk {

class TConfiguration;
class TPart;
class TProject;
class TSourceDocument;

struct TFPGAComponentLink {
    TProject* FPGAProject = nullptr;
    TPart* Component = nullptr;
    TConfiguration* Configuration = nullptr;
};

// The owner document of a component's first part, else its own.
TSourceDocument* GetComponentOwnerDocument(TPart* Component);
// Marks the part's document modified when the client has it open.
void MarkPartDocumentModified(TPart* Part);
// A relative path expanded against the project's file when that names an existing file.
QString ExpandProjectRelativePath(TProject* Project, const QString& Path);

// The FPGA project linked to the (chosen) FPGA component of the board project, only
// components of Document's file when one is given; Cancelled when the user declined.
TProject* FindFPGAComponentProject(TProject* PCBProject, TSourceDocument* Document, TPart*& Component,
                                   bool& Cancelled);
// The configuration the component names; with Ask the user may link one that is pin
// compatible with the component's device.
TConfiguration* GetLinkedConfiguration(TPart* Component, TProject* FPGAProject, bool Ask);
// Lets the user pick an FPGA project file and links the component to it.
TProject* BrowseForFPGAProject(TPart* Component);
// True when the FPGA component, its FPGA project and its configuration are all known.
bool ResolveFPGAComponentLink(TProject* PCBProject, TSourceDocument* Document, TFPGAComponentLink& Link);
// The component of the full unique id, with its FPGA project and configuration when it
// links them; false for several such components (said) or none (not said).
bool FindFPGAComponentByUniqueId(TProject* PCBProject, bool Compile, const QString& UniqueId,
                                 TFPGAComponentLink& Link);

} // namespace atlasdesk
