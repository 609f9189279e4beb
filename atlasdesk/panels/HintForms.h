// Hints the panels show after a short delay at a point: a plain one, and the golden one
// with a soft shadow at its right and bottom: the screen under it shaded where the X server
// shows it, else drawn over what lies behind the window.
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

class QTimer;

namespace atlasdesk {

class THintForm : public QWidget {
public:
    static constexpr int cDelay = 700;
    explicit THintForm(QWidget* Owner = nullptr);

    // Shows the text at the screen point after the delay; a new request restarts it. With
    // Wait, returns once the hint is shown or hidden again.
    void ShowHintAt(const QPoint& At, const QString& Text, bool Wait = false);
    void HideHint();
    bool HintShown() const { return FShown; }
    QTimer* DelayTimer() const { return FTimer; }
    QStringList Lines() const { return FLines; }
    // The screen area hints keep inside; the screen's work area unless a caller sets one.
    void SetWorkArea(const QRect& Area) { FWorkArea = Area; }
    QRect WorkAreaAt(const QPoint& At) const;

    virtual QSize CalcHintSize(const QStringList& Lines) const;
    // Moves a rectangle that leaves the work area sideways back in; its height stays.
    virtual QRect FitHintRect(const QRect& Rect) const;

protected:
    virtual void PaintHint(const QRect& Rect, const QStringList& Lines);
    virtual void ClearHint() {}
    // Called at the place the hint takes, just before it shows.
    virtual void BeforeShow() {}
    QSize HintSize() const { return FBounds.size(); }
    void paintEvent(QPaintEvent* Event) override;

private:
    void ShowNow();
    QTimer* FTimer;
    QStringList FLines;
    QRect FBounds;
    QRect FWorkArea;
    bool FShown = false;
};

class TGoldenHintForm : public THintForm {
public:
    // The shadow margins around the box: 4 at the left and top, 8 at the right and bottom.
    static constexpr int cShadowLeft = 4, cShadowTop = 4, cShadowRight = 8, cShadowBottom = 8;
    static inline const QColor cGolden{196, 183, 157};
    static inline const QColor cTextColor{81, 81, 81};

    using THintForm::THintForm;
    QSize CalcHintSize(const QStringList& Lines) const override;
    QRect FitHintRect(const QRect& Rect) const override;
    const QImage& Picture() const { return FPicture; }

protected:
    void PaintHint(const QRect& Rect, const QStringList& Lines) override;
    void ClearHint() override { FPicture = QImage(); }
    void BeforeShow() override;
    void paintEvent(QPaintEvent* Event) override;

private:
    // Whether the shadow shades a picture of the screen under the hint.
    bool FromScreen() const;
    // The picture of the hint over Under (the screen beneath it), or over what lies behind
    // a translucent window when Under is none.
    void Compose(const QImage& Under, const QStringList& Lines);
    QImage FPicture;
};

} // namespace atlasdesk
