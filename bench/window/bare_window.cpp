// The floor the app's launch and idle memory are measured against: a bare Qt
// OpenGL window of the phone's screen size, on the same kind of surface as
// the app's window (OpenGL ES 3.0, 8 bits of alpha, no depth or stencil),
// that clears itself to one colour whenever it is drawn and otherwise idles.
//
//   bare_window [WIDTH HEIGHT]     (640 by 960 unless given)
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWindow>
#include <QSurfaceFormat>
#include <cstdlib>

namespace {

class BareWindow : public QOpenGLWindow {
  protected:
    void paintGL() override {
        QOpenGLFunctions* gl = context()->functions();
        // The sky blue of the app's menu: anything but black.
        gl->glClearColor(0x87 / 255.0f, 0xD1 / 255.0f, 1.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 640;
    const int height = argc > 2 ? std::atoi(argv[2]) : 960;
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(3, 0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setAlphaBufferSize(8);
    BareWindow window;
    window.setFormat(format);
    window.setTitle("bare");
    window.resize(width, height);
    window.show();
    return app.exec();
}
