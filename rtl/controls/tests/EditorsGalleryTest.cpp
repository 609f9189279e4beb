// Lays out the cell editors, tree list, sections panel, smooth label, icon, image combo box
// and a dialog in the library's own frame, and saves pictures per look for a person to check.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QtEndian>

#include "rtl/controls/tests/GalleryLooks.h"
#include "rtl/controls/edits/xpdxEdit.h"
#include "rtl/controls/edits/XPExtCombo.h"
#include "rtl/controls/widgets/XPIcon.h"
#include "rtl/controls/widgets/XPInstrument.h"
#include "rtl/controls/containers/XPSplit.h"
#include "rtl/controls/containers/XPThemeForm.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/TestSupport.h"

namespace {

// A one-image 32-bit icon file: a disc fading out towards its edge.
QByteArray DiscIcon(int Size) {
    QByteArray data(6 + 16 + 40, '\0');
    auto put16 = [&](int At, uint16_t V) { qToLittleEndian(V, data.data() + At); };
    auto put32 = [&](int At, uint32_t V) { qToLittleEndian(V, data.data() + At); };
    const int pixels = Size * Size * 4, mask = ((Size + 31) / 32) * 4 * Size;
    put16(2, 1);
    put16(4, 1);
    data[6] = static_cast<char>(Size);
    data[7] = static_cast<char>(Size);
    put16(10, 1);
    put16(12, 32);
    put32(14, static_cast<uint32_t>(40 + pixels + mask));
    put32(18, 22);
    put32(22, 40);
    put32(26, static_cast<uint32_t>(Size));
    put32(30, static_cast<uint32_t>(Size * 2));
    put16(34, 1);
    put16(36, 32);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const double d = std::hypot(x - Size / 2.0 + 0.5, y - Size / 2.0 + 0.5) / (Size / 2.0);
            const int a = d >= 1 ? 0 : static_cast<int>(255 * (1 - d * d));
            data.append(static_cast<char>(0x30))
                .append(static_cast<char>(0x90))
                .append(static_cast<char>(0xE0));
            data.append(static_cast<char>(a));
        }
    data.append(QByteArray(mask, '\0'));
    return data;
}

void BuildEditors(QWidget& form) {
    auto* edit = new TXPDXEdit(&form);
    edit->setGeometry(8, 8, 150, 21);
    edit->SetText("Cell editor text");
    edit->setSelection(5, 6);
    auto* password = new TXPDXEdit(&form);
    password->setGeometry(8, 36, 150, 21);
    password->SetPasswordChar(u'*');
    password->SetText("secret");
    auto* button = new TXPDXButtonEdit(&form);
    button->setGeometry(8, 64, 150, 21);
    button->SetText("C:/boards/main.bit");
    auto* off = new TXPDXButtonEdit(&form);
    off->setGeometry(8, 92, 150, 21);
    off->SetText("Disabled");
    off->setEnabled(false);

    auto* label = new TXPSmoothLabel(&form);
    label->SetAutoSize(false);
    label->setGeometry(8, 124, 150, 18);
    label->SetEndEllipsis(true);
    label->SetCaption("A smooth label whose caption is cut with an ellipsis");
    auto* icon = new TXPIcon(&form);
    icon->move(8, 150);
    icon->SetData(DiscIcon(32));

    auto* images = new TImageList(&form, 16, 16);
    for (QColor c : {QColor(Qt::red), QColor(Qt::darkGreen), QColor(Qt::blue)}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 12, 12);
        images->Add(image);
    }
    auto* combo = new TXPImageComboBox(&form);
    combo->setGeometry(48, 156, 124, 22);
    combo->SetOptions({icbDrawImageFirst, icbUseDefaultIndexes, icbDrawImageInEditor});
    combo->SetStyle(csDropDownList);
    combo->SetItems({"Red board", "Green board", "Blue board"});
    combo->SetImages(images);
    combo->SetItemIndex(1);
}

void BuildTreeList(QWidget& form, TSelectionDrawStyle Style, int X) {
    auto* grid = new TXPTreeList(&form);
    grid->setGeometry(X, 200, 300, 170);
    grid->SelectionDrawStyle = Style;
    grid->ShowOddRowColor = true;
    grid->SetLookAndFeel(lfUltraFlat);
    grid->CreateColumn("Column_Pin", "Pin");
    grid->CreateColumn("Column_Signal", "Signal");
    grid->CreateColumn("Column_Bank", "Bank");
    grid->CreateColumn("Column_Key", "Key")->PasswordChar = u'*';
    for (int r = 0; r < 8; ++r)
        grid->AddNode(nullptr,
                      {QStringLiteral("P%1").arg(r + 1), QStringLiteral("DATA%1").arg(r), "2", "secret"});
    for (int c = 0; c < 4; ++c)
        grid->Columns(c)->SetWidth(70);
    for (int r : {2, 3, 4})
        grid->SetSelected(grid->TopNodes(r), true);
    grid->ColFirst = 1;
    grid->ColLast = 2;
}

void BuildSections(QWidget& form) {
    auto* panel = new TXPSectionsPanel(&form);
    panel->setGeometry(180, 8, 150, 180);
    panel->SetMargin(4);
    const char* names[] = {"Chain", "Devices", "Log"};
    for (int i = 0; i < 3; ++i) {
        auto* section = new TXPSection(panel);
        section->SetTransparent(false);
        section->SetColor(i == 1 ? 0xF0F0F0 : 0xFFFFFF);
        section->SetShowBorder(true);
        section->MinSize = 30;
        section->SizeCoef = i + 1;
        auto* caption = new TXPSmoothLabel(section);
        caption->SetCaption(names[i]);
        caption->move(4, 4);
        section->Splitter()->SetTransparent(false);
    }
    panel->UpdateLayout();
}

} // namespace

TEST(EditorsGallery, SavesOnePicturePerLook) {
    const QString dir = testing_support::ScreenshotsDir();
    QDir().mkpath(dir);
    for (const TGalleryLook& look : cGalleryLooks) {
        QWidget form;
        form.resize(640, 380);
        UseGalleryLook(look, form);
        BuildEditors(form);
        BuildSections(form);
        BuildTreeList(form, sdsRowColumn, 8);
        BuildTreeList(form, sdsSpreadsheet, 330);
        form.show();
        EXPECT_TRUE(form.grab().toImage().save(dir + QStringLiteral("/editors_%1.png").arg(look.Name)));
    }
    SetCurrentVisualStyle(vsXP);
    UpdateXPColors();
    const struct {
        const char* Name;
        Qt::WindowFlags Flags;
        bool Maximized;
    } dialogs[] = {
        {"theme_form_dialog",
         Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint,
         false},
        {"theme_form_sizeable",
         Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint,
         false},
    };
    for (const auto& d : dialogs) {
        QWidget dialog(nullptr, d.Flags);
        dialog.setWindowTitle("Board settings for the main chain");
        dialog.resize(320, 120);
        auto* frame = new TThemeForm(&dialog, TFormThemeData_WinXP::ThemeDataInstance());
        if (std::string(d.Name) == "theme_form_sizeable") frame->BorderStyle = bsSizeable;
        auto* edit = new TXPDXButtonEdit(&dialog);
        edit->setGeometry(dialog.contentsRect().left() + 8, dialog.contentsRect().top() + 8, 200, 21);
        dialog.show();
        EXPECT_TRUE(dialog.grab().toImage().save(dir + QStringLiteral("/%1.png").arg(d.Name)));
    }
}
