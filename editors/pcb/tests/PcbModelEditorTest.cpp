// The footprint model editor the library tools reach through the model types: it draws a
// library's footprint into a form of its own (nothing for a footprint no library holds), and
// its edit of a part's footprint model shows the footprint's dialog with the model's name and
// library, writes what the user chose into the implementation, and changes nothing when the
// user cancels.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editors/pcb/PcbModelEditor.h"
#include "editors/pcb/PcbServer.h"
#include "rtl/idl/DocumentInterfacesDefaults.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "testing/TestSupport.h"

namespace pcb_model_editor_test {

using namespace pcb_editor;

// A library of two footprints, one a row of three pads.
QString Library() {
    const QString folder = testing_support::MakeTempDir() + QStringLiteral("/parts.pretty");
    QDir().mkpath(folder);
    testing_support::WriteFile(
        folder + QStringLiteral("/ROW3.kicad_mod"),
        "(footprint \"ROW3\" (layer \"F.Cu\")\n"
        "  (pad \"1\" thru_hole circle (at 0 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu))\n"
        "  (pad \"2\" thru_hole circle (at 2.54 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu))\n"
        "  (pad \"3\" thru_hole circle (at 5.08 0) (size 1.8 1.8) (drill 0.9) (layers *.Cu))\n"
        ")\n");
    testing_support::WriteFile(folder + QStringLiteral("/PAD1.kicad_mod"),
                               "(footprint \"PAD1\" (layer \"F.Cu\")\n"
                               "  (pad \"1\" smd rect (at 0 0) (size 2 1) (layers \"F.Cu\"))\n"
                               ")\n");
    return folder;
}

// How many pixels of the form are not the black background.
int Drawn(QWidget& AForm) {
    AForm.resize(200, 150);
    const QImage image = AForm.grab().toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += QColor(image.pixel(x, y)) != Qt::black ? 1 : 0;
    return drawn;
}

TEST(PcbModelEditor, DrawsTheLibrarysFootprintAndNothingForOneItDoesNotHold) {
    const QString folder = Library();
    InterfacePtr<TPcbServer> server(new TPcbServer);
    InterfacePtr<IModelEditor> editor(new TPcbModelEditor(*server));
    const InterfacePtr<IExternalForm> view = editor->GetExternalForm();
    ASSERT_TRUE(view);
    auto* form = dynamic_cast<TExternalForm*>(view.Get());
    QWidget* widget = form ? form->Form() : nullptr;
    ASSERT_TRUE(widget);
    const struct {
        const char* Name;
        QString Path;
        bool Shown;
    } cases[] = {
        {"ROW3", folder, true},
        {"parts:ROW3", folder, true}, // the library id's nickname is the path's
        {"ROW3", folder + QStringLiteral("/PAD1.kicad_mod"), true},
        {"NONE", folder, false},
        {"ROW3", QString(), false},
        {"ROW3", testing_support::MakeTempDir() + QStringLiteral("/missing.pretty"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " in " + c.Path.toStdString());
        editor->DrawModel(view, QString::fromUtf8(c.Name), c.Path);
        EXPECT_EQ(editor->PrepareModel(QString::fromUtf8(c.Name), c.Path), c.Shown);
        if (c.Shown)
            EXPECT_GT(Drawn(*widget), 50);
        else
            EXPECT_EQ(Drawn(*widget), 0);
    }
}

// The editor marks the pads of a footprint it drew, by pad number, and tells its listener the
// pads a user picks; a view it did not make is refused.
TEST(PcbModelEditor, MarksPadsAndReportsThePadsPicked) {
    const QString folder = Library();
    InterfacePtr<TPcbServer> server(new TPcbServer);
    InterfacePtr<IHighlightedModelEditor> editor(new TPcbModelEditor(*server));
    const InterfacePtr<IExternalForm> view = editor->GetExternalForm();
    auto* form = dynamic_cast<TExternalForm*>(view.Get());
    QWidget* widget = form ? form->Form() : nullptr;
    ASSERT_TRUE(widget);
    widget->resize(300, 150);
    editor->DrawModel(view, QStringLiteral("ROW3"), folder);
    const QColor red(255, 0, 0);
    const auto reds = [&] {
        const QImage image = widget->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) == red ? 1 : 0;
        return count;
    };
    EXPECT_EQ(reds(), 0);
    editor->HighlightComponentPins(view, QStringLiteral(",2"), 255, 0);
    EXPECT_EQ(widget->property("HighlightedPins").toString(), QStringLiteral("2"));
    const int onePad = reds();
    EXPECT_GT(onePad, 50) << "pad 2 in red";
    editor->HighlightComponentPins(view, QStringLiteral(",1,3"), 255, 0);
    EXPECT_GT(reds(), onePad * 3 / 2) << "two pads in red";
    {
        // Pad 2, not highlighted, stays visible on the black board: more than the two red pads
        // and the outline are drawn.
        const QImage image = widget->grab().toImage();
        int other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                other += c != red && c != Qt::black ? 1 : 0;
            }
        EXPECT_GT(other, onePad / 2);
    }
    editor->ShowSpecifiedPinsOnly(view, QStringLiteral(",2"));
    EXPECT_EQ(reds(), 0) << "pads 1 and 3 are not shown";
    editor->ShowSpecifiedPinsOnly(view, QStringLiteral(",1,2,3"));

    struct TListener : TInterfacedObject<IModelEditorSelectionListenerImpl> {
        void ModelPinSelectionChanged(const QString& AList) override { Picked << AList; }
        QStringList Picked;
    };
    const InterfacePtr<TListener> listener(new TListener);
    editor->RegisterListener(view, InterfacePtr<IModelEditorSelectionListener>(listener.Get()));
    (void)widget->grab();
    QPoint third;
    for (const QString& point : widget->property("PinPoints").toString().split(u';'))
        if (point.startsWith(u"3=")) {
            const QStringList xy = point.mid(2).split(u',');
            third = QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        }
    ASSERT_FALSE(third.isNull()) << widget->property("PinPoints").toString().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, third);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(listener->Picked, QStringList({QStringLiteral(",3"), QString()}));
    editor->DrawModel_PinsSelected(view, QStringLiteral("ROW3"), folder, QStringLiteral(",1"));
    EXPECT_EQ(widget->property("SelectedPins").toString(), QStringLiteral("1"));

    // A view of another kind: every operation of its own unsupported, and none used here.
    struct TOtherView : TInterfacedObject<IExternalFormDefault> {};
    const InterfacePtr<IExternalForm> other(new TOtherView);
    EXPECT_THROW(editor->ShowPinsAsSelected(other, QStringLiteral(",1")), Exception);
}

// A part's footprint model as the schematic editor's implementation holds it.
class TModel : public TInterfacedObject<ISch_ImplementationStub> {
public:
    QString Name, Location;
    QString GetState_ModelName() override { return Name; }
    void SetState_ModelName(const QString& AValue) override { Name = AValue; }
    int32_t GetState_DatafileLinkCount() override { return Location.isEmpty() ? 0 : 1; }
    InterfacePtr<ISch_ModelDatafileLink> GetState_SchDatafileLink(int32_t) override;
    void ClearAllDatafileLinks() override { Location.clear(); }
    void AddDataFileLink(const QString& AEntity, const QString& ALocation, const QString& AKind) override {
        EXPECT_EQ(AEntity, Name);
        EXPECT_EQ(AKind, QStringLiteral("PCBLIB"));
        Location = ALocation;
    }
};

class TLink : public TInterfacedObject<ISch_ModelDatafileLinkStub> {
public:
    explicit TLink(const QString& ALocation)
        : FLocation(ALocation) {}
    QString GetState_Location() override { return FLocation; }

private:
    QString FLocation;
};

InterfacePtr<ISch_ModelDatafileLink> TModel::GetState_SchDatafileLink(int32_t) {
    return InterfacePtr<ISch_ModelDatafileLink>(new TLink(Location));
}

TEST(PcbModelEditor, EditShowsTheModelsFootprintAndTakesTheUsersChoice) {
    const QString folder = Library();
    InterfacePtr<TPcbServer> server(new TPcbServer);
    InterfacePtr<IModelEditor> editor(new TPcbModelEditor(*server));
    const struct {
        const char* Chosen; // empty: the user cancels
        const char* Name;
        bool Accepted;
    } cases[] = {{"PAD1", "PAD1", true}, {"", "ROW3", false}, {"  ", "ROW3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        InterfacePtr<TModel> model(new TModel);
        model->Name = QStringLiteral("ROW3");
        model->Location = folder;
        QStringList shown;
        const auto runner = PcbModelFormRunner;
        PcbModelFormRunner = [&](TPcbModelForm& Form) {
            shown << Form.Edit_Name->text() << Form.Edit_Library->text() << Form.Label_FoundIn->text();
            if (QString::fromUtf8(c.Chosen).isEmpty()) return int(QDialog::Rejected);
            Form.Edit_Name->setText(QString::fromUtf8(c.Chosen));
            // A name of no footprint is said so.
            shown << Form.Label_FoundIn->text() << (Form.Button_OK->isEnabled() ? "enabled" : "disabled");
            return int(QDialog::Accepted);
        };
        bool accepted = !c.Accepted;
        editor->EditModel(InterfacePtr<ISch_Implementation>(model.Get()), nullptr, false, accepted);
        PcbModelFormRunner = runner;
        EXPECT_EQ(accepted, c.Accepted);
        EXPECT_EQ(model->Name.toStdString(), c.Name);
        EXPECT_EQ(model->Location, folder) << "the library stays";
        ASSERT_GE(shown.size(), 3);
        EXPECT_EQ(shown.mid(0, 3), (QStringList{QStringLiteral("ROW3"), folder, folder}));
        if (QString::fromUtf8(c.Chosen).trimmed().isEmpty() && shown.size() > 3) {
            EXPECT_EQ(shown.mid(3).join(u' ').toStdString(), "Footprint Not Found disabled");
        }
        if (c.Accepted) {
            EXPECT_EQ(shown.mid(3).join(u' '), folder + QStringLiteral(" enabled"));
        }
    }
}

} // namespace pcb_model_editor_test
