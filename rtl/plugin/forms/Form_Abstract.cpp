#include "rtl/plugin/forms/Form_Abstract.h"

#include <QPainter>

#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/RT_FormUtils.h"

const QStringList cNetClassScopeNames = {QStringLiteral("None"), QStringLiteral("Local Nets Only"),
                                         QStringLiteral("All Nets")};

bool TDialog::Execute() {
    BeforeExecute();
    if (ShowModal() != mrOk) return false;
    ApplyDialog();
    return true;
}

TDialogFrame::TDialogFrame(QWidget* Parent)
    : QFrame(Parent) {
    // A page holds help of its own, as forms do.
    setProperty("helpFrame", true);
}

void TDialogFrame::paintEvent(QPaintEvent*) {
    if (!parentWidget()) return;
    QPainter painter(this);
    DrawParentBackground(*this, painter);
}

namespace {
struct TKey {
    const char* Name;
    bool TPrjClassGenerationOptions::*Field;
    bool Missing;
};
constexpr TKey cKeys[] = {
    {"CompClassManualEnabled", &TPrjClassGenerationOptions::CompClassManualEnabled, false},
    {"CompClassManualRoomEnabled", &TPrjClassGenerationOptions::CompClassManualRoomEnabled, false},
    {"NetClassAutoBusEnabled", &TPrjClassGenerationOptions::NetClassAutoBusEnabled, true},
    {"NetClassAutoCompEnabled", &TPrjClassGenerationOptions::NetClassAutoCompEnabled, false},
    {"NetClassAutoNamedHarnessEnabled", &TPrjClassGenerationOptions::NetClassAutoNamedHarnessEnabled, false},
    {"NetClassManualEnabled", &TPrjClassGenerationOptions::NetClassManualEnabled, false},
};
} // namespace

void TPrjClassGenerationOptions::LoadFromIni(const TCustomIniFile& Ini) {
    for (const TKey& key : cKeys)
        this->*key.Field = Ini.ReadBool(QLatin1String(cSection), QLatin1String(key.Name), key.Missing);
}

void TPrjClassGenerationOptions::SaveToIni(TCustomIniFile& Ini) const {
    for (const TKey& key : cKeys)
        Ini.WriteBool(QLatin1String(cSection), QLatin1String(key.Name), this->*key.Field);
}
