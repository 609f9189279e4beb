/*
 * Copies one half of the project's connection matrix into a grid of buttons, lets the user change
 * the levels there, and writes the changed pairs back. The constructor builds the buttons, legend
 * and context menu, but LoadOptions has to run before the grid is usable, because it places the
 * buttons and gives them their levels. Level changes from a click, a menu action or the defaults
 * go through SetLevel, which touches the button alone; the project is written in SaveOptions. An
 * event filter keeps the status line in step with the mouse.
 */
#include "atlasdesk/dialogs/Frame_ConnectionMatrix.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "atlasdesk/dialogs/Frame_ErrorLevels.h"
#include "atlasdesk/model/ErrorLevels.h"

namespace atlasdesk {

namespace {

// With 17 connection kinds (17 * 18 / 2 = 153 buttons) the side of the panel is 20 * 17 = 340
// pixels. The label images use the same side, so their texts line up with the cells.
constexpr int cMatrixCell = 20;
constexpr int cMatrixSide = cMatrixCell * cConnectionCodeCount;
constexpr int cLabelWidth = 165;

QImage LevelGlyph(TErrorLevel Level) {
    return ErrorLevelImage(Level).pixmap(12, 12).toImage();
}

} // namespace

TMatrixButton::TMatrixButton(QWidget* Parent, int32_t AColumn, int32_t ARow)
    : TXPButton(Parent)
    , Column(AColumn)
    , Row(ARow) {
    // Provisional size; LoadOptions sets the final geometry.
    resize(15, 15);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

TProjectPropertiesPage_Matrix::TProjectPropertiesPage_Matrix(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("ProjectPropertiesPage_Matrix"));
    Panel_Buttons = new QWidget(this);
    Panel_Buttons->setObjectName(QStringLiteral("Panel_Buttons"));
    Panel_Buttons->setFixedSize(cMatrixSide, cMatrixSide);
    Image_HText = new QLabel(this);
    Image_HText->setObjectName(QStringLiteral("Image_HText"));
    Image_HText->setFixedSize(cLabelWidth, cMatrixSide);
    Image_VText = new QLabel(this);
    Image_VText->setObjectName(QStringLiteral("Image_VText"));
    Image_VText->setFixedSize(cMatrixSide, 122);
    Label_Status = new QLabel(this);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    Label_Status->setMinimumWidth(cLabelWidth + cMatrixSide);

    // Only cells with c >= r get a button. The other loops over the matrix also start c at r,
    // which is why they can dereference the result of Button without a null test.
    for (int32_t r = 0; r < cConnectionCodeCount; ++r)
        for (int32_t c = r; c < cConnectionCodeCount; ++c) {
            auto* button = new TMatrixButton(Panel_Buttons, c, r);
            button->setObjectName(QStringLiteral("MatrixButton_%1_%2").arg(c).arg(r));
            button->installEventFilter(this);
            // The level wraps around after the fourth: from 3 it goes to (3 + 1) % 4 = 0.
            connect(button, &QPushButton::clicked, this,
                    [this, button] { SetLevel(*button, TErrorLevel((button->Level + 1) % 4)); });
            MatrixButtons[size_t(c)][size_t(r)] = button;
        }
    // The legend: one button and its level's name per level, under the triangle.
    auto* legend = new QGridLayout;
    for (int32_t level = 0; level < 4; ++level) {
        auto* button = new TXPButton(this);
        button->setObjectName(QStringLiteral("LegendButton%1").arg(level));
        button->setFixedSize(cMatrixCell - 2, cMatrixCell - 2);
        button->Bitmap = LevelGlyph(TErrorLevel(level));
        button->setFocusPolicy(Qt::NoFocus);
        auto* label = new QLabel(ErrorLevelName(level), this);
        label->setObjectName(QStringLiteral("LegendLabel%1").arg(level));
        // Level 0 lands in grid row 3 and level 3 in row 0, so the highest level stands on top.
        legend->addWidget(button, 3 - level, 0);
        legend->addWidget(label, 3 - level, 1);
    }
    // Watching the surroundings as well lets the status text clear when the mouse leaves a button
    // for the panel, a label or the page. The casts give the list a single element type.
    for (QWidget* panel : {static_cast<QWidget*>(this), Panel_Buttons, static_cast<QWidget*>(Image_HText),
                           static_cast<QWidget*>(Image_VText), static_cast<QWidget*>(Label_Status)})
        panel->installEventFilter(this);

    auto* layout = new QGridLayout(this);
    layout->addLayout(legend, 0, 0, Qt::AlignBottom | Qt::AlignLeft);
    layout->addWidget(Image_VText, 0, 1, Qt::AlignBottom);
    layout->addWidget(Image_HText, 1, 0, Qt::AlignTop);
    layout->addWidget(Panel_Buttons, 1, 1, Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(Label_Status, 2, 0, 1, 2);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(3, 1);

    Panel_Buttons->setContextMenuPolicy(Qt::ActionsContextMenu);
    static const char* const all[] = {"All Off", "All Warning", "All Error", "All Fatal"};
    // Index 4 is the extra Default entry, and the tests for level < 4 keep it from reading past
    // the array. The order of the names must follow the numeric values of TErrorLevel, because the
    // index is cast to a level.
    for (int level = 0; level <= 4; ++level) {
        auto* action = new QAction(QLatin1String(level < 4 ? all[level] : "Default"), Panel_Buttons);
        action->setObjectName(action->text());
        if (level < 4)
            connect(action, &QAction::triggered, this, [this, level] { SetAllLevels(TErrorLevel(level)); });
        else
            connect(action, &QAction::triggered, this, [this] { SetToDefaults(); });
        Panel_Buttons->addAction(action);
    }
}

// Returns null for an index out of range and also for a cell with Column < Row, whose entry keeps
// its initial null.
TMatrixButton* TProjectPropertiesPage_Matrix::Button(int32_t Column, int32_t Row) const {
    if (Column < 0 || Row < 0 || Column >= cConnectionCodeCount || Row >= cConnectionCodeCount)
        return nullptr;
    return MatrixButtons[size_t(Column)][size_t(Row)];
}

void TProjectPropertiesPage_Matrix::SetLevel(TMatrixButton& Button, TErrorLevel Level) {
    Button.Level = Level;
    Button.Bitmap = LevelGlyph(Level);
    Button.update();
    // A click brings no new Enter event, so the text for the button under the mouse is refreshed
    // here.
    if (Button.underMouse()) ShowStatusOf(&Button);
}

void TProjectPropertiesPage_Matrix::LoadOptions() {
    // The cell size must be known before DrawLabels, which positions its texts by it. At 340 / 17
    // = 20 pixels the button of column 3, row 1 goes to (60, 20), and its 18 pixels leave a gap of
    // 2.
    CellWidth = Panel_Buttons->width() / cConnectionCodeCount;
    CellHeight = Panel_Buttons->height() / cConnectionCodeCount;
    for (int32_t r = 0; r < cConnectionCodeCount; ++r)
        for (int32_t c = r; c < cConnectionCodeCount; ++c) {
            TMatrixButton* button = Button(c, r);
            button->setGeometry(c * CellWidth, r * CellHeight, 18, 18);
            // Only the [c][r] entry is read, so a differing [r][c] entry is not shown. LoadedLevel
            // is what SaveOptions compares against.
            button->LoadedLevel = FProject.ConnectionMatrix[size_t(c)][size_t(r)];
            SetLevel(*button, button->LoadedLevel);
        }
    DrawLabels();
}

void TProjectPropertiesPage_Matrix::DrawLabels() {
    QPixmap rows(Image_HText->size());
    rows.fill(palette().color(QPalette::Window));
    {
        // The inner scope destroys the painter, which ends painting on the pixmap before it is
        // handed to the label.
        QPainter canvas(&rows);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        canvas.setFont(font);
        canvas.setPen(palette().color(QPalette::ButtonText));
        for (int32_t k = 0; k < cConnectionCodeCount; ++k)
            canvas.drawText(QRect(0, 2 + k * CellHeight, rows.width(), CellHeight),
                            Qt::AlignLeft | Qt::AlignVCenter, ConnectionCodeName(k));
    }
    Image_HText->setPixmap(rows);
    QPixmap columns(Image_VText->size());
    columns.fill(palette().color(QPalette::Window));
    {
        QPainter canvas(&columns);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(11);
        canvas.setFont(font);
        canvas.setPen(palette().color(QPalette::ButtonText));
        for (int32_t k = 0; k < cConnectionCodeCount; ++k) {
            // Saving and restoring undoes the shift and rotation, so each column starts from the
            // plain origin. For k = 2 and 20-pixel cells the text's baseline is at x = 5 + 40 + 10
            // = 55.
            canvas.save();
            // Read bottom to top, ending at the bottom edge above the column.
            canvas.translate(5 + k * CellWidth + 10, columns.height() - 2);
            canvas.rotate(-90);
            canvas.drawText(0, 0, ConnectionCodeName(k));
            canvas.restore();
        }
    }
    Image_VText->setPixmap(columns);
}

void TProjectPropertiesPage_Matrix::SaveOptions() {
    for (int32_t r = 0; r < cConnectionCodeCount; ++r)
        for (int32_t c = r; c < cConnectionCodeCount; ++c) {
            const TMatrixButton* button = Button(c, r);
            // The levels are compared, not the clicks: four clicks that end on the loaded level
            // count as no change.
            if (button->Level == button->LoadedLevel) continue;
            FProject.ConnectionMatrix[size_t(c)][size_t(r)] = button->Level;
            FProject.ConnectionMatrix[size_t(r)][size_t(c)] = button->Level;
        }
}

void TProjectPropertiesPage_Matrix::SetToDefaults() {
    // The defaults go into a local matrix and from there to the buttons, so LoadedLevel stays as
    // it was and SaveOptions still sees which pairs differ from the project.
    TConnectionMatrix defaults{};
    LoadDefaultConnectionMatrix(defaults);
    for (int32_t r = 0; r < cConnectionCodeCount; ++r)
        for (int32_t c = r; c < cConnectionCodeCount; ++c)
            SetLevel(*Button(c, r), defaults[size_t(c)][size_t(r)]);
}

void TProjectPropertiesPage_Matrix::SetAllLevels(TErrorLevel Level) {
    for (int32_t r = 0; r < cConnectionCodeCount; ++r)
        for (int32_t c = r; c < cConnectionCodeCount; ++c)
            SetLevel(*Button(c, r), Level);
}

void TProjectPropertiesPage_Matrix::ShowStatusOf(const TMatrixButton* Button) {
    Label_Status->setText(Button ? ConnectionCodeName(Button->Column) + QStringLiteral(" to ") +
                                       ConnectionCodeName(Button->Row) + QStringLiteral(" generates ") +
                                       ErrorLevelName(Button->Level)
                                 : QString());
}

bool TProjectPropertiesPage_Matrix::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Enter || Event->type() == QEvent::MouseMove) {
        // A watched widget that is no matrix button gives null here, which empties the status
        // text.
        auto* button = dynamic_cast<TMatrixButton*>(Watched);
        ShowStatusOf(button);
    }
    // The event is passed on, so watching does not take it away from the widget.
    return TDialogFrame::eventFilter(Watched, Event);
}

} // namespace atlasdesk
