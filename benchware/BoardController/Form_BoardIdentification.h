// "Tessaplex Configuration": the assembled board as a picture. The main board's picture
// with the fitted plug-in boards laid over it at their sites, each with a translucent box
// giving its type, vendor, batch and serial number; from here the fitted boards are applied
// to an FPGA project.
#pragma once

#include <QImage>

#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/util/Rt_Param.h"

class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QToolButton;

namespace benchware {

class TTessacommController;

enum TIdentityLine : int { eIdentity_Type, eIdentity_Vendor, eIdentity_Batch, eIdentity_SerialNo };

// Where a plug-in's picture goes: its site on the main board's picture and its own offset.
struct TBoardPlacement {
    int32_t MB_X = 0;
    int32_t MB_Y = 0;
    int32_t MB_Rotation = 0;
    int32_t X = 0;
    int32_t Y = 0;
};

// The text of one line of a board's identity box.
QString IdentityText(TIdentityLine Line, const QString& Configuration, const QString& SiteName);
// The five placement numbers of plug-in K; false as soon as one is missing or no number.
bool ReadPlacement(const TParameterList& Info, int32_t K, TBoardPlacement& Placement);
// The picture's top left on the main board's picture: turned pictures hang from their far
// corner.
QPoint PlugInPosition(const TBoardPlacement& Placement, QSize Picture);
// Name becomes the picture's path in the constraint-file folder; true when it exists.
bool BoardPicturePath(QString& Name);
// The 160 x 72 box of the board at SiteName, blended onto Canvas at (X, Y).
void DrawIdentityBox(QPainter& Canvas, int32_t X, int32_t Y, const QString& Configuration,
                     const QString& SiteName);

class TBoardIdentificationForm : public TServerDialog {
public:
    explicit TBoardIdentificationForm(TTessacommController& Controller, QWidget* Owner = nullptr);

    void FillBoardView();
    void ProjectPopUpMenuPopup();
    void ProjectMenuClick(QAction* Item);
    // Configures the focused FPGA project, the natural target of the button itself.
    void Button_AutoConfigureFPGAProjectClick();
    // The plug-in pictures placed, in their order.
    QList<QLabel*> PlugInImages() const;

    QWidget* Panel_Bottom;
    QPushButton* Button_OK;
    QToolButton* Button_AutoConfigureFPGAProject;
    QLabel* Panel_MainBoard;
    QMenu* ProjectPopUpMenu;

private:
    void ConfigureProject(const InterfacePtr<IProject>& Project);
    TTessacommController& FController;
};

} // namespace benchware
