/*
 * Shows a crosspoint switch as a column of input rows and one of output rows with the connections
 * drawn between them, and lets the user add, remove and apply connections. Rows and pending picks
 * point into a signal model loaded from the configuration text, so they are dropped before it is
 * reloaded. Adding or removing waits in a nested event loop while row clicks, Esc or a refresh
 * change Mode, the state that ties the handlers together. Edits stay in the model until Apply
 * writes its select codes to a register, which is also what the synchronized mark compares
 * against.
 */
#include "benchware/CrosspointSwitch/Form_CrosspointSwitch.h"

#include <algorithm>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/base/XPBitmapUtils.h"
#include "rtl/dio/RT_BaseDIO.h"

namespace benchware {

namespace {

// Register 0 tells how many select digits count; register 1 holds the digits.
constexpr int32_t cRegisterMuxesLength = 0;
constexpr int32_t cRegisterMuxesValue = 1;
constexpr int cRowPitch = 24;
constexpr int cFirstRowTop = 48;
constexpr int cRowWidth = 100;
constexpr int cRowHeight = 18;
constexpr int cSpacerWidth = 8;
// The client area below the background panel, as the form was laid out.
constexpr int cFormMargin = 139 - 120;
constexpr int cEnd = 8;   // where the end circles sit, from either side
constexpr int cStub = 40; // where the lines leave the rows, from either side
constexpr TColor cRowTextColor = RGB(48, 56, 90);

// The parent owns the control and deletes it, so the form keeps plain pointers.
template <class T> T* Make(QWidget* Parent, const char* Name, QRect Bounds) {
    auto* control = new T(Parent);
    control->setObjectName(QString::fromLatin1(Name));
    control->setGeometry(Bounds);
    return control;
}

QFont HeaderFont(int PixelHeight) {
    QFont font(QStringLiteral("Arial Black"));
    font.setPixelSize(PixelHeight);
    font.setWeight(QFont::Black);
    return font;
}

// The middle of a row, measured from the top of the connections box. Row 0 covers 48 to 65 in the
// panel and the box starts at 45, so its middle is 56 - 45 = 11; row 2 gives 59.
int RowCentre(int Row) {
    return cRowPitch * Row + 11;
}

// The select codes as a number's digits: texts of different lengths compare by value.
QString Normalised(const QString& Codes, int Width) {
    // With width 4, "12" becomes "0012" and "00012" also becomes "0012". A width of zero or less
    // still keeps one digit, so empty text compares as "0".
    QString text = Codes.right(std::max(Width, 1));
    return text.rightJustified(std::max(Width, 1), u'0');
}

} // namespace

// One signal's row: the signal's name beside a spacer on the connections' side. Every
// mouse event of the row and of what it holds goes to the form's row handlers.
class TCrosspointRow : public TInstrumentPanel {
public:
    TCrosspointRow(TCrosspointSwitchForm& AForm, QWidget* Parent, TCompoundSignal* ASignal, bool AIsInput)
        : TInstrumentPanel(Parent)
        , Signal(ASignal)
        , IsInput(AIsInput)
        , FForm(AForm) {
        // Without tracking, Qt sends move events only while a button is held, and the hover in
        // mouseMoveEvent would be missed.
        setMouseTracking(true);
        auto* spacer = new QWidget(this);
        spacer->setObjectName(QStringLiteral("Bevel"));
        spacer->setGeometry(AIsInput ? cRowWidth - cSpacerWidth : 0, 0, cSpacerWidth, cRowHeight);
        // The spacer and the label let the mouse through, so the row itself gets the clicks and
        // hovers over its whole area.
        spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
        Label = new TInstrumentLabel(this);
        Label->setObjectName(QStringLiteral("Label"));
        Label->SetAutoSize(false);
        Label->setGeometry(AIsInput ? 0 : cSpacerWidth, 0, cRowWidth - cSpacerWidth, cRowHeight);
        Label->SetAlignment(AIsInput ? taRightJustify : taLeftJustify);
        Label->SetLayout(tlCenter);
        Label->SetFontColor(cRowTextColor);
        Label->setText(ASignal->Name);
        Label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    TCompoundSignal* Signal;
    bool IsInput;
    TInstrumentLabel* Label;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override {
        TInstrumentPanel::mouseReleaseEvent(Event);
        // Qt sends the release to the widget that was pressed, even when the cursor has left it;
        // the test on rect() lets the user drag off the row to take a click back.
        if (Event->button() != Qt::LeftButton || !rect().contains(Event->position().toPoint())) return;
        if (IsInput)
            FForm.InputRowClick(Signal);
        else
            FForm.OutputRowClick(Signal);
    }
    void mouseMoveEvent(QMouseEvent* Event) override {
        TInstrumentPanel::mouseMoveEvent(Event);
        // A pick can start while the cursor already rests on a row, which brings no new enter
        // event, so each move reports the hover again.
        Hover(true);
    }
    void enterEvent(QEnterEvent* Event) override {
        TInstrumentPanel::enterEvent(Event);
        Hover(true);
    }
    void leaveEvent(QEvent* Event) override {
        TInstrumentPanel::leaveEvent(Event);
        Hover(false);
    }

private:
    void Hover(bool Inside) {
        if (IsInput)
            FForm.InputRowHover(Signal, Inside);
        else
            FForm.OutputRowHover(Signal, Inside);
    }

    TCrosspointSwitchForm& FForm;
};

namespace {

// Shows the connections' picture as it stands.
class TConnectionsBox : public QWidget {
public:
    TConnectionsBox(QWidget* Parent, const QImage& ABitmap)
        : QWidget(Parent)
        , FBitmap(ABitmap) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (FBitmap.isNull()) return;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), FBitmap);
    }

private:
    // A reference to the form's image, not a copy: when RepaintConnections replaces the image, the
    // next paint shows the new one.
    const QImage& FBitmap;
};

} // namespace

TCrosspointSwitchForm::TCrosspointSwitchForm(IKorvoDevice* ADevice, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("CrosspointSwitchForm"));
    setWindowFlag(Qt::Tool, true);
    // The form must be able to take the focus, or Esc would not reach keyPressEvent during a pick.
    setFocusPolicy(Qt::StrongFocus);
    resize(cRackInstrumentWidth, 139);
    Panel_Main = Make<TInstrumentBackgroundPanel>(this, "Panel_Main", QRect(0, 0, cRackInstrumentWidth, 120));
    Panel_Main->SetTitle(QStringLiteral("Crosspoint Switch Module"));
    Panel_Main->SetPortID(-1);

    Header1 = Make<TInstrumentCaption>(Panel_Main, "Header1", QRect(48, 28, 100, 16));
    Header2 = Make<TInstrumentCaption>(Panel_Main, "Header2", QRect(464, 28, 100, 16));
    for (auto [header, caption] : {std::pair{Header1, "INPUTS"}, std::pair{Header2, "OUTPUTS"}}) {
        header->setFont(HeaderFont(12));
        header->SetFontColor(RGB(164, 164, 175));
        header->setText(QString::fromLatin1(caption));
    }
    PBox_Connections = new TConnectionsBox(Panel_Main, ConnectionsBitmap);
    PBox_Connections->setObjectName(QStringLiteral("PBox_Connections"));
    // The box fills the gap between the columns: input rows end at 48 + 100 = 148 and output rows
    // start at 464. Its height stays 0 until RepaintConnections sizes it.
    PBox_Connections->setGeometry(148, 45, 316, 0);

    Check_Synchronized = Make<TInstrumentCheckBox>(Panel_Main, "Check_Synchronized", QRect(104, 92, 18, 18));
    Check_Synchronized->setEnabled(false);
    Label_Synchronized = Make<TInstrumentLabel>(Panel_Main, "Label_Synchronized", QRect(120, 92, 121, 18));
    Label_Synchronized->SetAutoSize(false);
    Label_Synchronized->SetLayout(tlCenter);
    Label_Synchronized->SetFontColor(clWhite);
    Label_Synchronized->setFont(HeaderFont(9));
    Label_Synchronized->setText(QStringLiteral("Not Synchronized"));

    const auto button = [this](const char* Name, const char* Caption, QRect Bounds,
                               void (TCrosspointSwitchForm::*Click)()) {
        auto* b = Make<TInstrumentButton>(Panel_Main, Name, Bounds);
        b->setText(QString::fromLatin1(Caption));
        connect(b, &QToolButton::clicked, this, [this, Click] { (this->*Click)(); });
        return b;
    };
    Button_AddConn = button("Button_AddConn", "Add Connection", QRect(576, 48, 100, 18),
                            &TCrosspointSwitchForm::Button_AddConnClick);
    Button_RemoveConn = button("Button_RemoveConn", "Remove Connection", QRect(576, 72, 100, 18),
                               &TCrosspointSwitchForm::Button_RemoveConnClick);
    Button_Apply =
        button("Button_Apply", "Apply", QRect(48, 92, 50, 18), &TCrosspointSwitchForm::Button_ApplyClick);
    Panel_Main->SetStyle(ipsDarkGray);
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    // Without a device, Crosspoint stays null, and the methods below test for that before they
    // touch the model.
    if (!ADevice) return;
    Crosspoint = std::make_unique<TSignalCrosspoint>();
    ConfigurationText.clear();
    // Taken before BuildRows grows the panel; later layouts start from this height, so repeated
    // rebuilds do not add up.
    BaseHeight = Panel_Main->height();
    MuxesLength = int(GetProcessorRegisterValue(cRegisterMuxesLength));
    ConnectionHint = new QLabel(this, Qt::ToolTip);
    ConnectionHint->setObjectName(QStringLiteral("ConnectionHint"));
    ConnectionHint->setMargin(4);
    ConnectionHint->setStyleSheet(
        QStringLiteral("background: #FFFFE1; color: black; border: 1px solid black;"));
    ConnectionHint->hide();
    Mode = cModeIdle;
    // The result is not needed here: with no configuration the text stays empty, and the model is
    // loaded from that.
    ReadConfiguration();
    Crosspoint->LoadFromConfiguration(ConfigurationText);
    BuildRows();
}

TCrosspointSwitchForm::~TCrosspointSwitchForm() {
    // A pick still waiting ends with the form.
    Mode = cModeCancelled;
    // The rows hold a reference to the form and pointers into its model, so they are deleted here,
    // while both still exist, rather than later with the panel's other children.
    RemoveRows();
}

int32_t TCrosspointSwitchForm::GetInstrumentHeight() {
    // The panel alone counts, without the 19 pixels the form has below it.
    return Panel_Main->height();
}

void TCrosspointSwitchForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

void TCrosspointSwitchForm::AttachDevice(IKorvoDevice* ADevice) {
    TRackInstrumentForm::AttachDevice(ADevice);
    UpdateSyncState();
}

void TCrosspointSwitchForm::showEvent(QShowEvent* Event) {
    TRackInstrumentForm::showEvent(Event);
    UpdateSyncState();
}

void TCrosspointSwitchForm::keyPressEvent(QKeyEvent* Event) {
    // Esc only sets the mode; the loop in WaitForClick sees it and ends the pick. When idle, the
    // key goes on to the base class.
    if (Event->key() == Qt::Key_Escape && Mode != cModeIdle) {
        Mode = cModeCancelled;
        Event->accept();
        return;
    }
    TRackInstrumentForm::keyPressEvent(Event);
}

// True only when the decoded text differs from the one held. An empty answer keeps the last
// configuration instead of clearing it.
bool TCrosspointSwitchForm::ReadConfiguration() {
    const QString raw = GetSchComponentConfigurationText(GetKorvoCore());
    if (raw.isEmpty()) return false;
    const QString text = DecodeSignalParameterText(raw);
    if (text == ConfigurationText) return false;
    ConfigurationText = text;
    return true;
}

void TCrosspointSwitchForm::RefreshConfiguration() {
    // Connections made by hand are not written to ConfigurationText, so an unchanged configuration
    // must leave the model alone; a changed one replaces them.
    if (!Crosspoint || !ReadConfiguration()) return;
    // A pick in progress points into the model that is about to go.
    if (Mode != cModeIdle) Mode = cModeCancelled;
    PendingInput = nullptr;
    PendingOutput = nullptr;
    // The rows go before the model is reloaded because each holds a pointer to one of its signals.
    // If a pick was running, Mode stays cancelled here, and the method that started the pick sets
    // it back to idle.
    RemoveRows();
    Crosspoint->LoadFromConfiguration(ConfigurationText);
    BuildRows();
    UpdateSyncState();
}

QString TCrosspointSwitchForm::SelectCodes() const {
    return Crosspoint ? CutSelectCodes(Crosspoint->BuildSelectCodes(), MuxesLength) : QStringLiteral("0");
}

void TCrosspointSwitchForm::UpdateSyncState() {
    const QString hardware = GetProcessorRegisterWideValue(cRegisterMuxesValue);
    // Both sides are brought to the same width first, so leading zeros in one of them do not count
    // as a difference.
    const bool same = Normalised(SelectCodes(), MuxesLength) == Normalised(hardware, MuxesLength);
    Check_Synchronized->SetChecked(same);
    Label_Synchronized->setText(same ? QStringLiteral("Synchronized") : QStringLiteral("Not Synchronized"));
    Panel_Main->update();
}

void TCrosspointSwitchForm::Button_ApplyClick() {
    if (!FKorvoDevice) return;
    const InterfacePtr<IJTagChannel> channel = FKorvoDevice->JTagChannel();
    // Nothing is written unless the device answers on its JTAG channel.
    if (!channel || !channel->DeviceOnline(FKorvoDevice->JTagIndex())) return;
    SetProcessorRegisterWideValue(cRegisterMuxesValue, SelectCodes());
    // The register is read again and compared, so the mark does not just assume that the write
    // took effect.
    UpdateSyncState();
}

void TCrosspointSwitchForm::Button_AddConnClick() {
    // The wait below runs the event loop, in which another click could arrive; the mode test keeps
    // a second pick from starting inside the first.
    if (Mode != cModeIdle || !Crosspoint) return;
    QPointer<TCrosspointSwitchForm> alive(this);
    bool made = false;
    // False means the form was destroyed during the wait, so no member may be touched after it. A
    // cancelled pick returns true with made false and goes on to the clean-up below.
    if (!WaitForClick(cModeAddChooseOutput, cModeAddOutputChosen,
                      QStringLiteral("Click on output signal, or\r\npress Esc to cancel."), made))
        return;
    if (made &&
        WaitForClick(cModeAddChooseInput, cModeAddInputChosen,
                     QStringLiteral("Click on input signal, or\r\npress Esc to cancel."), made) &&
        made && PendingInput && PendingOutput) {
        // An output has a single Connection, so picking a connected output replaces its input,
        // while one input may feed several outputs.
        PendingOutput->Connection = PendingInput;
        UpdateSyncState();
    }
    // The second wait may also have ended with the form's destruction, and its false result only
    // skips the block above.
    if (!alive) return;
    ShowPrompt(QString());
    // Mode must be idle before RepaintConnections: only then does UpdateButtons set the Add and
    // Remove buttons, and the coloured preview line is left out.
    Mode = cModeIdle;
    PendingInput = nullptr;
    PendingOutput = nullptr;
    RepaintConnections();
}

void TCrosspointSwitchForm::Button_RemoveConnClick() {
    if (Mode != cModeIdle || !Crosspoint) return;
    bool made = false;
    if (!WaitForClick(cModeRemoveChooseOutput, cModeRemoveOutputChosen,
                      QStringLiteral("Click on connected output signal, or\r\npress Esc to cancel."), made))
        return;
    if (made && PendingOutput) {
        // Clicking an output without a connection is accepted too and leaves it as it was.
        PendingOutput->Connection = nullptr;
        UpdateSyncState();
    }
    ShowPrompt(QString());
    Mode = cModeIdle;
    PendingOutput = nullptr;
    RepaintConnections();
}

// Runs a nested event loop until Mode reaches Done, is cancelled, or the application is
// deactivated or closing. It returns false only when the form has been destroyed; Made tells
// whether the click came.
bool TCrosspointSwitchForm::WaitForClick(uint8_t Start, uint8_t Done, const QString& Prompt, bool& Made) {
    // Focus moves from the clicked button to the form, so that Esc arrives in keyPressEvent.
    if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
    EnableButtons(false);
    ShowPrompt(Prompt);
    Mode = Start;
    // The cursor is not held inside the panel: a pick ends instead when the application
    // loses the focus, as it would when the user leaves for another window.
    QPointer<TCrosspointSwitchForm> alive(this);
    // Once set it stays set, so leaving the application and coming back still ends the pick.
    bool deactivated = false;
    const QMetaObject::Connection watch = connect(
        qApp, &QGuiApplication::applicationStateChanged, this,
        [&deactivated](Qt::ApplicationState State) { deactivated |= State != Qt::ApplicationActive; });
    // The pointer is tested first because Mode belongs to the form and cannot be read once it is
    // gone. Each pass sleeps until an event arrives; the handlers it runs are what change Mode.
    while (alive && Mode != cModeCancelled && Mode != Done && !deactivated &&
           !QCoreApplication::closingDown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The watch writes to a local variable of this call, so it must be cut before returning.
    QObject::disconnect(watch);
    if (!alive) return false;
    // Mode is not idle yet, so this switches on all three buttons; the caller either starts
    // another wait or settles them through RepaintConnections.
    EnableButtons(true);
    Made = Mode == Done;
    return true;
}

void TCrosspointSwitchForm::ShowPrompt(const QString& Prompt) {
    if (!ConnectionHint) return;
    ConnectionHint->hide();
    if (Prompt.isEmpty()) return;
    QString shown = Prompt;
    // The prompts break lines with "\r\n"; the label needs only the "\n".
    shown.remove(u'\r');
    ConnectionHint->setText(shown);
    ConnectionHint->adjustSize();
    // The hint is a window of its own, placed in screen coordinates with its right edge at the
    // panel's. Its width is right only after adjustSize.
    const QPoint topRight = Panel_Main->mapToGlobal(QPoint(Panel_Main->width(), 0));
    ConnectionHint->move(topRight.x() - ConnectionHint->width(), topRight.y());
    ConnectionHint->show();
}

void TCrosspointSwitchForm::EnableButtons(bool Enabled) {
    for (TInstrumentButton* b : {Button_AddConn, Button_RemoveConn, Button_Apply})
        b->setEnabled(Enabled);
    if (Enabled) UpdateButtons();
}

void TCrosspointSwitchForm::UpdateButtons() {
    // The buttons stay off while a pick runs.
    if (Mode != cModeIdle || !Crosspoint) return;
    int connected = 0;
    for (int j = 0; j < Crosspoint->OutputCount(); ++j)
        if (Crosspoint->GetOutput(j)->Connection) ++connected;
    // With 8 outputs, 8 connected turns Add off and none connected turns Remove off; with no
    // outputs at all both are off.
    Button_AddConn->setEnabled(connected < Crosspoint->OutputCount());
    Button_RemoveConn->setEnabled(connected > 0);
}

void TCrosspointSwitchForm::InputRowClick(TCompoundSignal* Signal) {
    if (Mode != cModeAddChooseInput) return;
    // The click only records the choice. The connection is made after WaitForClick returns, and
    // from this moment the cursor leaving the row no longer clears PendingInput.
    Mode = cModeAddInputChosen;
    PendingInput = Signal;
}

void TCrosspointSwitchForm::InputRowHover(TCompoundSignal* Signal, bool Inside) {
    if (Mode != cModeAddChooseInput) return;
    PendingInput = Inside ? Signal : nullptr;
    RepaintConnections();
}

void TCrosspointSwitchForm::OutputRowClick(TCompoundSignal* Signal) {
    // One handler serves both kinds of pick; the mode tells which one is waiting, and a click in
    // any other mode is ignored.
    if (Mode == cModeAddChooseOutput)
        Mode = cModeAddOutputChosen;
    else if (Mode == cModeRemoveChooseOutput)
        Mode = cModeRemoveOutputChosen;
    else
        return;
    PendingOutput = Signal;
}

void TCrosspointSwitchForm::OutputRowHover(TCompoundSignal* Signal, bool Inside) {
    if (Mode != cModeAddChooseOutput && Mode != cModeRemoveChooseOutput) return;
    // Leaving the row clears the choice, so the red preview of a removal goes away with the
    // cursor.
    PendingOutput = Inside ? Signal : nullptr;
    RepaintConnections();
}

void TCrosspointSwitchForm::BuildRows() {
    if (!Crosspoint) return;
    const auto add = [this](TCompoundSignal* Signal, int Index, bool IsInput) {
        auto* row = new TCrosspointRow(*this, Panel_Main, Signal, IsInput);
        row->setObjectName(QStringLiteral("%1Row%2").arg(IsInput ? u"Input"_qs : u"Output"_qs).arg(Index));
        row->setGeometry((IsInput ? Header1 : Header2)->x(), cFirstRowTop + cRowPitch * Index, cRowWidth,
                         cRowHeight);
        // Qt keeps a child hidden when it is added to a parent already on screen, as happens after
        // a refresh.
        row->show();
        FRows.push_back(row);
    };
    for (int i = 0; i < Crosspoint->InputCount(); ++i)
        add(Crosspoint->GetInput(i), i, true);
    for (int j = 0; j < Crosspoint->OutputCount(); ++j)
        add(Crosspoint->GetOutput(j), j, false);

    const int rows = std::max(Crosspoint->InputCount(), Crosspoint->OutputCount());
    // The base height has room for two rows, 48 pixels. Eight rows add 8 x 24 - 48 = 144, so a
    // panel of 120 grows to 264, the bottom controls move to 240 and the form becomes 283 high.
    const int extra = std::max(0, cRowPitch * rows - 48);
    const int bottomRow = BaseHeight + extra - 24;
    Button_Apply->move(Button_Apply->x(), bottomRow);
    Check_Synchronized->move(Check_Synchronized->x(), bottomRow);
    Label_Synchronized->move(Label_Synchronized->x(), bottomRow);
    Panel_Main->resize(Panel_Main->width(), BaseHeight + extra);
    resize(width(), Panel_Main->height() + cFormMargin);
    if (TInstrumentLabel* title = Panel_Main->Label_Title())
        title->move(title->x(), Panel_Main->height() - 20);
    Panel_Main->UpdateChildControls();
    RepaintConnections();
}

void TCrosspointSwitchForm::RemoveRows() {
    // Deleting a row also takes it out of the panel's children. The list is emptied afterwards, so
    // a later call, such as the destructor's, does not delete it twice.
    for (TCrosspointRow* row : FRows)
        delete row;
    FRows.clear();
}

void TCrosspointSwitchForm::DrawConnection(QPainter& Painter, int InputRow, int OutputRow,
                                           const QColor& Color) const {
    const int w = ConnectionsBitmap.width();
    const int yi = RowCentre(InputRow);
    const int yo = RowCentre(OutputRow);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Color);
    Painter.drawEllipse(QPointF(cEnd, yi), 4.5, 4.5);
    Painter.drawEllipse(QPointF(w - cEnd, yo), 4.5, 4.5);
    Painter.setPen(QPen(Color, 1));
    Painter.setBrush(Qt::NoBrush);
    // In a box 316 wide the line runs level from 8 to 40, slants to 276 and runs level to 308.
    // From input row 0 to output row 2 it goes from height 11 to 59.
    const QPoint line[] = {{cEnd, yi}, {cStub, yi}, {w - cStub, yo}, {w - cEnd, yo}};
    Painter.drawPolyline(line, 4);
}

void TCrosspointSwitchForm::DrawUnconnected(QPainter& Painter, int Row, bool InputSide) const {
    const int w = ConnectionsBitmap.width();
    const int y = RowCentre(Row);
    // The same mark serves both sides, mirrored: a circle at the outer end, a short line to the
    // stub and a cross there. In a box 316 wide the cross is centred on 40 for an input and on 276
    // for an output.
    const int end = InputSide ? cEnd : w - cEnd;
    const int stub = InputSide ? cStub : w - cStub;
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Qt::white);
    Painter.drawEllipse(QPointF(end, y), 4.5, 4.5);
    Painter.setBrush(Qt::NoBrush);
    Painter.setPen(QPen(Qt::white, 1));
    Painter.drawLine(stub, y, end, y);
    Painter.setPen(QPen(Qt::white, 2));
    Painter.drawLine(stub - 4, y - 4, stub + 4, y + 4);
    Painter.drawLine(stub + 4, y - 4, stub - 4, y + 4);
}

void TCrosspointSwitchForm::RepaintConnections() {
    if (!Crosspoint) return;
    const int rows = std::max(Crosspoint->InputCount(), Crosspoint->OutputCount());
    // The box is resized first because the image takes its size: three rows give 72 pixels.
    // Without rows the image stays null and the box paints nothing.
    PBox_Connections->resize(PBox_Connections->width(), cRowPitch * rows);
    ConnectionsBitmap = QImage();
    if (rows > 0) {
        ConnectionsBitmap = QImage(PBox_Connections->size(), QImage::Format_ARGB32_Premultiplied);
        ConnectionsBitmap.fill(Qt::transparent);
        QPainter painter(&ConnectionsBitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Marks the inputs that some output uses; the loop after the outputs draws the rest as
        // unconnected.
        std::vector<bool> used(size_t(Crosspoint->InputCount()), false);
        for (int j = 0; j < Crosspoint->OutputCount(); ++j) {
            const TCompoundSignal* connection = Crosspoint->GetOutput(j)->Connection;
            // Signals are matched by name. A connection whose input is not found gives -1, and its
            // output is drawn as unconnected.
            const int input = connection ? Crosspoint->IndexOfInput(connection->Name) : -1;
            if (input >= 0) {
                DrawConnection(painter, input, j, Qt::white);
                used[size_t(input)] = true;
            } else {
                DrawUnconnected(painter, j, false);
            }
        }
        for (int i = 0; i < Crosspoint->InputCount(); ++i)
            if (!used[size_t(i)]) DrawUnconnected(painter, i, true);
        // The previews are drawn last, to lie over the white lines: green for the connection about
        // to be added, red for the one about to be removed.
        const int pendingOutput = PendingOutput ? Crosspoint->IndexOfOutput(PendingOutput->Name) : -1;
        if (Mode == cModeAddChooseInput && PendingInput && pendingOutput >= 0)
            DrawConnection(painter, Crosspoint->IndexOfInput(PendingInput->Name), pendingOutput,
                           QColor(0, 255, 0));
        if (Mode == cModeRemoveChooseOutput && pendingOutput >= 0 && PendingOutput->Connection) {
            const int input = Crosspoint->IndexOfInput(PendingOutput->Connection->Name);
            if (input >= 0) DrawConnection(painter, input, pendingOutput, QColor(255, 0, 0));
        }
        // The painter must let go of the image before SmoothBitmapRect works on its pixels.
        painter.end();
        SmoothBitmapRect(ConnectionsBitmap, 1, 1, ConnectionsBitmap.width() - 1,
                         ConnectionsBitmap.height() - 1, 255);
    }
    PBox_Connections->update();
    UpdateButtons();
}

} // namespace benchware
