// The output job's editor: the job's outputs by category in the left grid, its media in the
// right one, and between them the splitter that draws a wire from every output enabled on the
// selected medium to that medium. Keys, clicks and drags become the job's commands and runs;
// the menus are the host's, by name.
#pragma once

#include <vector>

#include "rtl/plugin/forms/RT_PanelForms.h"

class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TJobManagerDocument;
class TOutputConfiguration;
class TOutputMedium;

class TJobManagerForm : public TServerEditorForm {
public:
    explicit TJobManagerForm(TJobManagerDocument& ADocument);
    ~TJobManagerForm() override;

    void RebuildContent();
    void RefreshEnabledNumbers();

    TJobManagerDocument& Document;
    QWidget* MainPanel = nullptr;
    QTreeWidget* MainGrid = nullptr;
    QTreeWidget* OutputMediaGrid = nullptr;
    QSplitter* Splitter = nullptr;
    QPushButton* RunButton = nullptr;
};

} // namespace atlasdesk
