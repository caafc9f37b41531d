/*
 * Opens a window with the default camera's live picture and turns whatever ends it into one event:
 * the saved photo, Cancel, the window's closing or an error. launch() builds the window and wires
 * these endings to finish(), which dispatches the event and gives the window up. window_ doubles
 * as the state: while it is set another launch is ignored, and once it is empty further endings
 * are dropped.
 */
#include "device/QtCameraScreen.h"

#include <QApplication>
#include <QCamera>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <functional>
#include <string>

#include "runtime/Clock.h"

namespace device {

namespace {

// A top-level widget that reports its closing by the window's own button.
class CaptureWidget : public QWidget {
  public:
    std::function<void()> onClose;

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (onClose) onClose();
        QWidget::closeEvent(event);
    }
};

}  // namespace

// Members go in reverse order, so the capture, camera and session are gone before the widget
// deletes its children. The view is one of those children; the pointer here does not own it.
struct QtCameraScreen::Window {
    CaptureWidget widget;
    QMediaCaptureSession session;
    std::unique_ptr<QCamera> camera;
    QImageCapture capture;
    QVideoWidget* view = nullptr;
};

QtCameraScreen::QtCameraScreen() = default;

// Destroying the screen with its window open dispatches nothing. The callback holds this, so it is
// emptied before the window goes.
QtCameraScreen::~QtCameraScreen() {
    if (window_) window_->widget.onClose = nullptr;
}

bool QtCameraScreen::isSupported() const {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           !QMediaDevices::videoInputs().isEmpty();
}

void QtCameraScreen::launch(const std::string& mediaType) {
    if (window_) return;
    if (mediaType != "image" || !isSupported()) {
        failLater("QtCameraScreen: cannot capture " + mediaType + " here");
        return;
    }
    window_ = std::make_unique<Window>();
    Window& w = *window_;
    w.camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
    w.view = new QVideoWidget(&w.widget);
    auto* take = new QPushButton(QStringLiteral("Take photo"), &w.widget);
    auto* leave = new QPushButton(QStringLiteral("Cancel"), &w.widget);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(leave);
    buttons->addWidget(take);
    auto* layout = new QVBoxLayout(&w.widget);
    layout->addWidget(w.view, 1);
    layout->addLayout(buttons);

    w.session.setCamera(w.camera.get());
    w.session.setVideoOutput(w.view);
    w.session.setImageCapture(&w.capture);
    w.capture.setFileFormat(QImageCapture::JPEG);

    QObject::connect(take, &QPushButton::clicked, &w.widget, [this, take] {
        // One press takes one photo. The button is not enabled again, since a saved photo and a
        // capture error both close the window.
        take->setEnabled(false);
        const QString file =
            QDir(QDir::tempPath())
                .filePath("quorvel-capture-" + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                          ".jpg");
        window_->capture.captureToFile(file);
    });
    QObject::connect(leave, &QPushButton::clicked, &w.widget, [this] { finish(CANCEL); });
    QObject::connect(
        &w.capture, &QImageCapture::imageSaved, &w.widget,
        [this](int, const QString& file) { finish(COMPLETE, MediaFile{file.toStdString()}); });
    QObject::connect(&w.capture, &QImageCapture::errorOccurred, &w.widget,
                     [this](int, QImageCapture::Error, const QString& cause) {
                         finish(ERROR, "QtCameraScreen: " + cause.toStdString());
                     });
    QObject::connect(w.camera.get(), &QCamera::errorOccurred, &w.widget,
                     [this](QCamera::Error, const QString& cause) {
                         finish(ERROR, "QtCameraScreen: " + cause.toStdString());
                     });
    w.widget.onClose = [this] { finish(CANCEL); };
    w.widget.setWindowTitle(QStringLiteral("Camera"));
    w.widget.resize(640, 560);
    w.widget.show();
    // Started last, with the handlers already connected, so that an error while starting also
    // reaches finish().
    w.camera->start();
}

void QtCameraScreen::finish(const char* type, std::any data) {
    if (!window_) return;
    // The window goes on a later turn: this may run inside one of its own
    // signals.
    Window* closing = window_.release();
    // window_ is already empty here, so a signal raised by stopping the camera returns at the
    // check above, and a listener of the event below can launch again at once.
    closing->widget.onClose = nullptr;
    closing->camera->stop();
    closing->widget.hide();
    runtime::callLater([closing] { delete closing; });
    dispatchEvent(type, std::move(data));
}

}  // namespace device
