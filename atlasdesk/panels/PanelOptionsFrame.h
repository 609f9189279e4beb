// The Projects panel's settings as its split button drops them down: grouping, sort and
// direction, the columns, grid lines, the click and expansion preferences and the
// structure options. A change is stored in the "PRP" preferences and applied at once.
#pragma once

#include <functional>

#include <QWidget>

#include "atlasdesk/panels/ProjectsPanelModel.h"

class QCheckBox;
class QComboBox;

namespace atlasdesk {

class TProjectPanelOptionsFrame : public QWidget {
public:
    explicit TProjectPanelOptionsFrame(QWidget* Parent = nullptr);

    // Shows the settings; setting the controls by program changes nothing.
    void Load(const TProjectsPanelSettings& Settings);
    TProjectsPanelSettings Settings() const;
    // Run with the settings after the user changed one.
    std::function<void(const TProjectsPanelSettings& Settings)> OnChange;

private:
    QCheckBox* Check(const char* Name, const QString& Caption);
    QComboBox* Choice(const char* Name, const QStringList& Items);
    void Changed();

    QComboBox* FGrouping = nullptr;
    QComboBox* FSort = nullptr;
    QComboBox* FClick = nullptr;
    QComboBox* FExpansion = nullptr;
    QCheckBox* FAscending = nullptr;
    QCheckBox* FShowStatus = nullptr;
    QCheckBox* FShowVCSStatus = nullptr;
    QCheckBox* FShowPosition = nullptr;
    QCheckBox* FShowGrid = nullptr;
    QCheckBox* FShowProjectStructure = nullptr;
    QCheckBox* FShowDocumentStructure = nullptr;
    QCheckBox* FPathInformation = nullptr;
    bool FLoading = false;
};

} // namespace atlasdesk
