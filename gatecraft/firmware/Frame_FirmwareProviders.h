// The list of firmware index locations, with moving, adding and removing of rows.
#pragma once

#include <functional>

#include <QStringList>
#include <QWidget>

class QPushButton;
class QTreeWidget;

namespace gatecraft {

class TFirmwareProvidersFrame : public QWidget {
public:
    explicit TFirmwareProvidersFrame(QWidget* AParent = nullptr);

    void SetEnabled(bool AValue);
    void SetProviderRows(const QStringList& AList);
    QStringList GetProviderRows() const;
    void SetDefaultProviders();
    void UpdateButtons();

    void Btn_MoveUpClick();
    void Btn_MoveDownClick();
    void Btn_AddClick();
    void Btn_RemoveClick();

    // Asks for a location ("Enter Provider URL"); false when cancelled. Tests answer it.
    std::function<bool(QString&)> InputQuery;

    QTreeWidget* Grid_Providers;
    QPushButton* Btn_MoveUp;
    QPushButton* Btn_MoveDown;
    QPushButton* Btn_Add;
    QPushButton* Btn_Remove;

private:
    void AddRow(const QString& AText);
};

// The standard input query for one provider URL of at most 255 characters.
bool QueryProviderUrl(QWidget* AParent, QString& AValue);

} // namespace gatecraft
