// Floating windows of the host: a plug-in view in a top-level window of its own, with
// its own taskbar button and its bounds kept between runs under a key named after it.
#pragma once

#include <QString>
#include <QWidget>

#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class TExternalFormComponent;

namespace rackmere {

class TDeviceViewManager;

class TRackmerePanelForm : public QWidget {
public:
    ~TRackmerePanelForm() override;

    void RestoreBounds();
    void SaveBounds();
    void ApplyConstraints(const InterfacePtr<IExternalForm>& AView);
    static bool MatchesDevice(IExternalForm* AView, IKorvoDevice* ADevice);
    bool ShowsDevice(IKorvoDevice* ADevice) const;

    TExternalFormComponent* Holder;
    QString BoundsKey;

protected:
    explicit TRackmerePanelForm(QWidget* AOwner);
    // The constructor's steps; each kind calls it at the end of its own constructor, once
    // its fields are set.
    void Construct();
    virtual QString GetCaptionSuffix() = 0;
    virtual void InitializeWindow() = 0;
    virtual InterfacePtr<IExternalForm> GetView() = 0;
    void closeEvent(QCloseEvent* AEvent) override;
};

class TInstrumentPanelForm : public TRackmerePanelForm {
public:
    TInstrumentPanelForm(TDeviceViewManager* AManager, const InterfacePtr<IDeviceLink>& ALink);

    InterfacePtr<IDeviceLink> Link;

protected:
    QString GetCaptionSuffix() override;
    void InitializeWindow() override;
    InterfacePtr<IExternalForm> GetView() override;
};

class TServerViewPanelForm : public TRackmerePanelForm {
public:
    TServerViewPanelForm(QWidget* AOwner, const InterfacePtr<IServerView>& AView);

    InterfacePtr<IServerView> View;
    // A document's window goes when the user closes it; a registered view's window only
    // hides, so that its plug-in can show it again.
    bool FreeOnClose = false;
    // The document whose editor view the window shows: the window carries its name, and
    // closing asks it first (a document that cannot close keeps its window).
    InterfacePtr<IServerDocument> Document;
    void SetDocument(const InterfacePtr<IServerDocument>& ADocument);
    void UpdateDocumentCaption();

protected:
    QString GetCaptionSuffix() override { return QString(); }
    void closeEvent(QCloseEvent* AEvent) override;
    // A document's window becoming the active one makes its view the client's current view
    // and its document the active document for every module (the Tasks panel, for one,
    // follows it).
    bool event(QEvent* AEvent) override;
    void InitializeWindow() override;
    InterfacePtr<IExternalForm> GetView() override;
};

// Centres the window on the monitor nearest the active window (or the cursor).
void CenterOnActiveMonitor(QWidget* AForm);
// Moves a window that no present screen shows onto the nearest screen, and one whose title
// bar lies above its screen's top down below it.
void KeepOnScreen(QWidget* AForm);

} // namespace rackmere
