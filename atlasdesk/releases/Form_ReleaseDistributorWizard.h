// The Release Distribution Wizard: what parts of a release to send and where, the review of
// the items that will go, and the run: into the life-cycle manager, or uploaded to an FTP
// folder, a bucket of the object storage or a WebDAV collection (the files sent listed on
// the last page). The sign-in state shown follows the client's portal connection and its
// notifications.
#pragma once

#include <memory>
#include <vector>

#include <QModelIndex>
#include <QRect>
#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceTypes.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class IProject;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TXPBitBtn;
class TXPPageControl;
class TXPTreeList;
class TXPWizard;

namespace atlasdesk {

class TJournalEntry;
class TLedgerkeepReleaseDistributor;
class TPublishWebSettings;
class TUploadReleaseDistributor;
class TReleaseDistributor;
class TReleaseDistributorSettings;

// Where the three protected values are kept: the keyring's service, each value's key its
// account.
extern const QString cDistributorSecretService;

class TReleaseDistributorWizardForm : public TWizardDialog {
public:
    enum TPage : int { ePage_Parts, ePage_Method, ePage_Sources, ePage_Bom, ePage_Complete };

    // Hands the client's portal notifications to the form while it lives.
    class TNotificationHandler : public TInterfacedObject<INotificationHandlerImpl> {
    public:
        explicit TNotificationHandler(TReleaseDistributorWizardForm* Form)
            : FForm(Form) {}
        void HandleNotification(const InterfacePtr<INotification>& Notification) override;
        void Detach() { FForm = nullptr; }

    private:
        TReleaseDistributorWizardForm* FForm;
    };

    TReleaseDistributorWizardForm(InterfacePtr<IProject> AProject,
                                  const std::vector<TJournalEntry*>& AEntries, QWidget* Owner = nullptr);
    ~TReleaseDistributorWizardForm() override;

    // The method page as entering it from the first page shows it.
    void StartAtMethodPage();

    std::vector<TJournalEntry*> Entries; // not owned
    InterfacePtr<IProject> Project;
    std::unique_ptr<TReleaseDistributor> Distributor;
    QString WorkspaceGUID;
    QString AssembledProductGUID;
    QString BlankBoardGUID;
    bool SourcePhaseDone = false;
    bool BomPhaseDone = false;
    int UpdatingControls = 0;

    TXPWizard* Wizard() const { return FWizard; }
    QComboBox* DestinationList() const { return FDestination; }
    QLabel* SignInLabel() const { return FSignInLabel; }
    TXPBitBtn* SignInButton() const { return FSignIn; }
    QWidget* LedgerkeepPanel() const { return FLedgerkeepPanel; }
    QListWidget* SentList() const { return FSentList; }
    TXPTreeList* SourcesGrid() const { return FSources; }
    TXPTreeList* BomGrid() const { return FBom; }
    QLabel* CompleteLabel() const { return FComplete; }
    TLedgerkeepReleaseDistributor* LedgerkeepDistributor() const;
    TUploadReleaseDistributor* UploadDistributor() const;
    // The upload destination the edits describe; none for the life-cycle manager.
    std::unique_ptr<TPublishWebSettings> UploadTarget() const;
    // "&Test Connection": the edits' destination tested, the outcome in a message box.
    void TestConnection();

    // Refreshes the label, the sign-in button, the panel and "Next".
    void RefreshSignInState();
    // A press on the node's tick in one of the grids.
    void ToggleTick(TXPTreeList& Grid, const QModelIndex& Index);
    // Where a row's tick is drawn: the start of its first cell.
    static QRect TickRect(TXPTreeList& Grid, const QModelIndex& Index);
    // Writes the stored settings (done by Close and Cancel); a protected value the keyring
    // would not keep is reported.
    void SaveSettings();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TProduct {
        QRadioButton* New = nullptr;
        QRadioButton* Existing = nullptr;
        QComboBox* Category = nullptr;
        QComboBox* ItemId = nullptr;
        TXPBitBtn* Choose = nullptr;
        QLabel* Description = nullptr;
    };

    void BuildPartsPage(QWidget* Page);
    void BuildMethodPage(QWidget* Page);
    QWidget* BuildLedgerkeepSheet();
    void BuildProduct(QWidget* Sheet, const QString& Prefix, const QString& Text, TProduct& Product);
    void BuildGridPage(QWidget* Page, const char* Name, const QString& Band, const QStringList& Columns,
                       TXPTreeList*& Grid);
    std::unique_ptr<TReleaseDistributorSettings> MakeSettings() const;
    void PageChanging(int OldPage, int& NewPage);
    bool RunPhase(bool Source, const TReleaseDistributorSettings& Settings);
    void ApplyDestination();
    void ShowProgress(int32_t Done, int32_t Count, const QString& Name);
    void ShowOutcome();
    void UpdateNext();
    bool SignedIn() const;
    void SignIn();
    void GUIDsToControls();
    void ControlsToGUIDs();
    void ProductClicked();
    void ChooseProduct(bool Assembled);
    void LoadSettings();
    QString ReadProtected(const QString& Key, const QString& FileValue);
    void CloseWith(int32_t Result);

    TXPWizard* FWizard;
    TXPPageControl* FPages;
    QCheckBox* FSourceDocuments;
    QCheckBox* FFabricationOutputs;
    QCheckBox* FAssemblyOutputs;
    QCheckBox* FBillOfMaterials;
    QComboBox* FDestination;
    QStackedWidget* FSheets;
    QLineEdit* FS3AccountName;
    QLineEdit* FS3AccessKey;
    QLineEdit* FS3SecretKey;
    QLineEdit* FS3Bucket;
    QLineEdit* FS3KeyPrefix;
    QLineEdit* FFTPServerName;
    QLineEdit* FFTPUserName;
    QLineEdit* FFTPPassword;
    QLineEdit* FFTPOutputDirectory;
    QLineEdit* FFTPURL;
    QLineEdit* FWebDAVURL;
    QLineEdit* FWebDAVUserName;
    QLineEdit* FWebDAVPassword;
    QLabel* FSignInLabel;
    TXPBitBtn* FSignIn;
    QWidget* FLedgerkeepPanel;
    QComboBox* FWorkspace;
    TProduct FAssembled;
    TProduct FBlank;
    TXPTreeList* FSources;
    TXPTreeList* FBom;
    QLabel* FComplete;
    QLabel* FNotDistributed;
    QLabel* FSentLabel;
    QListWidget* FSentList;
    QWidget* FProgressPanel;
    QLabel* FProgressLabel;
    QProgressBar* FProgress;
    InterfacePtr<TNotificationHandler> FHandler;
};

// Shows the wizard modally over the entries (not owned); true when closed with "&Close".
bool RunReleaseDistributionWizard(const InterfacePtr<IProject>& Project,
                                  const std::vector<TJournalEntry*>& Entries, bool StartAtMethodPage);
// The project's own distribution: a "Snapshot" entry for the source documents and, for the
// bill of materials, a "BOM" entry with the report the project's "BOM_PartType" outputer
// generates after its properties were confirmed.
bool DistributeProjectRelease(const InterfacePtr<IProject>& Project, TReleaseDistributionPartSet Parts);

} // namespace atlasdesk
