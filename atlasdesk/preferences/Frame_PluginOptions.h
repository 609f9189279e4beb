// The page of the project and document options dialogs that another module supplies for
// one of its options sets: the module's options view embedded in the frame, every page
// operation forwarded to it.
#pragma once

#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class TExternalFormComponent;

namespace atlasdesk {

class TPluginOptionsFrame : public TDialogFrame {
public:
    TPluginOptionsFrame(QWidget* Owner, const InterfacePtr<IDocumentOptionsView>& View,
                        const QString& SortName, const QString& SetName, const QString& Path);
    ~TPluginOptionsFrame() override;

    void PageShown() override;
    void PageHidden() override;
    void LoadOptions() override;
    void SaveOptions() override;
    void SetToDefaults() override;
    void SetOptionValue(QObject* Control, const QString& Value) override;
    void GetOptionValue(const QString& Name, QString& Text) override;
    void GetPageName(QString& Text) override { Text = FSetName; }
    void GetPageCaption(QString& Text) override;
    void GetPageOrder(QString& Text) override { Text = FSortName; }
    bool CanSetToDefaults() override;
    bool CanClose() override;

    const InterfacePtr<IDocumentOptionsView>& View() const { return FView; }

private:
    InterfacePtr<IDocumentOptionsView> FView;
    QString FSetName, FSortName, FPath;
    TExternalFormComponent* FHolder;
};

// The page of the named options set for the project or document at Path; none when the
// set does not apply to it, or its module cannot be started or gives no view.
TPluginOptionsFrame* CreatePluginOptionsPage(QWidget* Owner, const QString& Path, bool IsProject,
                                             const QString& SetName);
// Registers one page per options set of the module's client with the project options dialog.
void RegisterPluginOptionsPages(const InterfacePtr<IClient>& AClient);
// Whether any options set applies to the document.
bool HasPluginOptionsForDocument(const QString& Path);

} // namespace atlasdesk
