#include "rtl/controls/design/ControlLibraryDesign.h"

#include <QFontMetrics>
#include <QObject>
#include <QPainter>

#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/controls/widgets/XPLabels.h"

const char* const CControlLibraryPalettePage = "Varnox Standard";

const QStringList& ControlLibraryPaletteClasses() {
    static const QStringList classes = {
        "TWinXPPageControl", "TWinXPTabControl", "TXPBitBtn",      "TXPButton",        "TXPButtonEdit",
        "TXPButtonEx",       "TXPCheckBox",      "TXPComboBox",    "TXPDirectoryEdit", "TXPEdit",
        "TXPExtPanel",       "TXPFileNameEdit",  "TXPGroupBox",    "TXPHistoryEdit",   "TXPImageList",
        "TXPLabel",          "TXPListBox",       "TXPProgressBar", "TXPRadioButton",   "TXPRadioGroup",
        "TXPScrollBar",      "TXPSpeedButton",   "TXPSpinEdit",    "TXPSplitButton",   "TXPSplitter",
        "TXPTrackBar",       "TXStatusBar"};
    return classes;
}

const QStringList& ControlLibraryStreamableClasses() {
    static const QStringList classes = {"TPathLabel", "TXPUnicodeLabel", "TXPListBox", "TWinXPTabSheet"};
    return classes;
}

QString ComponentEditorFor(const QString& ClassName) {
    if (ClassName == QLatin1String("TWinXPPageControl")) return QStringLiteral("TWinXPPageCtrlEditor");
    if (ClassName == QLatin1String("TWinXPTabSheet")) return QStringLiteral("TWinXPTabSheetEditor");
    if (ClassName == QLatin1String("TXPLabel")) return QStringLiteral("TXPLabelEditor");
    return {};
}

const std::vector<TPropertyEditorRegistration>& ControlLibraryPropertyEditors() {
    static const std::vector<TPropertyEditorRegistration> editors = {
        {"TCaption", "TWinXPButton", "Caption", "TMultilineCaptionProperty"},
        {"TColor", "TPersistent", "", "TXPColorProperty"},
        {"WideChar", "TPersistent", "", "TWideCharProperty"},
        {"TXPGradient", "TPersistent", "", "TXPGradientProperty"},
    };
    return editors;
}

const std::vector<TPropertyEditorRegistration>& HiddenInstrumentProperties() {
    static const std::vector<TPropertyEditorRegistration> hidden = [] {
        std::vector<TPropertyEditorRegistration> list = {
            {"Double", "TCustomInstrumentSlider", "Increment", ""},
            {"Boolean", "TCustomInstrumentSlider", "ScaleVisible", ""},
            {"TColor", "TCustomInstrumentSlider", "Color", ""},
            {"Boolean", "TCustomInstrumentSlider", "ParentColor", ""},
            {"TInstrumentTicksInt", "TCustomInstrumentGauge", "BigTicks", ""},
            {"TMargins", "TCustomInstrumentGauge", "Margins", ""},
            {"Boolean", "TCustomInstrumentGauge", "AlignWithMargins", ""},
        };
        for (const char* name : {"BarColor", "BarMiddleColor", "BarEndColor", "BarInactiveColor"})
            list.push_back({"TColor", "TCustomInstrumentProgressBar", name, ""});
        list.push_back({"TLEDColorScheme", "TCustomInstrumentProgressBar", "ColorScheme", ""});
        for (const char* cls :
             {"TCustomInstrumentButton", "TCustomInstrumentCheckBox", "TCustomInstrumentKnob"}) {
            list.push_back({"TMargins", cls, "Margins", ""});
            list.push_back({"Boolean", cls, "AlignWithMargins", ""});
        }
        return list;
    }();
    return hidden;
}

bool IsInstrumentOfClass(const QObject* Control, const QString& ClassName) {
    if (!Control) return false;
    if (ClassName == QLatin1String("TCustomInstrumentSlider"))
        return dynamic_cast<const TCustomInstrumentSlider*>(Control);
    if (ClassName == QLatin1String("TCustomInstrumentGauge"))
        return dynamic_cast<const TCustomInstrumentGauge*>(Control);
    if (ClassName == QLatin1String("TCustomInstrumentProgressBar"))
        return dynamic_cast<const TCustomInstrumentProgressBar*>(Control);
    if (ClassName == QLatin1String("TCustomInstrumentButton"))
        return dynamic_cast<const TCustomInstrumentButton*>(Control);
    if (ClassName == QLatin1String("TCustomInstrumentCheckBox"))
        return dynamic_cast<const TCustomInstrumentCheckBox*>(Control);
    if (ClassName == QLatin1String("TCustomInstrumentKnob"))
        return dynamic_cast<const TCustomInstrumentKnob*>(Control);
    return false;
}

const QStringList& PageControlVerbs() {
    static const QStringList verbs = {"New Page", "Next Page", "Previous Page"};
    return verbs;
}

const QStringList& TabSheetVerbs() {
    static const QStringList verbs = {"New Page", "Next Page", "Previous Page", "Delete Page"};
    return verbs;
}

const QStringList& LabelPresetVerbs() {
    static const QStringList verbs = [] {
        QStringList list;
        for (const char* name : {"Smooth text label", "Path label", "Unicode label", "URL label", "Hot link"})
            list << QStringLiteral("Choose preset: ") + QLatin1String(name);
        return list;
    }();
    return verbs;
}

namespace {

bool NameTaken(const QObject* Owner, const QString& Name) {
    for (const QObject* o = Owner; o; o = o->parent()) {
        if (o->objectName() == Name) return true;
        for (const QObject* child : o->findChildren<QObject*>())
            if (child->objectName() == Name) return true;
    }
    return false;
}

} // namespace

QString UniqueComponentName(const QObject* Owner, const QString& Base) {
    for (int n = 1;; ++n) {
        const QString name = Base + QString::number(n);
        if (!NameTaken(Owner, name)) return name;
    }
}

void ExecutePageControlVerb(TWinXPPageControl& PageControl, int Index) {
    switch (Index) {
    case 0: {
        const QString name = UniqueComponentName(PageControl.window(), QStringLiteral("WinXPTabSheet"));
        TWinXPTabSheet* sheet = PageControl.AddPage(name);
        sheet->setObjectName(name);
        PageControl.SetActivePage(sheet);
        break;
    }
    case 1:
        PageControl.SelectNextPage(true);
        break;
    case 2:
        PageControl.SelectNextPage(false);
        break;
    default:
        break;
    }
}

void ExecuteTabSheetVerb(TWinXPTabSheet& Sheet, int Index) {
    TWinXPPageControl* pageControl = Sheet.PageControl();
    if (!pageControl) return;
    if (Index < 3) return ExecutePageControlVerb(*pageControl, Index);
    if (Index != 3) return;
    const int tabIndex = pageControl->TabIndex();
    delete &Sheet; // the designer's sheet is freed with its tab
    pageControl->SetTabIndex(tabIndex);
}

void ApplyLabelPreset(TXPLabel& Label, int Index) {
    if (Index < 0 || Index > 4) return;
    Label.SetGlyph(QImage());
    Label.SetGlyphLayout(xglLeft);
    Label.SetOrientation(xtoDefault);
    Label.setFont(QFont());
    Label.EllipsisPosition = Index == 1 ? epPathEllipsis : epNone;
    Label.HotTrack.TrackFontColor = Index == 4;
    Label.HotTrack.TrackFontStyle = Index >= 3;
    Label.HotTrack.TrackCursor = Index >= 3;
    if (Index == 4) {
        Label.HotTrack.HotFontColor = TXPHotTrack().HotFontColor;
        Label.setCursor(Qt::PointingHandCursor);
    }
    Label.LinkStyle = Index == 3 ? xlsNavigateInNewWindow : xlsCustom;
    Label.SetSmoothDraw(Index == 0);
}

const QStringList& XPExtraColorNames() {
    static const QStringList names = {"clMSMoneyGreen", "clMSMoneySand", "clMSMoneyViolet",
                                      "clMSMoneyBlue",  "clMSMoneyPink", "clMSMoneyApricot",
                                      "clMSMoneyCyan",  "clMSMoneyTeal"};
    return names;
}

bool XPColorByName(const QString& Name, TColor& Color) {
    static const TColor colors[] = {0x00B3C7AE, 0x00DAECF0, 0x00C8AFA4, 0x00D6CABC,
                                    0x00AFB2D0, 0x00C2F0FF, 0x00DAC6A3, 0x00CBC9A3};
    for (int i = 0; i < XPExtraColorNames().size(); ++i)
        if (XPExtraColorNames()[i].compare(Name, Qt::CaseInsensitive) == 0) {
            Color = colors[i];
            return true;
        }
    return false;
}

QString WideCharToText(uint16_t Code) {
    const int low = Code & 0xFF;
    if (low >= 33 && low <= 127) return QString(QChar(Code));
    return QStringLiteral("#%1").arg(Code);
}

uint16_t TextToWideChar(const QString& Text, int Min, int Max) {
    int value = 0;
    if (Text.isEmpty())
        value = 0;
    else if (Text.size() == 1)
        value = Text[0].unicode();
    else {
        bool ok = false;
        if (Text.startsWith(u'#')) value = Text.mid(1).toInt(&ok);
        if (!ok) throw EPropertyError(QStringLiteral("Invalid property value"));
    }
    if (value < Min || value > Max)
        throw EPropertyError(QStringLiteral("Value must be between %1 and %2").arg(Min).arg(Max));
    return uint16_t(value);
}

void RegisterControlLibraryDesign(const TDesignerRegistration& Designer) {
    if (!Designer.RegisterComponents || !Designer.RegisterClasses || !Designer.RegisterComponentEditor ||
        !Designer.RegisterPropertyEditor)
        throw Exception(QStringLiteral("Invalid component registration"));
    Designer.RegisterComponents(QString::fromLatin1(CControlLibraryPalettePage),
                                ControlLibraryPaletteClasses());
    Designer.RegisterClasses(ControlLibraryStreamableClasses());
    for (const char* name : {"TWinXPPageControl", "TWinXPTabSheet", "TXPLabel"})
        Designer.RegisterComponentEditor(QString::fromLatin1(name),
                                         ComponentEditorFor(QString::fromLatin1(name)));
    for (const TPropertyEditorRegistration& editor : ControlLibraryPropertyEditors())
        Designer.RegisterPropertyEditor(editor);
    for (const TPropertyEditorRegistration& hidden : HiddenInstrumentProperties())
        Designer.RegisterPropertyEditor(hidden);
}

void DrawColorListEntry(QPainter& Painter, const QRect& R, TColor Color, const QString& Text, bool Selected,
                        const QColor& Background) {
    const QColor color = XPQColor(Color);
    const QRect square(R.left(), R.top(), R.height(), R.height());
    Painter.save();
    Painter.setPen(Background);
    Painter.setBrush(Background);
    Painter.drawRect(square.adjusted(0, 0, -1, -1));
    const bool light = color.red() > 192 || color.green() > 192 || color.blue() > 192;
    Painter.setPen(light ? QColor(Qt::black) : Selected ? QColor(Qt::white) : color);
    Painter.setBrush(color);
    Painter.drawRect(square.adjusted(1, 1, -2, -2));
    Painter.restore();
    Painter.drawText(R.adjusted(square.width() + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, Text);
}

int ColorListEntryHeight(int Height, const QFontMetrics& Metrics) {
    return Height + Metrics.height();
}
