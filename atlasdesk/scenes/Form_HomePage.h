// The home page, the scene "Home": the account's state with the online portal, the recent
// documents, projects and workspaces, the software updates on offer, the lab features a user
// may switch on, a page in its centre (the portal's when signed in, the local "HomePage.html"
// otherwise) and fixed task links. Without a portal, updates manager or labs manager those
// areas stay empty or say that the list is unavailable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QLabel>
#include <QString>

#include "atlasdesk/scenes/SceneForm.h"

class QCheckBox;
class QScrollArea;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TWebBrowserFrame;

// A link of the page: its text underlined; a click runs OnClick when set, else navigates to
// the target.
class THomePageLink : public QLabel {
public:
    THomePageLink(const QString& AName, const QString& ACaption, const QString& ATarget, QWidget* Parent);
    QString Target;
    std::function<void()> OnClick;
    void SetCaption(const QString& ACaption);
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void UpdateText();
    QString FCaption;
};

// One lab feature's row: its identifier, picture and check box.
class TLabFeatureControls {
public:
    TLabFeatureControls(const QString& AIdentifier, QLabel* AImage, QCheckBox* ACheckBox);
    ~TLabFeatureControls();
    TLabFeatureControls(const TLabFeatureControls&) = delete;
    TLabFeatureControls& operator=(const TLabFeatureControls&) = delete;
    QString Identifier;
    QLabel* Image;
    QCheckBox* CheckBox;
};

// The sign-in states the page shows.
enum THomeSignInState : int32_t {
    eHomeSignIn_SigningIn = -1,
    eHomeSignIn_SignedIn = 0,
    eHomeSignIn_NotSignedIn = 1,
    eHomeSignIn_Failed = 2,
    eHomeSignIn_ResettingPassword = 3,
};

class THomePageForm : public TSceneForm {
public:
    explicit THomePageForm(QWidget* Owner = nullptr);
    ~THomePageForm() override;

    void HandleNotification(const InterfacePtr<INotification>& Notification) override;
    void DoRefresh() override;

    void RefreshRecentItems();
    void RequestUpdatesList();
    void FillUpdatesList();
    void BuildLabFeatures();
    void RefreshSignInState();
    void ApplySignInState(int32_t State);
    int32_t SignInState() const { return FSignInState; }
    bool RecentItemsStale() const { return FRecentItemsStale; }
    // The page in the centre when signed in and when not.
    QString RemoteHomePageAddress() const { return FRemoteHomePageAddress; }
    void SetRemoteHomePageAddress(const QString& Value) { FRemoteHomePageAddress = Value; }
    QString LocalHomePageFile() const { return FLocalHomePageFile; }
    TWebBrowserFrame* WebBrowserFrame() const { return FWebBrowserFrame; }
    const std::vector<std::unique_ptr<TLabFeatureControls>>& LabFeatures() const { return FLabFeatures; }

    // Handlers of the page's controls.
    void Label_SignInClick();
    void Label_ForgottenPasswordClick();
    void List_RecentItemsDblClick(QTreeWidgetItem* Item);
    void LabFeatureClick(int Index);
    void Timer_RefreshTimer();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildForm();
    void UpdateTopCaption();
    void ShowCentrePage(const QString& Address);

    bool FRecentItemsStale = false;
    bool FShuttingDown = false;
    QString FRemoteHomePageAddress;
    QString FLocalHomePageFile;
    int32_t FSignInState = eHomeSignIn_SigningIn;
    QString FUserName;
    std::vector<std::unique_ptr<TLabFeatureControls>> FLabFeatures;

    QLabel* FTopCaption = nullptr;
    THomePageLink* FSignIn = nullptr;
    THomePageLink* FForgottenPassword = nullptr;
    THomePageLink* FCreateAccount = nullptr;
    QTreeWidget* FRecentItems = nullptr;
    QLabel* FUpdatesInfo = nullptr;
    QTreeWidget* FUpdates = nullptr;
    QScrollArea* FLabsBody = nullptr;
    TWebBrowserFrame* FWebBrowserFrame = nullptr;
    QTimer* FRefreshTimer = nullptr;
};

// Module start and end: the scene "Home" joins and leaves the scene manager.
void RegisterHomePage();
void UnregisterHomePage();

} // namespace atlasdesk
