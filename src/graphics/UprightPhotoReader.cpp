#include "graphics/UprightPhotoReader.h"

#include <exception>

#include "graphics/ExifOrientation.h"

UprightPhotoReader::UprightPhotoReader(std::string labelWithoutExif)
    : labelWithoutExif_(std::move(labelWithoutExif)) {}

UprightPhotoReader::~UprightPhotoReader() {
    close();
}

void UprightPhotoReader::awaitFile(device::MediaSource& source, const void* owner,
                                   const char* fileEvent,
                                   std::function<void(const device::MediaFile&)> onFile,
                                   std::function<void(const std::string&)> onCancel) {
    auto cancelled = [onCancel](runtime::Event& e) {
        onCancel(e.type == device::MediaSource::ERROR ? e.dataAs<std::string>() : "");
    };
    source.addEventListener(device::MediaSource::CANCEL, owner, cancelled);
    source.addEventListener(device::MediaSource::ERROR, owner, cancelled);
    source.addEventListener(fileEvent, owner,
                            [onFile](runtime::Event& e) { onFile(e.dataAs<device::MediaFile>()); });
}

void UprightPhotoReader::read(const device::MediaFile& file) {
    close();
    promise_ = file;
    exif_.reset();
    orientation_.clear();
    photo_.reset();
    dataSource_ = runtime::fetch(file.path, [this](runtime::FetchResult bytes) {
        dataSource_ = 0;
        if (!bytes.ok) {
            fail(bytes.error);
            return;
        }
        exif_ = exif::ExifReader::primaryTags(bytes.bytes);
        orientation_ = exif_ ? ExifOrientation::getOrientation(*exif_) : labelWithoutExif_;
        decode();
    });
}

void UprightPhotoReader::read(const device::MediaFile& file, const void* owner,
                              std::function<void()> onPhoto,
                              std::function<void(const std::string&)> onError) {
    addEventListener(COMPLETE, owner, [this, onPhoto](runtime::Event&) {
        removeEventListeners();
        onPhoto();
    });
    addEventListener(ERROR, owner, [this, onError](runtime::Event& e) {
        removeEventListeners();
        onError(e.dataAs<std::string>());
    });
    read(file);
}

void UprightPhotoReader::decode() {
    myLoader_ = std::make_unique<runtime::PictureLoader>();
    myLoader_->addEventListener(runtime::PictureLoader::IO_ERROR, this, [this](runtime::Event& e) {
        const std::string cause = e.dataAs<std::string>();
        myLoader_.reset();
        fail(cause);
    });
    myLoader_->addEventListener(runtime::PictureLoader::COMPLETE, this, [this](runtime::Event&) {
        const raster::BitmapDataPtr decoded = myLoader_->bitmapData();
        myLoader_.reset();
        try {
            photo_ = ExifOrientation::upright(*decoded, orientation_);
        } catch (const std::exception& e) {
            fail(e.what());
            return;
        }
        decoded->dispose();
        dispatchEvent(COMPLETE);
    });
    myLoader_->setFitBox(fitW_, fitH_);
    myLoader_->load(promise_.path);
}

void UprightPhotoReader::fail(const std::string& cause) {
    dispatchEvent(ERROR, cause);
}

void UprightPhotoReader::close() {
    if (dataSource_) runtime::cancelFetch(dataSource_);
    dataSource_ = 0;
    myLoader_.reset();
}
