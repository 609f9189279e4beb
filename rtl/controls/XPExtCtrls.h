// Extended controls: the splitter with its grip, hot links and URL labels, the transparent
// image button that collapses a panel, and the web browser on QTextBrowser.
#pragma once

#include <functional>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QTextBrowser>

#include "platform/Color.h"

// A panel that a header button collapses and expands.
class IXPPanelCollapse {
public:
    virtual ~IXPPanelCollapse() = default;
    virtual bool GetExpanded() const = 0;
    virtual void SetExpanded(bool Value) = 0;
    virtual void SwitchHeight(bool Value) = 0;
};

class TXPSplitter : public QSplitter {
public:
    explicit TXPSplitter(Qt::Orientation Orientation, QWidget* Parent = nullptr);
    bool DrawNotch = false;
    bool Transparent = true;
    bool UseDefaultColor = true;
    TColor Color = 0xFF00000F; // clBtnFace

protected:
    QSplitterHandle* createHandle() override;
};

// Paints the handle: the face colour unless transparent, and the grip dots in a column
// when the handle is narrower than high.
class TXPSplitterHandle : public QSplitterHandle {
public:
    TXPSplitterHandle(Qt::Orientation Orientation, TXPSplitter* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A label that changes colour and shows a hand while the pointer is over it.
class TXPHotLink : public QLabel {
public:
    explicit TXPHotLink(QWidget* Parent = nullptr);
    TColor HotFontColor = 0xFF00001A; // clHotLight
    QImage Glyph;
    bool Hot() const { return FHot; }
    // 0 without a glyph, else its width + 3.
    int GetTextLeftOffset() const { return Glyph.isNull() ? 0 : Glyph.width() + 3; }

protected:
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    bool FHot = false;
};

// A label that opens its URL; a new label navigates in a new window of the program.
class TXPURLLabel : public QLabel {
public:
    explicit TXPURLLabel(QWidget* Parent = nullptr);
    QString URL() const { return FURL; }
    void SetURL(const QString& Value);
    bool OpenInInternetExplorer() const { return openExternalLinks(); }
    void SetOpenInInternetExplorer(bool Value) { setOpenExternalLinks(Value); }

private:
    QString FURL;
};

// An image button from a strip of cells: normal, hot (and, when inversible, inverted
// normal, inverted hot); the bottom-left pixel's colour is transparent.
class TXPTransButton : public QAbstractButton {
public:
    TXPTransButton(QWidget* Parent, const QImage& Image, bool Inversible);
    void UpdateGlyph(const QImage& Image);
    bool Inverted() const { return FInverted; }
    // Switches the look and tells an owner that collapses (IXPPanelCollapse).
    void SetInverted(bool Value);
    int Cell() const { return 2 * (FInverted ? 1 : 0) + (FHot ? 1 : 0); }
    IXPPanelCollapse* Owner = nullptr;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    QImage FImage;
    bool FInversible;
    bool FHot = false;
    bool FInverted = false;
    bool FSwitching = false;
};

// The program's browser pane: no 3D border, links followed inside.
class TxpWebBrowser : public QTextBrowser {
public:
    explicit TxpWebBrowser(QWidget* Parent = nullptr);
};
