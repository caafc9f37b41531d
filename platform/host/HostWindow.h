#pragma once

#include <QWindow>

namespace host {

// The window that shows the device's screen: an OpenGL surface whose mouse
// input becomes the display's touches, in device pixels. Whenever the window
// system needs its picture again (shown, uncovered, resized) the display
// draws and presents it at once.
class HostWindow : public QWindow {
  public:
    HostWindow(int deviceWidth, int deviceHeight);
    ~HostWindow() override;

  protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPointF toDevice(const QPointF& position) const;

    int deviceWidth_;
    int deviceHeight_;
    bool pressed_ = false;
};

}  // namespace host
