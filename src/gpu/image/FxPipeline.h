#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gpu/image/IFxProcessor.h"
#include "gpu/image/filters/FxToScreen.h"
#include "raster/BitmapData.h"
#include "raster/Geometry.h"

// Runs one photo through a chain of GPU processors and hands the result back
// as a bitmap. The photo lives centred in a power-of-two 5-6-5 texture on a
// black surround; every processor draws with one quad that keeps the image in
// its place, and a final screen pass copies the last output into the back
// buffer, which is read back synchronously.
//
// The caller sizes the back buffer to the view before each render and
// restores it afterwards; the pipeline never configures or presents it. The
// pipeline does not own the processors of its chain (removing them disposes
// nothing), except that dispose() disposes those still in the chain.
class FxPipeline final {
  public:
    static constexpr int FILL_MODE_STRETCH = 0;
    static constexpr int FILL_MODE_PRESERVE_ASPECT_RATIO = 1;
    static constexpr int FILL_MODE_PRESERVE_ASPECT_RATIO_AND_FILL = 2;
    static constexpr int FILL_MODE_NO_STRETCH = 3;
    static inline int MAX_TEXTURE_SIZE = 2048;

    FxPipeline() = default;
    FxPipeline(const FxPipeline&) = delete;
    FxPipeline& operator=(const FxPipeline&) = delete;

    // Smallest power of two not below v, with 32-bit wrap-around (0 gives 0).
    static std::uint32_t nextPowerOfTwo(std::uint32_t v);

    void init(gpu::Context3D* ctx, int antiAlias, bool enableDepthAndStencil, int viewWidth,
              int viewHeight, int imageWidth, int imageHeight,
              const std::optional<raster::Rect>& powerOfTwoRect = std::nullopt);
    void uploadBitmap(const raster::BitmapData& bmp);
    void addProcessor(const IFxProcessorPtr& proc);
    void renderToBitmapData(raster::BitmapData& bmp);
    void removeAllProcessors();
    void dispose();
    double textureWidth() const { return _textureWidth; }
    double textureHeight() const { return _textureHeight; }

    void setFillMode(int fillMode);
    void render(bool useProcessors = true, const gpu::TexturePtr& target = nullptr,
                bool targetClear = false, bool targetEnableDepthAndStencil = false);
    void disposeTextureBitmap();
    void setTexture(const gpu::TexturePtr& texture, int imageWidth, int imageHeight,
                    const std::optional<raster::Rect>& powerOfTwoRect = std::nullopt);
    // Raw 5-6-5 texels for the whole source texture, read from ba + offset.
    void uploadBytes(std::span<const std::uint8_t> ba, std::size_t offset);
    void shortDispose();
    void removeProcessorAt(int ind);
    void removeProcessor(const IFxProcessorPtr& proc);

    double x() const { return _x; }
    void setX(double value);
    double y() const { return _y; }
    void setY(double value);
    double scaleX() const { return _scaleX; }
    void setScaleX(double value);
    double scaleY() const { return _scaleY; }
    void setScaleY(double value);
    void setAntiAlias(int value);
    void setEnableDepthAndStencil(bool value);
    double imageWidth() const { return _imageWidth; }
    double imageHeight() const { return _imageHeight; }
    gpu::TexturePtr gpuTexture() const { return _texture; }

    // The state the quads and the upload are made from, for inspection.
    using Quad = std::array<float, 16>;  // four vertices of (x, y, u, v)
    const Quad& renderToTextureQuad() const { return _renderToTextureQuad; }
    const Quad& renderToScreenQuad() const { return _renderToScreenQuad; }
    const Quad& renderToBitmapQuad() const { return _renderToBitmapQuad; }
    const raster::Rect& renderToTextureRect() const { return _renderToTextureRect; }
    const raster::Rect& imageRect() const { return _imageRect; }
    raster::Point textureCopyPoint() const { return _textureCopyPoint; }
    const raster::BitmapData* textureBitmap() const { return _textureBmp.get(); }
    bool initialized() const { return _initialized; }
    int processorsCount() const { return _processorsCount; }

  protected:
    void updateImage2Texture(int imageWidth, int imageHeight,
                             const std::optional<raster::Rect>& powerOfTwoRect);
    void updateRTTBuffers();
    void updateProcessorGroup();
    raster::Point scaleWithAspect(double w, double h, double x, double y, bool fill = true) const;

  private:
    void requireInitialized(const char* where) const;
    void bindQuad(const gpu::VertexBufferPtr& quad);
    void unbind();

    bool _initialized = false;
    gpu::Context3D* _context = nullptr;
    int _antiAlias = 0;
    bool _enableDepthAndStencil = false;
    int _stageW = 0;
    int _stageH = 0;
    int _fillMode = FILL_MODE_PRESERVE_ASPECT_RATIO_AND_FILL;
    gpu::TexturePtr _texture;
    std::unique_ptr<raster::BitmapData> _textureBmp;
    raster::Point _textureCopyPoint;
    int _imageWidth = 0;
    int _imageHeight = 0;
    // Whether powerOfTwoRect cut the image: such an image always goes
    // through the staging bitmap.
    bool _imageCut = false;
    raster::Rect _imageRect;
    int _textureWidth = 0;
    int _textureHeight = 0;
    gpu::IndexBufferPtr _indexBuffer;
    gpu::VertexBufferPtr _renderToTextureVertexBuffer;
    gpu::VertexBufferPtr _renderToScreenVertexBuffer;
    gpu::VertexBufferPtr _renderToBitmapVertexBuffer;
    Quad _renderToTextureQuad{};
    Quad _renderToScreenQuad{};
    Quad _renderToBitmapQuad{};
    std::shared_ptr<FxToScreen> _screenFilter;
    double _x = 0;
    double _y = 0;
    double _scaleX = 1;
    double _scaleY = 1;
    int _dirty = 2;
    int _processorsCount = 0;
    raster::Rect _renderToTextureRect;
    std::vector<IFxProcessorPtr> _processors;
};
