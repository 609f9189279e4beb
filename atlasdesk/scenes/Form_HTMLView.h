// The HTML view: a form whose whole client area is one web browser frame.
#pragma once

#include <QWidget>

namespace atlasdesk {

class TWebBrowserFrame;

class THTMLViewForm : public QWidget {
public:
    explicit THTMLViewForm(QWidget* Parent = nullptr);

    TWebBrowserFrame* WebBrowserFrame() const { return FWebBrowserFrame; }

protected:
    bool event(QEvent* Event) override;

private:
    TWebBrowserFrame* FWebBrowserFrame;
};

} // namespace atlasdesk
