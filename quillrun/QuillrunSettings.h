// The scripting system's user settings in the host's options store (server "Quillrun"):
// the installed (global) script projects, section "Global Projects", "Item0".."ItemN"; and
// the form designer's grid and display options, section "Form Designer". One object of
// each lives from plug-in load to unload; both read the store when made and when the host
// reloads options.
#pragma once

#include <memory>

#include "platform/StringList.h"
#include "rtl/idl/RT_Quillrun.h"

namespace quillrun {

class TGlobalProjectsSettings {
public:
    TGlobalProjectsSettings();
    void Clear() { Projects.Clear(); }
    // Items from "Item0" on, trimmed, up to the first missing or empty one.
    void Load();
    // Erases the section, then writes every project in order.
    void Save();

    TStringList Projects;
};

class TFormDesignerSettings : public TNonRefCountedObject<IFormDesignerSettingsImpl> {
public:
    TFormDesignerSettings();
    void Load();
    void Save();

    int32_t GetGridSizeX() override { return GridSizeX; }
    int32_t GetGridSizeY() override { return GridSizeY; }
    bool GetSnapToGrid() override { return SnapToGrid; }
    bool GetShowGrid() override { return ShowGrid; }
    bool GetShowCaptions() override { return ShowCaptions; }
    bool GetShowHints() override { return ShowHints; }
    void SetGridSizeX(int32_t Value) override { GridSizeX = Value; }
    void SetGridSizeY(int32_t Value) override { GridSizeY = Value; }
    void SetSnapToGrid(bool Value) override { SnapToGrid = Value; }
    void SetShowGrid(bool Value) override { ShowGrid = Value; }
    void SetShowCaptions(bool Value) override { ShowCaptions = Value; }
    void SetShowHints(bool Value) override { ShowHints = Value; }

    static constexpr int32_t cDefaultGridSize = 8;
    int32_t GridSizeX = cDefaultGridSize;
    int32_t GridSizeY = cDefaultGridSize;
    bool SnapToGrid = true;
    bool ShowGrid = true;
    bool ShowCaptions = false;
    bool ShowHints = true;
};

// The process-wide settings: made by CreateQuillrunSettings (global projects first), freed
// in the opposite order by FreeQuillrunSettings. Nil outside that time.
TGlobalProjectsSettings* GlobalProjects();
TFormDesignerSettings* FormDesigner();
void CreateQuillrunSettings();
void FreeQuillrunSettings();

} // namespace quillrun
