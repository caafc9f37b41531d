#include "host/HostWindow.h"

#include <QMouseEvent>

#include "display/Display.h"
#include "runtime/AppWindow.h"

namespace host {

HostWindow::HostWindow(int deviceWidth, int deviceHeight)
    : deviceWidth_(deviceWidth), deviceHeight_(deviceHeight) {
    setSurfaceType(QSurface::OpenGLSurface);
    // The native window is made before any GPU context exists: give it the
    // kind of surface the contexts will ask for, or it may not show them.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(3, 0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setAlphaBufferSize(8);
    setFormat(format);
    setTitle("Quorvel");
    runtime::AppWindow::set(this);
}

HostWindow::~HostWindow() {
    runtime::AppWindow::clear(this);
}

void HostWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    if (display::Display* d = display::Display::current()) d->redrawNow();
}

void HostWindow::resizeEvent(QResizeEvent*) {
    // The picture is scaled to the window when presented: present it again.
    if (display::Display* d = display::Display::current()) d->invalidate();
}

QPointF HostWindow::toDevice(const QPointF& p) const {
    const double sx = width() > 0 ? double(deviceWidth_) / width() : 1;
    const double sy = height() > 0 ? double(deviceHeight_) / height() : 1;
    return {p.x() * sx, p.y() * sy};
}

void HostWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    display::Display* d = display::Display::current();
    if (!d) return;
    pressed_ = true;
    const QPointF p = toDevice(event->position());
    d->pointerDown(p.x(), p.y());
}

void HostWindow::mouseMoveEvent(QMouseEvent* event) {
    display::Display* d = display::Display::current();
    if (!d || !pressed_) return;
    const QPointF p = toDevice(event->position());
    d->pointerMove(p.x(), p.y());
}

void HostWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    display::Display* d = display::Display::current();
    if (!d) return;
    const QPointF p = toDevice(event->position());
    d->pointerUp(p.x(), p.y());
}

}  // namespace host
