// "Choose Documents": one document picked out of the documents of a project, its logical
// documents, or every document open in the client, grouped under their kinds and
// optionally narrowed to one kind.
#pragma once

#include <functional>

#include "platform/StringList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class IServerDocument;
template <class T> class InterfacePtr;

namespace atlasdesk {

enum TChooseDocumentsMode : int32_t {
    eChooseFromOpenDocuments = 0,
    eChooseFromProjectDocuments = 1,
    eChooseFromLogicalDocuments = 2,
};

class TChooseDocuments : public TServerDialog {
public:
    TChooseDocuments(const QString& KindFilter, const QString& Caption, int32_t Mode, bool ExcludePath,
                     const QString& Path, QWidget* Owner = nullptr);
    void Fill();
    // The focused document's folder and name; empty for a group or nothing.
    QString GetSelectedPath() const;
    void UpdateOkButton();
    void MainGridDblClick();
    void MainGridChangeNode();

    QTreeWidget* MainGrid;
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;
    // The full paths listed, in order.
    TStringList Documents;
};

// The chosen path when the user confirmed, else empty.
QString ChooseDocument(const QString& KindFilter, const QString& Path, bool ExcludePath,
                       const QString& Caption, int32_t Mode, QWidget* Owner = nullptr);

// Calls back for each logical document of Document's project that matches the kind and is
// open in the client.
void ForEachProjectDocumentOfKind(const QString& KindFilter, const QString& Document,
                                  const std::function<void(const InterfacePtr<IServerDocument>&)>& CallBack);

} // namespace atlasdesk
