// The component editor of a database library: the fields of one row as names and values,
// the values editable.
#pragma once

#include <memory>

#include <QDialog>

class QPushButton;
class QTableWidget;
class TParameterList;

namespace atlasdesk {

class TEditDatabaseComponentForm : public QDialog {
public:
    // Parameters: name-value pairs of a parameter string, each encoded as the runtime's
    // parameter strings encode nested values.
    TEditDatabaseComponentForm(const QString& Caption, const QString& Parameters, QWidget* Parent = nullptr);
    ~TEditDatabaseComponentForm() override;
    // The pairs with the values as they are now.
    QString Parameters() const;

    QTableWidget* Grid;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    std::unique_ptr<TParameterList> FParameters;
};

// Shows the editor; on OK Parameters becomes the pairs with the edited values and the
// answer is true, on Cancel it stays and the answer is false. While a dialog hook is set,
// the hook answers, and an OK may give the edited pairs in the request's text.
bool EditDatabaseComponent(const QString& Caption, QString& Parameters);

} // namespace atlasdesk
