// "FPGA Workspace Map": the FPGA workspace's four lists as columns of panels (board
// components, schematic components, FPGA projects, soft processors) joined by lines, green
// where the two ends agree and red where they do not. Hovering a line tells what is wrong,
// clicking it (or a panel) runs the synchronizing action, double-clicking a panel goes to
// its item. The panels are made again after every action, since an action rebuilds the
// document's lists and their indexes.
#pragma once

#include <functional>
#include <vector>

#include <QFrame>
#include <QPointer>
#include <QTimer>

#include "rtl/idl/FPGAWorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace atlasdesk {

class TFPGAWorkspaceForm;

// A panel of one item: its caption, its picture button and, for an FPGA project, the
// configuration's name; it keeps its item's index.
class TSelectPanel : public QFrame {
public:
    TSelectPanel(QWidget* Parent, int32_t AIndex, const QString& ACaption, const QPixmap& Picture);
    void Highlight();
    void Unhighlight();
    void SetActive(bool Active);
    // The caption, button and second label for a panel of that height and width.
    void LayOut();

    int32_t Index;
    QLabel* Caption;
    QToolButton* Button;
    // A double click on the button navigates to the panel's item.
    std::function<void()> OnDoubleClick;
    QLabel* Second = nullptr;
    bool Highlighted = false;
};

// Covers the scrolling area; only the lines (and, during an action, the arrow) take the
// mouse, everything else reaches the panels below.
class TTransparentLinePanel : public QWidget {
public:
    explicit TTransparentLinePanel(TFPGAWorkspaceForm* AForm, QWidget* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    TFPGAWorkspaceForm* FForm;
};

class TFPGAWorkspaceForm : public TServerDialog {
public:
    TFPGAWorkspaceForm(QWidget* Owner, const InterfacePtr<IFPGAWorkspaceDocument>& ADocument);
    ~TFPGAWorkspaceForm() override;

    // Makes the panels of the document's lists and lays them out.
    void Build();
    void UpdateView();

    // One drawn link (kinds 0, 2 and 4), in line-panel coordinates.
    struct TLine {
        QPoint From;
        QPoint To;
        InterfacePtr<IWorkspaceLink> Link;
        QColor Colour;
    };
    std::vector<TLine> Lines() const;
    // The hint of the line under the point (line-panel coordinates); empty when none.
    QString HintAt(const QPoint& At) const;

    void OnMouseMove(const QPoint& At);
    void OnMouseDown(const QPoint& At);
    void FormResize();
    void Scroll_MainChange(int Position);
    void checkShowECOClick();
    void CopyToClip();
    // The link panel's shape: the lines at rest, the current link's arrow during an action.
    QRegion LineRegion() const;
    void PaintLines(QPainter& Painter, const QPoint& Offset) const;

    InterfacePtr<IFPGAWorkspaceDocument> Document;
    InterfacePtr<IFPGAWorkspaceView> View;
    bool DoubleArrow = false;

    QWidget* Panel_Main;
    QWidget* Panel_Header;
    QLabel* Label_PCBTitle;
    QLabel* Label_FPGATitle;
    QLabel* Label_DevicesTitle;
    QWidget* Panel_Bottom;
    QScrollBar* Scroll_Main;
    QWidget* Panel_Projects;
    QFrame* Panel_PCB;
    QFrame* Panel_Sch;
    QFrame* Panel_FPGA;
    QFrame* Panel_Devices;
    QLabel* Label_NoPCB;
    QLabel* Label_NoSch;
    QLabel* Label_NoFPGA;
    QLabel* Label_NoDev;
    QLabel* Label_Status;
    QCheckBox* checkShowECO;
    QPushButton* btnClose;
    QPushButton* Menu_CopyToClip;
    QLabel* HintWindow;
    TTransparentLinePanel* LinePanel;

    std::vector<TSelectPanel*> FPGAPanels;
    std::vector<TSelectPanel*> SchPanels;
    std::vector<TSelectPanel*> PCBPanels;
    std::vector<TSelectPanel*> DevicePanels;
    std::vector<QFrame*> PCBGroups;
    std::vector<QFrame*> SchGroups;

protected:
    // The scrolling area lays out its columns whenever its size changes.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ClearPanels();
    void LayOutColumn(QFrame* Column, std::vector<TSelectPanel*>& Panels, const std::vector<QFrame*>& Groups,
                      const std::vector<int>& GroupOf);
    void RefreshLines();
    void SetStatus();
    void RunSynchronizer(int32_t SchIndex);
    void RunUpdate(bool FromPCB, int32_t SchIndex);
    void FPGAPanelClick(int32_t Index);
    void SchPanelClick(int32_t Index);
    void PCBPanelClick(int32_t Index);
    QPoint ButtonPoint(const TSelectPanel* Panel, bool Right, int Inset) const;
    QPolygon ArrowOf(const TLine& Line, IWorkspaceLink& Current) const;
    // A click acts once the double-click time has passed without a second click, so that
    // a double click navigates instead of opening the click's menu or dialog. The timer is
    // the form's: the click's action makes the panels again.
    void PanelButtonClicked(std::function<void()> Action);
    void PanelButtonDoubleClicked(TSelectPanel* Panel);
    std::vector<int> FPCBGroupOf;
    std::vector<int> FSchGroupOf;
    QTimer FClickTimer;
    std::function<void()> FPendingClick;
};

} // namespace atlasdesk
