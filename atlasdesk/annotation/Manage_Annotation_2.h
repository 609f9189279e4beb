// "Board Level Annotate": the filter frame and the proposed change list around one
// board-level annotator. The dialog listens to the filter, so that a sheet instance
// disabled or scoped anew takes its components out of (or into) the list at once; "Close"
// keeps the per-instance options in the project, "Accept Changes (Create ECO)" runs the
// change order and starts over on the compile that follows.
#pragma once

#include "atlasdesk/annotation/Manage_Annotation_PhysicalFilter.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QLabel;
class QPushButton;

namespace atlasdesk {

class TPhysicalAnnotationFrame_2;

namespace board_annotation {
class TAnnotator;
}

class TAnnotationForm_2 : public TDialog, public TNonRefCountedObject<IPhysicalAnnotationFilterListener> {
public:
    explicit TAnnotationForm_2(QWidget* Owner = nullptr);
    ~TAnnotationForm_2() override;

    void TakeAnnotator(board_annotation::TAnnotator& Annotator);
    void FilterChanged() override;
    void StoreSettings();
    void AcceptChangesClick();

    QLabel* Label_Status;
    TPhysicalAnnotationFilterFrame* FilterFrame;
    TPhysicalAnnotationFrame_2* ChangeListFrame;
    QPushButton* Button_Cancel;
    QPushButton* Button_Close;
    QPushButton* Button_AcceptChanges;

protected:
    void ApplyDialog() override { StoreSettings(); }

private:
    board_annotation::TAnnotator* FAnnotator = nullptr;
};

// Builds the annotator's components, shows the dialog with them and on "Close" stores the
// settings; whether it ended with "Close".
bool RunBoardLevelAnnotateDialog(board_annotation::TAnnotator& Annotator);

} // namespace atlasdesk
