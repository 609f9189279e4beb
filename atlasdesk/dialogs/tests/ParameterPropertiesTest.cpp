// The parameter properties dialog: loads name and value, stores them on OK only.
#include <gtest/gtest.h>

#include <QLabel>

#include "atlasdesk/dialogs/Form_Parameter.h"
#include "atlasdesk/model/ModelParameters.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/edits/XPEdits.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Answers the dialog by typing into it and pressing one of its buttons.
struct TRunnerScope {
    QString Name, Value;
    const char* Button = "Button_OK";
    QStringList Shown;
    TRunnerScope() {
        ParameterPropertiesRunner = [this](TParameterPropertiesForm& form) {
            auto* name = form.findChild<TXPEdit*>(u"Edit_Name"_qs);
            auto* value = form.findChild<TXPEdit*>(u"Edit_Value"_qs);
            Shown << form.windowTitle() << name->text() << value->text();
            name->setText(Name);
            value->setText(Value);
            form.show();
            // The picture: the caption, both labels and the typed name and value.
            if (Value == u"=Alpha*2"_qs && QLatin1String(Button) == u"Button_OK"_qs) {
                EXPECT_TRUE(form.findChild<TXPButton*>(u"Button_OK"_qs)->isVisible());
                SaveScreenshot(form, u"parameter-properties"_qs);
            }
            form.findChild<TXPButton*>(QLatin1String(Button))->click();
            return form.result();
        };
    }
    ~TRunnerScope() {
        ParameterPropertiesRunner = [](TParameterPropertiesForm& form) { return form.exec(); };
    }
};

} // namespace

TEST(ParameterProperties, OKStoresTheEditsCancelKeepsTheParameter) {
    TRunnerScope runner;
    TConnective owner(nullptr);
    owner.AddParameter(u"Alpha"_qs, u"1"_qs);
    TParameter* edited = owner.AddParameter(u"Beta"_qs, u"2"_qs);
    TParameter* zeta = owner.AddParameter(u"Zeta"_qs, u"3"_qs);

    runner.Name = u"Zulu"_qs;
    runner.Value = u"=Alpha*2"_qs;
    runner.Button = "Button_Cancel";
    EXPECT_FALSE(edited->EditProperties());
    EXPECT_EQ(runner.Shown, QStringList({u"Parameter Properties"_qs, u"Beta"_qs, u"2"_qs}));
    EXPECT_EQ(edited->Name, u"Beta"_qs);
    EXPECT_EQ(edited->Value, u"2"_qs);

    runner.Button = "Button_OK";
    EXPECT_TRUE(edited->EditProperties());
    EXPECT_EQ(edited->Name, u"Zulu"_qs);
    EXPECT_EQ(edited->Value, u"=Alpha*2"_qs);
    // The owner's list stays sorted by name, so the renamed parameter is found.
    EXPECT_EQ(owner.GetParameters()->IndexOf(edited), 2);
    EXPECT_EQ(owner.GetParameters()->IndexOf(zeta), 1);
    EXPECT_EQ(owner.FindParameter(u"zulu"_qs), edited);
    EXPECT_EQ(owner.ParameterCount(), 3);

    TParameter loose(nullptr);
    loose.Name = u"Free"_qs;
    runner.Name = u"Renamed"_qs;
    runner.Value = QString();
    EXPECT_TRUE(loose.EditProperties()) << "a parameter of no list";
    EXPECT_EQ(loose.Name, u"Renamed"_qs);
    EXPECT_EQ(loose.Value, QString());
}
