#include "rtl/deviceforms/Form_MemorySpaceOptions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"

namespace {

// The strip under the dialog's controls that holds its buttons.
class TGradientPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(0xF4, 0xF4, 0xF4));
        gradient.setColorAt(1, QColor(0xD8, 0xD8, 0xD8));
        painter.fillRect(rect(), gradient);
        painter.setPen(QColor(0xB0, 0xB0, 0xB0));
        painter.drawLine(0, 0, width(), 0);
    }
};

QLabel* AddLabel(QWidget* Parent, const QString& Name, const QString& Caption, const QRect& Bounds) {
    auto* label = new QLabel(Caption, Parent);
    label->setObjectName(Name);
    label->setGeometry(Bounds);
    return label;
}

} // namespace

// Texts the address reader takes. Bare hexadecimal digits ("FF") are refused: the reader
// takes digits without a prefix as decimal, so the view would open somewhere else.
bool IsValidStartAddressText(const QString& Text) {
    int64_t value = 0;
    return ParseAddressText(Text, value);
}

TMemorySpaceOptionsForm::TMemorySpaceOptionsForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("MemorySpaceOptionsForm"));
    setWindowTitle(QStringLiteral("Memory View Properties"));
    setFixedSize(501, 286);
    QWidget* client = CreateClientArea(this);

    QLabel* heading = AddLabel(client, QStringLiteral("Label_Heading"), QStringLiteral("Configure Memory View"),
                               QRect(12, 8, 477, 20));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    QLabel* text =
        AddLabel(client, QStringLiteral("Label_Description"),
                 QStringLiteral("A memory view is a window into a physical memory space.\r\nYou can create "
                                "as many views of a memory space as required.")
                     .replace(QLatin1String("\r\n"), QLatin1String("\n")),
                 QRect(12, 30, 477, 34));
    text->setWordWrap(true);

    GroupBox_DefineView = new QGroupBox(QStringLiteral("Define Memory View"), client);
    GroupBox_DefineView->setObjectName(QStringLiteral("GroupBox_DefineView"));
    GroupBox_DefineView->setGeometry(12, 70, 477, 78);
    AddLabel(GroupBox_DefineView, QStringLiteral("Label_View"), QStringLiteral("View"),
             QRect(12, 24, 40, 20));
    Text_MemorySpaceName = new QLineEdit(QStringLiteral("New Memory View"), GroupBox_DefineView);
    Text_MemorySpaceName->setObjectName(QStringLiteral("Text_MemorySpaceName"));
    Text_MemorySpaceName->setGeometry(60, 22, 400, 22);
    AddLabel(GroupBox_DefineView, QStringLiteral("Label_IsAViewInto"),
             QStringLiteral("is a view Into Memory Space"), QRect(12, 50, 190, 20));
    Combo_MemorySpaces = new QComboBox(GroupBox_DefineView);
    Combo_MemorySpaces->setObjectName(QStringLiteral("Combo_MemorySpaces"));
    Combo_MemorySpaces->setEditable(false);
    Combo_MemorySpaces->setGeometry(210, 48, 250, 22);

    GroupBox_StartingAddress = new QGroupBox(QStringLiteral("Starting Address"), client);
    GroupBox_StartingAddress->setObjectName(QStringLiteral("GroupBox_StartingAddress"));
    GroupBox_StartingAddress->setGeometry(12, 154, 477, 82);
    Label_JumpToAddress =
        AddLabel(GroupBox_StartingAddress, QStringLiteral("Label_JumpToAddress"),
                 QStringLiteral("Start view with initial Address:"), QRect(12, 24, 195, 20));
    Text_JumpToAddress = new QLineEdit(QStringLiteral("0x0"), GroupBox_StartingAddress);
    Text_JumpToAddress->setObjectName(QStringLiteral("Text_JumpToAddress"));
    Text_JumpToAddress->setGeometry(210, 22, 250, 22);
    AddLabel(GroupBox_StartingAddress, QStringLiteral("Label_AddressHint"),
             QStringLiteral("Specify in Hex or Decimal (for example): 1000, 0x1000 or 1k"),
             QRect(12, 52, 448, 20));

    auto* bottom = new TGradientPanel(client);
    bottom->setObjectName(QStringLiteral("Panel_Bottom"));
    bottom->setGeometry(0, 244, 501, 42);
    Button_OK = CreateDialogButton(this, bottom, QStringLiteral("Button_OK"), QStringLiteral("&OK"), mrOk);
    Button_OK->setGeometry(330, 9, 75, 25);
    Button_OK->setDefault(true);
    Button_Cancel = CreateDialogButton(this, bottom, QStringLiteral("Button_Cancel"),
                                       QStringLiteral("&Cancel"), mrCancel);
    Button_Cancel->setGeometry(414, 9, 75, 25);
    Loaded();
}

bool TMemorySpaceOptionsForm::FormCloseQuery() {
    const QString name = Text_MemorySpaceName->text();
    if (name.isEmpty()) {
        ShowError(QStringLiteral("The Name field cannot be empty"));
        return false;
    }
    if (IsNewView || name.compare(PreviousName, Qt::CaseInsensitive) != 0) {
        for (const QString& used : NamesInUse)
            if (used.compare(name, Qt::CaseInsensitive) == 0) {
                ShowError(QStringLiteral("Name field invalid. Another memory view with the same name already "
                                         "exist.\r\rPlease enter another name."));
                return false;
            }
    }
    if (!IsValidStartAddressText(Text_JumpToAddress->text())) {
        ShowError(Label_JumpToAddress->text() +
                  QStringLiteral(" is not a valid Hex or decimal integer value"));
        return false;
    }
    return true;
}

void TMemorySpaceOptionsForm::done(int Result) {
    if (Result == mrOk && !FormCloseQuery()) return;
    TServerDialog::done(Result);
}
