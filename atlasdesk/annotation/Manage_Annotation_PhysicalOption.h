// "Board Level Annotation Options": the naming format of board-level annotation and, for
// the tokens it uses, the project's room naming ("$RoomName") and the sheet instances'
// global index options ("$GlobalIndex"). Nothing is written before OK.
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/Form_Abstract.h"

class QComboBox;
class QFrame;
class QPushButton;
class QTabWidget;
class QWidget;

namespace atlasdesk {

class TPhysicalIndexSchemeFrame;
class TRoomNameFrame;

namespace board_annotation {
class TAnnotator;
}

// The formats the naming scheme's list offers, in order.
const QStringList& PhysicalNamingFormats();

class TPhysicalAnnotationOptionForm : public TDialog {
public:
    explicit TPhysicalAnnotationOptionForm(QWidget* Owner = nullptr);

    void Load(board_annotation::TAnnotator& Annotator);
    void Store();
    // The pages the format's tokens need: "Room Name Options" first, then "Global Index
    // Options"; "No Options to Customize" when neither.
    void UpdatePages();
    // The captions of the pages shown, in order.
    QStringList PageCaptions() const;

    QComboBox* ComboBox_NamingScheme;
    QTabWidget* PageControl;
    QWidget* TabSheet_RoomName;
    QWidget* TabSheet_GlobalIndex;
    TRoomNameFrame* RoomNameFrame;
    TPhysicalIndexSchemeFrame* IndexSchemeFrame;
    QFrame* Panel_NoOptions;
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;

private:
    board_annotation::TAnnotator* FAnnotator = nullptr;
};

// Loads, shows and on OK stores the dialog, marking the project modified; whether OK was
// pressed.
bool RunBoardLevelAnnotationOptions(board_annotation::TAnnotator& Annotator);

} // namespace atlasdesk
